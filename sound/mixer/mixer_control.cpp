/*
 * Reads and writes controls of an audio mixer device in two ways: a fader with a value per
 * channel, and one chosen item of a multi-item control. Both Init methods open the device, find a
 * destination line by component type and ask for a control of the wanted type. CMixerBase holds
 * the handle, a value buffer and a details record pointing into it, so GetDetails fills values_
 * and SetDetails sends them; CMixerFader edits the buffer in between. CMixerSource builds a fresh
 * buffer for each Select. Init must succeed before a value can be written.
 */
#include "sound/mixer/mixer_control.h"

#include <algorithm>
#include <cstring>

#include "platform/base/debug.h"

CMixerFader MasterVolume;
CMixerSource MicSource;
CMixerSource LineSource;

namespace {

std::string Format(const char* format, const char* a = "", const char* b = "", const char* c = "") {
    // Text beyond 511 characters is cut off. Arguments a format does not use are ignored, so
    // callers pass just as many as it needs.
    char text[512];
    std::snprintf(text, sizeof(text), format, a, b, c);
    return text;
}

// `itemBytes` is the size of one value, not of the whole buffer, and `items` is 0 for a control
// without multiple items. `data` is kept as a pointer, so the buffer must outlive the record.
MIXERCONTROLDETAILS MakeDetails(DWORD controlId, DWORD channels, DWORD items, DWORD itemBytes, void* data) {
    MIXERCONTROLDETAILS details;
    details.dwControlID = controlId;
    details.cChannels = channels;
    details.cMultipleItems = items;
    details.cbDetails = itemBytes;
    details.paDetails = data;
    return details;
}

bool OpenMixer(HMIXER* mixer, HWND window) {
    return mixerOpen(mixer, 0, reinterpret_cast<DWORD_PTR>(window), 0, CALLBACK_WINDOW) == MMSYSERR_NOERROR;
}

// Finds the destination of a component type, leaving its line information in `line`.
int FindDestinationOn(HMIXER mixer, MIXERLINE& line, DWORD componentType) {
    MIXERCAPS caps;
    if (mixerGetDevCaps(mixer, &caps, sizeof(caps)) != MMSYSERR_NOERROR)
        return -1;
    for (DWORD d = 0; d < caps.cDestinations; ++d) {
        line = MIXERLINE{};
        line.dwDestination = d;
        if (mixerGetLineInfo(mixer, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_DESTINATION) !=
            MMSYSERR_NOERROR)
            return -1;
        if (line.dwComponentType == componentType)
            return static_cast<int>(d);
    }
    return -1;
}

} // namespace

bool CMixerBase::Fail(const char* function, const std::string& text) {
    plat::DebugOut("%s: %s\n", function, text.c_str());
    return false;
}

// Can run repeatedly, since the handle is nulled once closed. paDetails is nulled too because it
// points into the buffer being emptied.
void CMixerBase::Close() {
    if (mixer_)
        mixerClose(mixer_);
    mixer_ = nullptr;
    values_.clear();
    details_.paDetails = nullptr;
}

int CMixerBase::FindDestination(MIXERLINE& line, DWORD componentType) {
    return FindDestinationOn(mixer_, line, componentType);
}

int CMixerBase::FindSource(MIXERLINE& line, DWORD componentType) {
    // Copied first because the loop overwrites `line`, which on entry must describe the
    // destination.
    const DWORD destination = line.dwDestination;
    const DWORD connections = line.cConnections;
    for (DWORD s = 0; s < connections; ++s) {
        line = MIXERLINE{};
        line.dwDestination = destination;
        line.dwSource = s;
        if (mixerGetLineInfo(mixer_, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_SOURCE) !=
            MMSYSERR_NOERROR)
            return -1;
        if (line.dwComponentType == componentType)
            return static_cast<int>(s);
    }
    return -1;
}

bool CMixerBase::Init(DWORD destinationType, DWORD sourceType, DWORD controlType, HWND window) {
    const char* fn = "CMixerBase::Init";
    if (mixerGetNumDevs() == 0)
        return Fail(fn, "No mixer device present");
    Close();
    if (!OpenMixer(&mixer_, window)) {
        mixer_ = nullptr;
        return Fail(fn, "Could not open mixer device");
    }
    MIXERLINE line;
    if (FindDestination(line, destinationType) < 0) {
        Close();
        return Fail(fn, Format("Warning: the destination line \n%s\nwas not found.",
                               MixerLineTypeName(destinationType)));
    }
    destinationName_ = line.szName;
    // After this `line` describes the source, or still the destination when no source is wanted;
    // the channel count, names and control below come from it. The destination's name is saved
    // above because the search overwrites it.
    if (sourceType != kMixerNoSourceLine && FindSource(line, sourceType) < 0) {
        Close();
        return Fail(
            fn, Format("Warning: the source line \n%s\n not found.\n\n(Associated to Destination line \n%s)",
                       MixerLineTypeName(sourceType), destinationName_.c_str()));
    }
    channels_ = static_cast<int>(line.cChannels);
    lineName_ = line.szName;
    shortName_ = line.szShortName;
    if (line.cControls == 0) {
        Close();
        return Fail(fn, Format("No controls available for this audio line: %s", lineName_.c_str()));
    }
    MIXERLINECONTROLS controls;
    controls.dwLineID = line.dwLineID;
    controls.dwControlType = controlType;
    controls.cControls = 1;
    controls.pamxctrl = &control_;
    if (mixerGetLineControls(mixer_, &controls, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE) !=
        MMSYSERR_NOERROR) {
        Close();
        return Fail(fn, Format("Could not find specified mixer control. Associated Windows control will be "
                               "disabled.\nControl type: %s,\n\nDest line type: %s,\nSrc  line type: %s\n",
                               MixerControlTypeName(controlType), MixerLineTypeName(destinationType),
                               MixerLineTypeName(sourceType)));
    }
    return InitMXDetails();
}

bool CMixerBase::InitMXDetails() {
    const DWORD units = control_.dwControlType & MIXERCONTROL_CT_UNITS_MASK;
    if (units != MIXERCONTROL_CT_UNITS_BOOLEAN && units != MIXERCONTROL_CT_UNITS_SIGNED &&
        units != MIXERCONTROL_CT_UNITS_UNSIGNED && units != MIXERCONTROL_CT_UNITS_DECIBELS &&
        units != MIXERCONTROL_CT_UNITS_PERCENT) {
        Close();
        return Fail("CMixerBase::InitMXDetails", "Control uses unknown units.");
    }
    // A uniform control shares its values among all channels; otherwise each channel has its own.
    // A two-channel fader that is not uniform gets 1 * 2 = 2 values, a uniform control with 5
    // items gets 5 * 1 = 5.
    const DWORD channels =
        (control_.fdwControl & MIXERCONTROL_CONTROLF_UNIFORM) ? 1 : static_cast<DWORD>(channels_);
    const bool multiple = control_.fdwControl & MIXERCONTROL_CONTROLF_MULTIPLE;
    values_.assign((multiple ? control_.cMultipleItems : 1) * channels, 0);
    // details_ keeps the buffer's address, so values_ must not be resized later without building
    // details_ again.
    details_ = MakeDetails(control_.dwControlID, channels, multiple ? control_.cMultipleItems : 0,
                           sizeof(LONG), values_.data());
    return true;
}

bool CMixerBase::GetDetails() {
    return mixer_ && !values_.empty() &&
           mixerGetControlDetails(mixer_, &details_, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE) ==
               MMSYSERR_NOERROR;
}

bool CMixerBase::SetDetails() {
    return mixer_ && !values_.empty() &&
           mixerSetControlDetails(mixer_, &details_, MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE) ==
               MMSYSERR_NOERROR;
}

// The arguments are checked before the base opens the device, so a call refused for them leaves an
// existing set-up as it was.
bool CMixerFader::Init(DWORD destinationType, DWORD sourceType, DWORD controlType, int subType, HWND window) {
    const char* fn = "CMixerFader::Init";
    if (!window)
        return Fail(fn, "No Window attached. Did you create or subclass one?");
    if ((controlType & MIXERCONTROL_CT_CLASS_MASK) != MIXERCONTROL_CT_CLASS_FADER)
        return Fail(fn,
                    Format("Wrong control type for a fader control: %s", MixerControlTypeName(controlType)));
    if (subType < 0 || subType > 3)
        return Fail(fn, "Wrong sub-type for a fader control: " + std::to_string(subType));
    subType_ = subType;
    if (!CMixerBase::Init(destinationType, sourceType, controlType, window))
        return false;
    // A single value cannot tell left from right, so it is accepted with sub-type 2 alone. The
    // text is built before Close because GetControlName returns an empty string once the handle is
    // gone.
    if (values_.size() == 1 && subType_ != 2) {
        std::string text =
            Format("Only one channel available on this line. Use Fader type MAIN only.\nWindows "
                   "control will be disabled.\n\nItem: %s.\n\n( Line: %s )",
                   GetControlName().c_str(), lineName_.c_str());
        Close();
        return Fail(fn, text);
    }
    if (values_.empty()) {
        Close();
        return Fail(fn, "m_Value NULL.");
    }
    // Loads the current values, so that a later write to one channel sends the other as last read.
    GetDetails();
    return true;
}

bool CMixerFader::SetFaderValue(float value) {
    // A fader whose set-up failed has no values to write.
    if (!mixer_ || values_.empty())
        return Fail("CMixerFader::SetFaderValue", "No mixer control.");
    const LONG n = static_cast<LONG>(value);
    switch (subType_) {
    case 0:
        values_[0] = n;
        break;
    case 1:
        values_[std::min<size_t>(1, values_.size() - 1)] = n;
        break;
    case 2:
        std::fill(values_.begin(), values_.end(), n);
        break;
    case 3: {
        // `value` plays no part here: with 20000 and 45000 held, both become 45000. Values past
        // the second stay as they are.
        const LONG louder = static_cast<LONG>(GetFaderValue());
        for (size_t i = 0; i < values_.size() && i < 2; ++i)
            values_[i] = louder;
        break;
    }
    default:
        return Fail("CMixerFader::SetFaderValue", "Wrong sub-type for a fader control.");
    }
    return SetDetails();
}

// Answers from the buffer without asking the mixer, so a change made elsewhere shows only after
// another GetDetails. An empty buffer gives 0.
float CMixerFader::GetFaderValue() const {
    if (values_.empty())
        return 0.0f;
    // Values are taken as unsigned here and below, so one with the top bit set counts as large: a
    // held -2147483648 reads as 2147483648.
    if (values_.size() == 1)
        return static_cast<float>(static_cast<DWORD>(values_[0]));
    return static_cast<float>(std::max(static_cast<DWORD>(values_[0]), static_cast<DWORD>(values_[1])));
}

CMixerSource::~CMixerSource() {
    if (mixer_)
        mixerClose(mixer_);
}

void CMixerSource::Init(DWORD destinationType, DWORD sourceType, DWORD controlType, HWND window,
                        const char* itemName) {
    if (mixerGetNumDevs() == 0)
        return;
    if (mixer_)
        mixerClose(mixer_);
    mixer_ = nullptr;
    // Stays false on every early return below, which makes Select refuse. The handle may remain
    // open then, until a later Init or the destructor closes it.
    valid_ = false;
    if (!OpenMixer(&mixer_, window)) {
        mixer_ = nullptr;
        return;
    }
    MIXERLINE destination;
    if (FindDestinationOn(mixer_, destination, destinationType) < 0)
        return;

    MIXERCONTROL control;
    MIXERLINECONTROLS controls;
    controls.dwLineID = destination.dwLineID;
    controls.dwControlType = controlType;
    controls.cControls = 1;
    controls.pamxctrl = &control;
    if (mixerGetLineControls(mixer_, &controls, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE) !=
        MMSYSERR_NOERROR)
        return;

    // The items are read from the very control that Select will write, so the index found always
    // names one of its items.
    if (sourceType != kMixerNoSourceLine && control.cMultipleItems > 0) {
        std::vector<MIXERCONTROLDETAILS_LISTTEXT> items(control.cMultipleItems);
        MIXERCONTROLDETAILS details = MakeDetails(control.dwControlID, 1, control.cMultipleItems,
                                                  sizeof(MIXERCONTROLDETAILS_LISTTEXT), items.data());
        if (mixerGetControlDetails(mixer_, &details,
                                   MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_LISTTEXT) ==
            MMSYSERR_NOERROR) {
            int byType = -1;
            int byName = -1;
            // Each search keeps its first match. dwParam1 holds the id of the line behind the
            // item; a failed line query just rules the item out by type.
            for (size_t i = 0; i < items.size(); ++i) {
                MIXERLINE line;
                line.dwLineID = items[i].dwParam1;
                if (byType < 0 &&
                    mixerGetLineInfo(mixer_, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_LINEID) ==
                        MMSYSERR_NOERROR &&
                    line.dwComponentType == sourceType)
                    byType = static_cast<int>(i);
                if (byName < 0 && itemName && std::strcmp(items[i].szName, itemName) == 0)
                    byName = static_cast<int>(i);
            }
            // A type match wins even over an earlier name match: name at 0 and type at 2 selects
            // 2. With neither, selected_ keeps its value, which is 0 in a new object.
            selected_ = byType >= 0 ? byType : byName >= 0 ? byName : selected_;
        }
    }
    controlId_ = control.dwControlID;
    itemCount_ = control.cMultipleItems;
    maximum_ = control.Bounds.dwMaximum;
    channels_ = static_cast<int>(destination.cChannels);
    valid_ = true;
}

bool CMixerSource::Select(LONG value) {
    // The cast turns a negative index into a huge one, so one test covers both ends of the range.
    if (!valid_ || itemCount_ == 0 || static_cast<DWORD>(selected_) >= itemCount_)
        return false;
    std::vector<LONG> values(itemCount_);
    MIXERCONTROLDETAILS details = MakeDetails(controlId_, 1, itemCount_, sizeof(LONG), values.data());
    if (mixerGetControlDetails(mixer_, &details, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE) !=
        MMSYSERR_NOERROR)
        return false;
    // The values just read are all replaced; the read only shows that the control answers. With 3
    // items, selected_ 1 and `value` 1, the buffer becomes 0, 1, 0.
    std::fill(values.begin(), values.end(), 0);
    values[selected_] = value;
    return mixerSetControlDetails(mixer_, &details, MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE) ==
           MMSYSERR_NOERROR;
}
