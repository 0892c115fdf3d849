/*
 * Runs the mixer calls against an in-memory mixer instead of the system's. The fixture installs
 * the model before it opens device 0, and closes the handle before it switches back to the system
 * mixer. The tests find a control by line and type, then read or write it through its dwControlID.
 * The last test does without the fixture, because it needs a mixer with no device to open.
 */
#include <gtest/gtest.h>

#include "platform/media/mixer.h"
#include "platform/media/mixer_model.h"

namespace {

class MixerApi : public ::testing::Test {
protected:
    void SetUp() override {
        plat::InstallMemoryMixer(plat::DefaultMixerModel());
        ASSERT_EQ(mixerOpen(&mixer, 0, 0, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    }
    void TearDown() override {
        mixerClose(mixer);
        plat::UseSystemMixer();
    }
    // Looks a control up by line and type, since a test cannot know its id beforehand. Pass result
    // where a refusal is expected; the returned control means something only when the lookup
    // succeeded.
    MIXERCONTROL ControlOf(DWORD lineId, DWORD type, MMRESULT* result = nullptr) {
        MIXERCONTROL control;
        MIXERLINECONTROLS request;
        request.dwLineID = lineId;
        request.dwControlType = type;
        request.cControls = 1;
        request.pamxctrl = &control;
        MMRESULT r = mixerGetLineControls(mixer, &request, MIXER_GETLINECONTROLSF_ONEBYTYPE);
        if (result)
            *result = r;
        return control;
    }
    HMIXER mixer = nullptr;
};

TEST_F(MixerApi, TheDefaultModelOffersSpeakersAndARecordingSelector) {
    MIXERCAPS caps;
    ASSERT_EQ(mixerGetDevCaps(mixer, &caps, sizeof(caps)), MMSYSERR_NOERROR);
    EXPECT_EQ(caps.cDestinations, 2u);

    MIXERLINE line;
    line.dwDestination = 1;
    ASSERT_EQ(mixerGetLineInfo(mixer, &line, MIXER_GETLINEINFOF_DESTINATION), MMSYSERR_NOERROR);
    EXPECT_EQ(line.dwComponentType, MIXERLINE_COMPONENTTYPE_DST_WAVEIN);
    EXPECT_EQ(line.dwLineID, 0xFFFF0001u);
    EXPECT_EQ(line.cConnections, 2u);

    MIXERCONTROL mux = ControlOf(line.dwLineID, MIXERCONTROL_CONTROLTYPE_MUX);
    // Fatal on purpose: the array below has room for exactly two entries.
    ASSERT_EQ(mux.cMultipleItems, 2u);
    MIXERCONTROLDETAILS_LISTTEXT items[2];
    MIXERCONTROLDETAILS details;
    details.dwControlID = mux.dwControlID;
    // One channel of two items fills the two entries; the list is asked for once, not per channel.
    details.cChannels = 1;
    details.cMultipleItems = 2;
    details.cbDetails = sizeof(MIXERCONTROLDETAILS_LISTTEXT);
    details.paDetails = items;
    ASSERT_EQ(mixerGetControlDetails(mixer, &details, MIXER_GETCONTROLDETAILSF_LISTTEXT), MMSYSERR_NOERROR);
    EXPECT_STREQ(items[0].szName, "Microphone");
    EXPECT_STREQ(items[1].szName, "Wave/MP3");
    MIXERLINE source;
    // A selector item carries the id of its source line in dwParam1, which leads from the name to
    // the line itself.
    source.dwLineID = items[0].dwParam1;
    ASSERT_EQ(mixerGetLineInfo(mixer, &source, MIXER_GETLINEINFOF_LINEID), MMSYSERR_NOERROR);
    EXPECT_EQ(source.dwComponentType, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE);

    MIXERCONTROL volume = ControlOf(0xFFFF0000u, MIXERCONTROL_CONTROLTYPE_VOLUME);
    EXPECT_EQ(volume.Bounds.dwMaximum, 65535u);
    // With the uniform flag clear each channel has its own value, so the next test can write 1000
    // and 2000.
    EXPECT_EQ(volume.fdwControl & MIXERCONTROL_CONTROLF_UNIFORM, 0u);
}

TEST_F(MixerApi, ValuesAreWrittenAndReadBackAndBadRequestsRefused) {
    MIXERCONTROL volume = ControlOf(0xFFFF0000u, MIXERCONTROL_CONTROLTYPE_VOLUME);
    LONG values[2] = {1000, 2000};
    MIXERCONTROLDETAILS details;
    details.dwControlID = volume.dwControlID;
    details.cChannels = 2;
    details.cMultipleItems = 0;
    details.cbDetails = sizeof(LONG);
    details.paDetails = values;
    ASSERT_EQ(mixerSetControlDetails(mixer, &details, MIXER_SETCONTROLDETAILSF_VALUE), MMSYSERR_NOERROR);
    LONG back[2] = {};
    // A second, zeroed buffer, so the values compared must come from the mixer.
    details.paDetails = back;
    ASSERT_EQ(mixerGetControlDetails(mixer, &details, MIXER_GETCONTROLDETAILSF_VALUE), MMSYSERR_NOERROR);
    EXPECT_EQ(back[0], 1000);
    EXPECT_EQ(back[1], 2000);

    details.cChannels = 3; // more channels than the line has
    EXPECT_EQ(mixerGetControlDetails(mixer, &details, MIXER_GETCONTROLDETAILSF_VALUE), MMSYSERR_INVALPARAM);
    // The channel count is valid again, leaving the control id as the only error.
    details.cChannels = 2;
    details.dwControlID = 999;
    EXPECT_EQ(mixerGetControlDetails(mixer, &details, MIXER_GETCONTROLDETAILSF_VALUE), MIXERR_INVALCONTROL);
    MMRESULT r;
    ControlOf(0xFFFF0000u, MIXERCONTROL_CONTROLTYPE_MUX, &r);
    EXPECT_EQ(r, MIXERR_INVALCONTROL);
    ControlOf(0xFFFF0007u, MIXERCONTROL_CONTROLTYPE_VOLUME, &r);
    EXPECT_EQ(r, MIXERR_INVALLINE);
    EXPECT_EQ(mixerGetControlDetails(reinterpret_cast<HMIXER>(0x7777), &details, 0), MMSYSERR_INVALHANDLE);
}

TEST(Mixer, NoDeviceWhenNoneIsInstalled) {
    plat::InstallMemoryMixer(std::nullopt);
    EXPECT_EQ(mixerGetNumDevs(), 0u);
    // Starts non-null to show that a failed open clears the handle.
    HMIXER mixer = reinterpret_cast<HMIXER>(1);
    EXPECT_EQ(mixerOpen(&mixer, 0, 0, 0, 0), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(mixer, nullptr);
    plat::UseSystemMixer();
}

} // namespace
