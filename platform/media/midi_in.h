// MIDI input ports: the readable ports of the ALSA sequencer, plus in-memory test ports. Windows-
// compatible names, values and semantics; our own declarations. Short messages reach the callback
// on a thread of the port's own, only between midiInStart and midiInStop; once midiInClose returns
// the callback is never called again for that handle.
#pragma once

#include <string>

#include "platform/base/types.h"
#include "platform/media/mm_result.h"

struct HMIDIIN__;
using HMIDIIN = HMIDIIN__*;
constexpr DWORD MIDI_IO_STATUS = 0x00000020;

constexpr UINT MIM_OPEN = 0x3C1;
constexpr UINT MIM_CLOSE = 0x3C2;
constexpr UINT MIM_DATA = 0x3C3;
constexpr UINT MIM_LONGDATA = 0x3C4;
constexpr UINT MIM_ERROR = 0x3C5;
constexpr UINT MIM_LONGERROR = 0x3C6;
constexpr UINT MIM_MOREDATA = 0x3CC;

constexpr int MAXPNAMELEN = 32;

struct MIDIINCAPSA {
    WORD wMid = 0;
    WORD wPid = 0;
    DWORD vDriverVersion = 0;
    char szPname[MAXPNAMELEN] = {};
    DWORD dwSupport = 0;
};
static_assert(sizeof(MIDIINCAPSA) == 44, "callers pass the Windows record size");

// (handle, message, instance, param1, param2); for MIM_DATA param1 is the packed short message
// (status | data1 << 8 | data2 << 16) and param2 the milliseconds since midiInStart.
using MIDIINPROC = void (*)(HMIDIIN, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR);

// Lists the ports afresh; device ids index this list until the next call.
UINT midiInGetNumDevs();
MMRESULT midiInGetDevCapsA(UINT_PTR deviceId, MIDIINCAPSA* caps, UINT size);
// `callback` is a MIDIINPROC for CALLBACK_FUNCTION. MIM_OPEN and MIM_CLOSE reach it on the caller's thread.
MMRESULT midiInOpen(HMIDIIN* handle, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
MMRESULT midiInStart(HMIDIIN handle);
MMRESULT midiInStop(HMIDIIN handle);
MMRESULT midiInClose(HMIDIIN handle);

namespace plat {

// Test ports: listed after the system's ports, in the order added. Feeding hands one short message to
// every open handle of the port; it is delivered on the port's own thread.
void AddTestMidiInPort(const std::string& name);
void RemoveTestMidiInPorts();
bool FeedTestMidiInPort(const std::string& name, DWORD message);
// Returns once every message fed to the port so far has been delivered (or dropped while stopped).
void FlushTestMidiInPort(const std::string& name);
// Off: only test ports are listed, so tests see the same list on every machine.
void UseSystemMidiInPorts(bool use);

} // namespace plat
