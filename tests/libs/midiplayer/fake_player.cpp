// A stand-in for the MIDI-file player library with every named export, built in variants that leave
// one export out. It counts its object releases in an export of its own.
#include <cstdint>

namespace {
int g_objects = 0;
// Counts for as long as the library stays loaded and is never reset, so a test that keeps it
// loaded reads 1 after one binding is released and 2 after the next.
int g_releases = 0;
// Only its address is used, as a handle that is not null; each created object is this same one.
int g_object;
} // namespace

// The asm label fixes the exported symbol, so the C++ function can have another name than "open"
// or "close"; default visibility keeps it findable even in a build that hides symbols.
#define FAKE_EXPORT(name) __asm__(name) __attribute__((visibility("default")))
// Declares before defining, because GCC takes an asm label on a declaration but not on a
// definition. The body ignores its argument and answers 1, so "isPlay" and "isStop" both say yes
// at once.
#define FAKE_OP(cname, name)                                                                                 \
    extern "C" std::uintptr_t cname(void*) FAKE_EXPORT(name);                                                \
    extern "C" std::uintptr_t cname(void*) {                                                                 \
        return 1;                                                                                            \
    }

extern "C" {
void* FakeCreateObject(void*) FAKE_EXPORT("CreateObject");
std::uintptr_t FakeReleaseObject(void*) FAKE_EXPORT("ReleaseObject");
int FakeReleaseCount() FAKE_EXPORT("FakeReleaseCount");

void* FakeCreateObject(void*) {
    ++g_objects;
    return &g_object;
}
// Frees nothing, as the object is static; a second release would simply count again, which is how
// a double release shows.
std::uintptr_t FakeReleaseObject(void*) {
    ++g_releases;
    return 1;
}
int FakeReleaseCount() {
    return g_releases;
}
}

// "create" and "release" are plain operations apart from "CreateObject" and "ReleaseObject", and
// leave the counters alone.
FAKE_OP(FakeCreate, "create")
FAKE_OP(FakeRelease, "release")
FAKE_OP(FakeSetHwnd, "setHwnd")
FAKE_OP(FakeGetHwnd, "getHwnd")
FAKE_OP(FakeSetDivision, "setDivision")
FAKE_OP(FakeGetDivision, "getDivision")
FAKE_OP(FakeOpen, "open")
FAKE_OP(FakeClose, "close")
FAKE_OP(FakePlay, "play")
FAKE_OP(FakeStop, "stop")
FAKE_OP(FakePause, "pause")
FAKE_OP(FakeResume, "resume")
FAKE_OP(FakeIsPlay, "isPlay")
FAKE_OP(FakeIsStop, "isStop")
FAKE_OP(FakeIsPause, "isPause")
FAKE_OP(FakeSetEventPos, "setEventPos")
FAKE_OP(FakeGetEventPos, "getEventPos")
FAKE_OP(FakeGetEventLength, "getEventLength")
FAKE_OP(FakeSetTimePos, "setTimePos")
FAKE_OP(FakeGetTimePos, "getTimePos")
FAKE_OP(FakeGetTimeLength, "getTimeLength")
FAKE_OP(FakeGetEvent, "getEvent")
FAKE_OP(FakeGetCurTempo, "getCurTempo")
FAKE_OP(FakeSetMidiOutputDevice, "setMIDIOutputDevice")
FAKE_OP(FakeIsChannelValid, "isChannelValid")
FAKE_OP(FakeSetDetectBeatRate, "setDetectBeatRate")
FAKE_OP(FakeGetCurVolumeStatus, "getCurVolumeStatus")
FAKE_OP(FakeResetNoteInfo, "resetNoteInfo")
FAKE_OP(FakeGetNoteInfo, "getNoteInfo")
FAKE_OP(FakeGetBaseTime, "getBaseTime")
FAKE_OP(FakeSetSpeed, "setSpeed")
FAKE_OP(FakeGetSpeed, "getSpeed")
FAKE_OP(FakeSetPitch, "setPitch")
#ifndef FAKE_WITHOUT_GETPITCH
FAKE_OP(FakeGetPitch, "getPitch")
#endif
