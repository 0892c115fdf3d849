/*
 * Answers Windows-style mixer calls from a MixerModel kept in one process-wide state, with a sound
 * card behind it when one could be opened. The first call that goes through Chosen opens the card
 * or settles on the default model, and Install numbers the controls. mixerOpen then hands out a
 * handle, and the query and set functions pass it to WithMixer, which locks, checks it and gives
 * their bodies the model and the card. The bodies find a line or control, check the caller's sizes
 * and copy values, reading the card before an answer and writing it after a change. Chosen,
 * Install and Valid take no lock themselves, so their caller must already hold the mutex, which is
 * not recursive.
 */
#include "platform/media/mixer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>

#include "platform/media/mixer_alsa.h"
#include "platform/media/mixer_model.h"

namespace plat {

// Control ids stay 0 here because NumberControls hands them out when the model is installed.
MixerModel DefaultMixerModel() {
    MixerModel m;
    m.product = "Kalevo Mixer";
    MixerModelLine speakers{MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, 2, "Speakers", "Speakers", {}, {}};
    speakers.controls.push_back({0,
                                 MIXERCONTROL_CONTROLTYPE_VOLUME,
                                 0,
                                 "Master Volume",
                                 0,
                                 65535,
                                 {},
                                 {49151, 49151},
                                 MixerRole::MasterVolume});
    speakers.controls.push_back({0,
                                 MIXERCONTROL_CONTROLTYPE_MUTE,
                                 MIXERCONTROL_CONTROLF_UNIFORM,
                                 "Master Mute",
                                 0,
                                 1,
                                 {},
                                 {0},
                                 MixerRole::None});

    MixerModelLine recording{MIXERLINE_COMPONENTTYPE_DST_WAVEIN, 2, "Recording Control", "Recording", {}, {}};
    MixerModelLine mic{MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, 1, "Microphone", "Mic", {}, {}};
    mic.controls.push_back(
        {0, MIXERCONTROL_CONTROLTYPE_VOLUME, 0, "Microphone Volume", 0, 65535, {}, {49151}, MixerRole::None});
    MixerModelLine line{MIXERLINE_COMPONENTTYPE_SRC_ANALOG, 2, "Wave/MP3", "Wave/MP3", {}, {}};
    line.controls.push_back({0,
                             MIXERCONTROL_CONTROLTYPE_VOLUME,
                             0,
                             "Wave/MP3 Volume",
                             0,
                             65535,
                             {},
                             {49151, 49151},
                             MixerRole::None});
    recording.sources = {mic, line};
    // Item order ties three things together: the source lines above, the values {1, 0} (microphone
    // on, Wave/MP3 off) and the element order the ALSA side uses. The 1 in the line ids is this
    // destination's index, giving ids 1 and 0x10001.
    recording.controls.push_back(
        {0,
         MIXERCONTROL_CONTROLTYPE_MUX,
         MIXERCONTROL_CONTROLF_UNIFORM | MIXERCONTROL_CONTROLF_MULTIPLE,
         "Recording Source",
         0,
         1,
         {{MixerSourceLineId(1, 0), "Microphone"}, {MixerSourceLineId(1, 1), "Wave/MP3"}},
         {1, 0},
         MixerRole::RecordSource});
    // The recording line must stay at index 1, since its selector's items were built with that
    // destination number.
    m.destinations = {speakers, recording};
    return m;
}

namespace {

struct MixerState {
    std::mutex mutex;
    // Kept apart from model because an empty model is also a valid choice: it means there is no
    // mixer, and Chosen must not then go looking for a card.
    bool chosen = false;
    std::optional<MixerModel> model;
    // Null when the model lives in memory only; values are then neither read from nor written to
    // hardware.
    std::unique_ptr<AlsaMixer> card;
    // Handles are plain numbers rather than pointers into the model, so replacing the model leaves
    // them valid.
    std::set<std::uintptr_t> handles;
    // Starts at 1 so that the first handle differs from the null mixerOpen stores on failure. It
    // only counts up, so closing a handle does not free its number for the next open.
    std::uintptr_t nextHandle = 1;
};

// Never destroyed: the program's global mixer objects close their handles during exit, after a
// function-local state made on first use would already be gone.
MixerState& State() {
    static MixerState* state = new MixerState;
    return *state;
}

// Numbers the controls and gives each exactly the values its shape needs, so no request can reach
// past them.
void NumberControls(MixerModel& model) {
    DWORD next = 1;
    auto number = [&](MixerModelLine& line) {
        for (auto& c : line.controls) {
            c.id = next++;
            size_t items = (c.flags & MIXERCONTROL_CONTROLF_MULTIPLE) ? c.items.size() : 1;
            size_t channels = (c.flags & MIXERCONTROL_CONTROLF_UNIFORM) ? 1 : line.channels;
            c.values.resize(items * channels, c.values.empty() ? 0 : c.values.back());
        }
    };
    // A destination's own controls are numbered before those of its sources. In the default model
    // the speakers get 1 and 2, the recording selector 3, the microphone volume 4 and the Wave/MP3
    // volume 5.
    for (auto& d : model.destinations) {
        number(d);
        for (auto& s : d.sources)
            number(s);
    }
}

// Needs the lock held. Replacing the card destroys the previous one, and pointers found in the old
// model must not be used afterwards.
void Install(MixerState& s, std::optional<MixerModel> model, std::unique_ptr<AlsaMixer> card) {
    s.model = std::move(model);
    if (s.model)
        NumberControls(*s.model);
    s.card = std::move(card);
    s.chosen = true;
}

// The first use picks the machine's mixer.
MixerState& Chosen() {
    MixerState& s = State();
    if (!s.chosen) {
        // A null card is not an error: the default model then serves alone. With a card, its name
        // has to be read before the pointer is moved into the state.
        auto card = AlsaMixer::Open();
        MixerModel model = DefaultMixerModel();
        if (card)
            model.product = card->CardName();
        Install(s, std::move(model), std::move(card));
    }
    return s;
}

// A known handle still fails here while there is no model, which lets WithMixer dereference the
// model without another check.
bool Valid(const MixerState& s, HMIXER mixer) {
    return s.model && s.handles.count(reinterpret_cast<std::uintptr_t>(mixer)) != 0;
}

// Cuts a name that is too long and ends it with a zero, which strncpy leaves out when the text
// fills the space. The size must be at least 1, or size - 1 wraps round.
void CopyName(char* out, size_t size, const std::string& name) {
    std::strncpy(out, name.c_str(), size - 1);
    out[size - 1] = '\0';
}

// A null line means nothing was found. isSource is needed because source 0 is a real index and
// cannot stand for "a destination".
struct Found {
    MixerModelLine* line = nullptr;
    DWORD destination = 0;
    DWORD source = 0;
    bool isSource = false;
};

// Compares against ids built from the indexes instead of splitting the id. With the default model
// 0xFFFF0001 gives the recording destination, and 0x00010001 gives its source 1, Wave/MP3.
Found FindLine(MixerModel& model, DWORD lineId) {
    for (DWORD d = 0; d < model.destinations.size(); ++d) {
        auto& dest = model.destinations[d];
        if (lineId == MixerDestinationLineId(d))
            return {&dest, d, 0, false};
        for (DWORD s = 0; s < dest.sources.size(); ++s)
            if (lineId == MixerSourceLineId(d, s))
                return {&dest.sources[s], d, s, true};
    }
    return {};
}

// Needs a found line. The caller's structure also carried the query, but the indexes were copied
// into Found first, so overwriting them here is harmless.
void FillLine(const Found& f, MIXERLINE* out) {
    const MixerModelLine& line = *f.line;
    out->dwDestination = f.destination;
    out->dwSource = f.isSource ? f.source : 0;
    out->dwLineID =
        f.isSource ? MixerSourceLineId(f.destination, f.source) : MixerDestinationLineId(f.destination);
    out->fdwLine = 1; // active
    out->dwComponentType = line.componentType;
    out->cChannels = line.channels;
    // Counts the lines feeding this one: 2 for the default recording destination, 0 for its
    // sources.
    out->cConnections = static_cast<DWORD>(line.sources.size());
    out->cControls = static_cast<DWORD>(line.controls.size());
    CopyName(out->szShortName, sizeof(out->szShortName), line.shortName);
    CopyName(out->szName, sizeof(out->szName), line.name);
}

void FillControl(const MixerModelControl& c, MIXERCONTROL* out) {
    *out = MIXERCONTROL{};
    out->dwControlID = c.id;
    out->dwControlType = c.type;
    out->fdwControl = c.flags;
    // Stays 0 for a control without a list, whereas ItemsOf counts such a control as one item for
    // sizing its values.
    out->cMultipleItems = (c.flags & MIXERCONTROL_CONTROLF_MULTIPLE) ? static_cast<DWORD>(c.items.size()) : 0;
    CopyName(out->szShortName, sizeof(out->szShortName), c.name);
    CopyName(out->szName, sizeof(out->szName), c.name);
    out->Bounds.lMinimum = c.minimum;
    out->Bounds.lMaximum = c.maximum;
    out->Metrics.cSteps = static_cast<DWORD>(c.maximum - c.minimum);
}

// Carries the line's channel count along, since a control does not know its line and a non-uniform
// one takes its number of channels from there.
struct FoundControl {
    MixerModelControl* control = nullptr;
    DWORD lineChannels = 0;
};

// Searches in the order NumberControls counted. Numbering starts at 1, so id 0 finds nothing and
// returns a null control.
FoundControl FindControl(MixerModel& model, DWORD id) {
    auto search = [&](MixerModelLine& line) -> FoundControl {
        for (auto& c : line.controls)
            if (c.id == id)
                return {&c, line.channels};
        return {};
    };
    for (auto& d : model.destinations) {
        if (auto f = search(d); f.control)
            return f;
        for (auto& s : d.sources)
            if (auto f = search(s); f.control)
                return f;
    }
    return {};
}

// The control must not be null; CheckValueRequest tests that before it calls this. The default
// master volume gives 2, its uniform mute 1.
DWORD ChannelsOf(const FoundControl& f) {
    return (f.control->flags & MIXERCONTROL_CONTROLF_UNIFORM) ? 1 : f.lineChannels;
}

DWORD ItemsOf(const MixerModelControl& c) {
    return (c.flags & MIXERCONTROL_CONTROLF_MULTIPLE) ? static_cast<DWORD>(c.items.size()) : 1;
}

// Checks a value request against the control's shape: as many items as it has, at most its channels.
MMRESULT CheckValueRequest(const FoundControl& f, const MIXERCONTROLDETAILS* d) {
    if (!f.control)
        return MIXERR_INVALCONTROL;
    const bool multiple = f.control->flags & MIXERCONTROL_CONTROLF_MULTIPLE;
    // cbDetails is the size of one value, not of the whole array; the caller's array must hold
    // cChannels × items of them. The default recording selector therefore takes one channel and
    // exactly two items. For a control without a list, cMultipleItems is ignored.
    if (d->cbDetails != sizeof(LONG) || !d->paDetails || d->cChannels == 0 || d->cChannels > ChannelsOf(f) ||
        (multiple && d->cMultipleItems != ItemsOf(*f.control)))
        return MMSYSERR_INVALPARAM;
    return MMSYSERR_NOERROR;
}

} // namespace

void InstallMemoryMixer(std::optional<MixerModel> model) {
    MixerState& s = State();
    std::lock_guard lock(s.mutex);
    Install(s, std::move(model), nullptr);
}

void UseSystemMixer() {
    MixerState& s = State();
    std::lock_guard lock(s.mutex);
    // Only drops the choice and closes the card; the next call that goes through Chosen opens the
    // card anew.
    s.chosen = false;
    s.card.reset();
}

std::optional<MixerModel> CurrentMixerModel() {
    MixerState& s = State();
    std::lock_guard lock(s.mutex);
    // Choosing has to happen under the lock, and the copy is made before it is released, so the
    // caller can read it freely.
    return Chosen().model;
}

} // namespace plat

namespace {
// Runs a mixer function on an open handle, under the mixer's lock.
template <class Body>
MMRESULT WithMixer(HMIXER mixer, Body&& body) {
    auto& s = plat::State();
    std::lock_guard lock(s.mutex);
    if (!plat::Valid(s, mixer))
        return MMSYSERR_INVALHANDLE;
    return body(*s.model, s.card.get());
}
} // namespace

UINT mixerGetNumDevs() {
    auto& s = plat::State();
    std::lock_guard lock(s.mutex);
    // May open the sound card, if this is the first use.
    return plat::Chosen().model ? 1 : 0;
}

MMRESULT mixerOpen(HMIXER* mixer, UINT deviceId, DWORD_PTR, DWORD_PTR, DWORD) {
    auto& s = plat::State();
    std::lock_guard lock(s.mutex);
    if (!mixer)
        return MMSYSERR_INVALPARAM;
    *mixer = nullptr;
    // There is at most one mixer, so 0 is the only device id that works. The caller's handle was
    // nulled beforehand and stays null on this path.
    if (!plat::Chosen().model || deviceId != 0)
        return MMSYSERR_BADDEVICEID;
    std::uintptr_t handle = s.nextHandle++;
    s.handles.insert(handle);
    *mixer = reinterpret_cast<HMIXER>(handle);
    return MMSYSERR_NOERROR;
}

MMRESULT mixerClose(HMIXER mixer) {
    auto& s = plat::State();
    std::lock_guard lock(s.mutex);
    // Bypasses WithMixer so that a handle can still be closed after the model was taken away.
    // Closing it twice gives an invalid handle error.
    return s.handles.erase(reinterpret_cast<std::uintptr_t>(mixer)) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
}

MMRESULT mixerGetDevCaps(HMIXER mixer, MIXERCAPS* caps, UINT capsSize) {
    return WithMixer(mixer, [&](plat::MixerModel& model, plat::AlsaMixer*) -> MMRESULT {
        if (!caps || capsSize < sizeof(MIXERCAPS))
            return MMSYSERR_INVALPARAM;
        *caps = MIXERCAPS{};
        plat::CopyName(caps->szPname, sizeof(caps->szPname), model.product);
        caps->cDestinations = static_cast<DWORD>(model.destinations.size());
        return MMSYSERR_NOERROR;
    });
}

MMRESULT mixerGetLineInfo(HMIXER mixer, MIXERLINE* line, DWORD flags) {
    return WithMixer(mixer, [&](plat::MixerModel& model, plat::AlsaMixer*) -> MMRESULT {
        if (!line || line->cbStruct < sizeof(MIXERLINE))
            return MMSYSERR_INVALPARAM;
        auto& dests = model.destinations;
        plat::Found f;
        // The query kind decides which fields of the caller's structure are read. A bad index is
        // refused at once, while an id or component type without a match leaves the line null for
        // the check after the switch.
        switch (flags & MIXER_GETLINEINFOF_QUERYMASK) {
        case MIXER_GETLINEINFOF_DESTINATION:
            if (line->dwDestination >= dests.size())
                return MMSYSERR_INVALPARAM;
            f = {&dests[line->dwDestination], line->dwDestination, 0, false};
            break;
        case MIXER_GETLINEINFOF_SOURCE:
            if (line->dwDestination >= dests.size() ||
                line->dwSource >= dests[line->dwDestination].sources.size())
                return MMSYSERR_INVALPARAM;
            f = {&dests[line->dwDestination].sources[line->dwSource], line->dwDestination, line->dwSource,
                 true};
            break;
        case MIXER_GETLINEINFOF_LINEID:
            f = plat::FindLine(model, line->dwLineID);
            break;
        case MIXER_GETLINEINFOF_COMPONENTTYPE:
            // Takes the first match in model order, a destination before its own sources. Both
            // loops test f.line, so a later line of the same type cannot replace it.
            for (DWORD d = 0; d < dests.size() && !f.line; ++d) {
                if (dests[d].componentType == line->dwComponentType)
                    f = {&dests[d], d, 0, false};
                for (DWORD i = 0; i < dests[d].sources.size() && !f.line; ++i)
                    if (dests[d].sources[i].componentType == line->dwComponentType)
                        f = {&dests[d].sources[i], d, i, true};
            }
            break;
        default:
            return MMSYSERR_INVALFLAG;
        }
        if (!f.line)
            return MIXERR_INVALLINE;
        plat::FillLine(f, line);
        return MMSYSERR_NOERROR;
    });
}

MMRESULT mixerGetLineControls(HMIXER mixer, MIXERLINECONTROLS* controls, DWORD flags) {
    return WithMixer(mixer, [&](plat::MixerModel& model, plat::AlsaMixer*) -> MMRESULT {
        if (!controls || !controls->pamxctrl || controls->cbmxctrl < sizeof(MIXERCONTROL))
            return MMSYSERR_INVALPARAM;
        switch (flags & MIXER_GETLINECONTROLSF_QUERYMASK) {
        case MIXER_GETLINECONTROLSF_ONEBYID: {
            // An id is unique over the whole model, so the caller's line id is not looked at.
            plat::FoundControl f = plat::FindControl(model, controls->dwControlID);
            if (!f.control)
                return MIXERR_INVALCONTROL;
            plat::FillControl(*f.control, controls->pamxctrl);
            return MMSYSERR_NOERROR;
        }
        case MIXER_GETLINECONTROLSF_ONEBYTYPE:
        case MIXER_GETLINECONTROLSF_ALL: {
            plat::Found f = plat::FindLine(model, controls->dwLineID);
            if (!f.line)
                return MIXERR_INVALLINE;
            if ((flags & MIXER_GETLINECONTROLSF_QUERYMASK) == MIXER_GETLINECONTROLSF_ALL) {
                // The count must match exactly, because the caller's array is filled with one
                // entry per control: 2 for the default speakers line.
                if (controls->cControls != f.line->controls.size())
                    return MMSYSERR_INVALPARAM;
                for (size_t i = 0; i < f.line->controls.size(); ++i)
                    plat::FillControl(f.line->controls[i], controls->pamxctrl + i);
                return MMSYSERR_NOERROR;
            }
            // With several controls of one type on the line, the first one is returned.
            for (const auto& c : f.line->controls) {
                if (c.type == controls->dwControlType) {
                    plat::FillControl(c, controls->pamxctrl);
                    return MMSYSERR_NOERROR;
                }
            }
            return MIXERR_INVALCONTROL;
        }
        default:
            return MMSYSERR_INVALFLAG;
        }
    });
}

MMRESULT mixerGetControlDetails(HMIXER mixer, MIXERCONTROLDETAILS* details, DWORD flags) {
    return WithMixer(mixer, [&](plat::MixerModel& model, plat::AlsaMixer* card) -> MMRESULT {
        if (!details)
            return MMSYSERR_INVALPARAM;
        plat::FoundControl f = plat::FindControl(model, details->dwControlID);
        // Handled ahead of the value check because names have another element size and need
        // exactly one channel.
        if ((flags & MIXER_GETCONTROLDETAILSF_QUERYMASK) == MIXER_GETCONTROLDETAILSF_LISTTEXT) {
            if (!f.control)
                return MIXERR_INVALCONTROL;
            if (f.control->items.empty() || details->cbDetails != sizeof(MIXERCONTROLDETAILS_LISTTEXT) ||
                !details->paDetails || details->cChannels != 1 ||
                details->cMultipleItems != f.control->items.size())
                return MMSYSERR_INVALPARAM;
            auto* out = static_cast<MIXERCONTROLDETAILS_LISTTEXT*>(details->paDetails);
            // Each entry pairs a name with its line id, in the same order as the selector's
            // values, so entry 1 describes value 1.
            for (const auto& item : f.control->items) {
                *out = {item.lineId, 0, {}};
                plat::CopyName(out->szName, sizeof(out->szName), item.name);
                ++out;
            }
            return MMSYSERR_NOERROR;
        }
        if ((flags & MIXER_GETCONTROLDETAILSF_QUERYMASK) != MIXER_GETCONTROLDETAILSF_VALUE)
            return MMSYSERR_INVALFLAG;
        if (MMRESULT r = plat::CheckValueRequest(f, details); r != MMSYSERR_NOERROR)
            return r;
        // Refreshes the model's own values, so the copy below and a later CurrentMixerModel see
        // the card's state. Controls without a role are left as they are.
        if (card)
            card->Read(*f.control);
        const DWORD channels = plat::ChannelsOf(f);
        auto* out = static_cast<LONG*>(details->paDetails);
        // Items step by the control's own channel count, while the output is packed by the
        // caller's. Asking for one channel of {40000, 20000} returns just 40000.
        for (DWORD item = 0; item < plat::ItemsOf(*f.control); ++item)
            for (DWORD ch = 0; ch < details->cChannels; ++ch)
                *out++ = f.control->values[item * channels + ch];
        return MMSYSERR_NOERROR;
    });
}

MMRESULT mixerSetControlDetails(HMIXER mixer, MIXERCONTROLDETAILS* details, DWORD flags) {
    return WithMixer(mixer, [&](plat::MixerModel& model, plat::AlsaMixer* card) -> MMRESULT {
        if (!details)
            return MMSYSERR_INVALPARAM;
        if ((flags & MIXER_GETCONTROLDETAILSF_QUERYMASK) != MIXER_SETCONTROLDETAILSF_VALUE)
            return MMSYSERR_INVALFLAG;
        plat::FoundControl f = plat::FindControl(model, details->dwControlID);
        if (MMRESULT r = plat::CheckValueRequest(f, details); r != MMSYSERR_NOERROR)
            return r;
        const DWORD channels = plat::ChannelsOf(f);
        const auto* in = static_cast<const LONG*>(details->paDetails);
        // The clamped index repeats the last channel given: a single 30000 for a stereo volume
        // reads in[0] twice and stores {30000, 30000}.
        for (DWORD item = 0; item < plat::ItemsOf(*f.control); ++item) {
            // One channel given for a control with more sets them all alike.
            for (DWORD ch = 0; ch < channels; ++ch)
                f.control->values[item * channels + ch] =
                    in[item * details->cChannels + std::min(ch, details->cChannels - 1)];
        }
        // The model is updated first because Write takes its values from the control. A control
        // without a role has nothing to drive on the card, so Write reports success and the value
        // lives in the model alone.
        if (card && !card->Write(*f.control))
            return MIXERR_INVALVALUE;
        return MMSYSERR_NOERROR;
    });
}
