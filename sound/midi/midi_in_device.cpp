#include "sound/midi/midi_in_device.h"

#include <cstdio>

#include "sound/midi/midi_note_state.h"

CMidiInDevice* MidiInput = nullptr;

namespace {

// The device whose note state the callback feeds: the one that listed the devices last.
std::atomic<CMidiInDevice*> g_callbackDevice{nullptr};
std::atomic<CMidiNoteState*> g_callbackTarget{nullptr};

} // namespace

CMidiInDevice::CMidiInDevice() : CMidiInDevice(MidiNotes) {}

CMidiInDevice::CMidiInDevice(CMidiNoteState& target) : target_(&target) {}

CMidiInDevice::~CMidiInDevice() {
    // An open port would go on calling back into a device that no longer exists.
    Stop();
    Close();
    CMidiInDevice* self = this;
    if (g_callbackDevice.compare_exchange_strong(self, nullptr))
        g_callbackTarget = nullptr;
}

void CMidiInDevice::EnumDevices() {
    g_callbackDevice = this;
    g_callbackTarget = target_;
    count_ = int(midiInGetNumDevs());
    caps_.assign(std::size_t(count_), MIDIINCAPSA{});
    for (int i = 0; i < count_; ++i)
        midiInGetDevCapsA(UINT_PTR(i), &caps_[std::size_t(i)], sizeof(MIDIINCAPSA));
}

MMRESULT CMidiInDevice::Open(int port) {
    if (port < 0)
        return MMSYSERR_BADDEVICEID;
    Close();
    return midiInOpen(&handle_, UINT(port), reinterpret_cast<DWORD_PTR>(&CMidiInDevice::MidiInProc), 0,
                      CALLBACK_FUNCTION | MIDI_IO_STATUS);
}

void CMidiInDevice::Start() {
    started_ = 1;
    if (handle_)
        midiInStart(handle_);
}

void CMidiInDevice::Stop() {
    if (started_.exchange(0) != 1)
        return;
    if (handle_)
        midiInStop(handle_);
}

void CMidiInDevice::Close() {
    if (!handle_)
        return;
    midiInClose(handle_);
    handle_ = nullptr;
}

std::string CMidiInDevice::GetDeviceListText() const {
    std::string text;
    for (int i = 0; i < count_; ++i) {
        // The precision bounds a name that fills its field without a terminator.
        char line[64 + MAXPNAMELEN];
        std::snprintf(line, sizeof line, "%d - %.*s\r\n", i, MAXPNAMELEN, caps_[std::size_t(i)].szPname);
        text += line;
    }
    return text;
}

void CMidiInDevice::MidiInProc(HMIDIIN, UINT message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR) {
    if (message != MIM_DATA)
        return;
    if (CMidiNoteState* target = g_callbackTarget.load())
        target->PostMidiMessage(DWORD(param1));
}
