// The MIDI input port: lists the input devices, opens the one chosen in the options, and starts and
// stops live input into the note state. Messages arrive on the port's own thread and are posted to
// the note state's queue, which the engine applies at the start of its frame.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/media/midi_in.h"

class CMidiNoteState;

class CMidiInDevice {
public:
    CMidiInDevice();
    explicit CMidiInDevice(CMidiNoteState& target);
    ~CMidiInDevice();
    CMidiInDevice(const CMidiInDevice&) = delete;
    CMidiInDevice& operator=(const CMidiInDevice&) = delete;

    // Makes this the device the callback serves and lists the input devices.
    void EnumDevices();
    MMRESULT Open(int port);
    void Start();
    void Stop();
    void Close();
    // One line "%d - %s\r\n" per device (index from 0, name); empty when there is none.
    std::string GetDeviceListText() const;
    bool IsStarted() const { return started_.load(); }
    int DeviceCount() const { return count_; }

    static void MidiInProc(HMIDIIN handle, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                           DWORD_PTR param2);

private:
    CMidiNoteState* target_;
    int count_ = 0;
    std::vector<MIDIINCAPSA> caps_;
    HMIDIIN handle_ = nullptr;
    std::atomic<int> started_{0};
};

extern CMidiInDevice* MidiInput;
