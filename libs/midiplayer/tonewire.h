// The contract between the player and the MIDI-file player library: the export names, their
// signatures, and the event record the library hands out. Every export takes the object handle first
// and answers one pointer-sized word; the player reads only the low byte where it tests a truth value.
#pragma once

#include <cstdint>

namespace tonewire {

// One event of the open file, 16 bytes, little-endian on every platform we build for.
struct MidiEvent {
    std::uint32_t timeMs;  // milliseconds from the start of the file; records come in ascending time
    std::uint32_t tick;    // absolute tick in the file's division (saturated at 2^32 - 1)
    std::uint32_t message; // status | data1 << 8 | data2 << 16
    std::uint32_t track;   // the track chunk the event came from, from 0
};
static_assert(sizeof(MidiEvent) == 16, "the player reads 16-byte records");

using Word = std::uintptr_t;
using Handle = void*;

using CreateObjectFn = Handle (*)(Handle current);
using ReleaseObjectFn = Word (*)(Handle object);

// The signatures of the exports the player calls.
using OpenFn = Word (*)(Handle, const char* path);
using CommandFn = Word (*)(Handle); // close, play, stop, pause, resume, isPlay, isStop, isPause
using GetCountFn = Word (*)(Handle, std::int32_t* count);
using GetEventFn = const MidiEvent* (*)(Handle);
using SetTimeFn = Word (*)(Handle, Word ms);
using GetTimeFn = Word (*)(Handle, std::uint32_t* ms);

// The named exports, in the order the binding stores them.
inline constexpr int kExportCount = 34;
inline constexpr const char* kExportNames[kExportCount] = {"create",
                                                           "release",
                                                           "setHwnd",
                                                           "getHwnd",
                                                           "setDivision",
                                                           "getDivision",
                                                           "open",
                                                           "close",
                                                           "play",
                                                           "stop",
                                                           "pause",
                                                           "resume",
                                                           "isPlay",
                                                           "isStop",
                                                           "isPause",
                                                           "setEventPos",
                                                           "getEventPos",
                                                           "getEventLength",
                                                           "setTimePos",
                                                           "getTimePos",
                                                           "getTimeLength",
                                                           "getEvent",
                                                           "getCurTempo",
                                                           "setMIDIOutputDevice",
                                                           "isChannelValid",
                                                           "setDetectBeatRate",
                                                           "getCurVolumeStatus",
                                                           "resetNoteInfo",
                                                           "getNoteInfo",
                                                           "getBaseTime",
                                                           "setSpeed",
                                                           "getSpeed",
                                                           "setPitch",
                                                           "getPitch"};

} // namespace tonewire
