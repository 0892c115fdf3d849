// The library's C exports. Handles are checked against the objects this library made, so a stale or
// foreign handle is answered with 0 instead of being followed; an object stays alive while a call on
// another thread still uses it.
//
// Several export names are also names of the C library ("open", "close", "pause"), so each export is
// defined under its own C++ name and given its exported name by an assembler label; this file calls
// none of those C library functions.
#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "libs/midiplayer/player.h"

namespace tonewire {
namespace {

// Guards the list of players, not the players themselves: no method of a Player is called while it
// is held. As a function-local static it is built on first use, so it is ready even if an export
// is called during static initialisation.
std::mutex& RegistryLock() {
    static std::mutex lock;
    return lock;
}

// Holds the owning reference to each player, which keeps it alive between calls. The list is
// handed out by reference, so a caller must hold RegistryLock for as long as it uses it.
std::vector<std::shared_ptr<Player>>& Registry() {
    static std::vector<std::shared_ptr<Player>> players;
    return players;
}

// Compares addresses only and never follows h, which is why a dead handle can be passed in. The
// result is a copy of the shared_ptr made under the lock, so the player outlives a TwReleaseObject
// that runs right afterwards.
std::shared_ptr<Player> Find(Handle h) {
    if (!h)
        return nullptr;
    std::lock_guard lock(RegistryLock());
    for (const auto& p : Registry())
        if (p.get() == h)
            return p;
    return nullptr;
}

Word Flag(bool b) {
    return b ? 1 : 0;
}

// The common path of most exports: look the handle up, run fn on the player, convert its result to
// a Word. For an unknown handle fn is not run, so output parameters stay untouched.
template <typename Fn>
Word With(Handle h, Fn&& fn) {
    // Find has released the registry lock by the time fn runs, so a slow call on one player does
    // not hold up calls on others. This local reference keeps the player alive until fn returns.
    std::shared_ptr<Player> p = Find(h);
    return p ? Word(fn(*p)) : 0;
}

} // namespace
} // namespace tonewire

using tonewire::Flag;
using tonewire::Handle;
using tonewire::MidiEvent;
using tonewire::Player;
using tonewire::With;
using tonewire::Word;

// The label goes on a declaration because GCC does not accept one on a function definition. The
// declarations below must therefore stay ahead of the definitions, which take over their labels.
#define TW_EXPORT(name) __asm__(name) __attribute__((visibility("default")))

extern "C" {

Handle TwCreateObject(Handle current) TW_EXPORT("CreateObject");
Word TwReleaseObject(Handle object) TW_EXPORT("ReleaseObject");
Word TwCreate(Handle h) TW_EXPORT("create");
Word TwRelease(Handle h) TW_EXPORT("release");
Word TwSetHwnd(Handle h, Word window) TW_EXPORT("setHwnd");
Word TwGetHwnd(Handle h) TW_EXPORT("getHwnd");
Word TwSetDivision(Handle h, Word division) TW_EXPORT("setDivision");
Word TwGetDivision(Handle h) TW_EXPORT("getDivision");
Word TwOpen(Handle h, const char* path) TW_EXPORT("open");
Word TwClose(Handle h) TW_EXPORT("close");
Word TwPlay(Handle h) TW_EXPORT("play");
Word TwStop(Handle h) TW_EXPORT("stop");
Word TwPause(Handle h) TW_EXPORT("pause");
Word TwResume(Handle h) TW_EXPORT("resume");
Word TwIsPlay(Handle h) TW_EXPORT("isPlay");
Word TwIsStop(Handle h) TW_EXPORT("isStop");
Word TwIsPause(Handle h) TW_EXPORT("isPause");
Word TwSetEventPos(Handle h, Word index) TW_EXPORT("setEventPos");
Word TwGetEventPos(Handle h, std::uint32_t* index) TW_EXPORT("getEventPos");
Word TwGetEventLength(Handle h, std::int32_t* count) TW_EXPORT("getEventLength");
Word TwSetTimePos(Handle h, Word ms) TW_EXPORT("setTimePos");
Word TwGetTimePos(Handle h, std::uint32_t* ms) TW_EXPORT("getTimePos");
Word TwGetTimeLength(Handle h, std::uint32_t* ms) TW_EXPORT("getTimeLength");
const MidiEvent* TwGetEvent(Handle h) TW_EXPORT("getEvent");
Word TwGetCurTempo(Handle h) TW_EXPORT("getCurTempo");
Word TwSetMidiOutputDevice(Handle h, Word device) TW_EXPORT("setMIDIOutputDevice");
Word TwIsChannelValid(Handle h, Word channel) TW_EXPORT("isChannelValid");
Word TwSetDetectBeatRate(Handle h, Word rate) TW_EXPORT("setDetectBeatRate");
Word TwGetCurVolumeStatus(Handle h) TW_EXPORT("getCurVolumeStatus");
Word TwResetNoteInfo(Handle h) TW_EXPORT("resetNoteInfo");
Word TwGetNoteInfo(Handle h, Word channel, Word key) TW_EXPORT("getNoteInfo");
Word TwGetBaseTime(Handle h, std::uint32_t* ms) TW_EXPORT("getBaseTime");
Word TwSetSpeed(Handle h, Word percent) TW_EXPORT("setSpeed");
Word TwGetSpeed(Handle h) TW_EXPORT("getSpeed");
Word TwSetPitch(Handle h, Word semitones) TW_EXPORT("setPitch");
Word TwGetPitch(Handle h) TW_EXPORT("getPitch");

// A null handle asks for a new object; a live one is handed back as it is.
Handle TwCreateObject(Handle current) {
    // A handle that is no longer registered is treated like null and gets a new object.
    if (current && tonewire::Find(current))
        return current;
    auto player = std::make_shared<Player>();
    std::lock_guard lock(tonewire::RegistryLock());
    tonewire::Registry().push_back(player);
    // The caller receives a bare address and owns nothing; the reference in the registry keeps the
    // object until TwReleaseObject.
    return player.get();
}

Word TwReleaseObject(Handle object) {
    // Declared outside the block so that Stop, and possibly the destructor, run after the registry
    // lock is released.
    std::shared_ptr<Player> player;
    {
        std::lock_guard lock(tonewire::RegistryLock());
        auto& players = tonewire::Registry();
        auto it =
            std::find_if(players.begin(), players.end(), [&](const auto& p) { return p.get() == object; });
        if (it == players.end())
            return 0;
        // Taking the reference out before erase keeps the player alive for Stop. Once the entry is
        // gone, Find no longer knows the handle, and a second release answers 0.
        player = std::move(*it);
        players.erase(it);
    }
    // The object goes when the last call still using it returns.
    player->Stop();
    return 1;
}

Word TwCreate(Handle h) {
    return With(h, [](Player& p) { return Flag(p.PrepareOutput()); });
}
// Playback is stopped before the output is given up. Unlike TwReleaseObject this leaves the player
// registered, so the handle stays valid and TwCreate can prepare the output again.
Word TwRelease(Handle h) {
    return With(h, [](Player& p) {
        p.Stop();
        p.ReleaseOutput();
        return 1;
    });
}
Word TwSetHwnd(Handle h, Word window) {
    return With(h, [&](Player& p) {
        p.window = window;
        return 1;
    });
}
Word TwGetHwnd(Handle h) {
    return With(h, [](Player& p) { return p.window; });
}
// The division belongs to the file; it cannot be set from outside.
Word TwSetDivision(Handle, Word) {
    return 0;
}
Word TwGetDivision(Handle h) {
    return With(h, [](Player& p) { return p.Division(); });
}
Word TwOpen(Handle h, const char* path) {
    return With(h, [&](Player& p) { return Flag(p.Open(path)); });
}
Word TwClose(Handle h) {
    return With(h, [](Player& p) {
        p.Close();
        return 1;
    });
}
Word TwPlay(Handle h) {
    return With(h, [](Player& p) { return Flag(p.Play()); });
}
Word TwStop(Handle h) {
    return With(h, [](Player& p) { return Flag(p.Stop()); });
}
Word TwPause(Handle h) {
    return With(h, [](Player& p) { return Flag(p.Pause()); });
}
Word TwResume(Handle h) {
    return With(h, [](Player& p) { return Flag(p.Resume()); });
}
Word TwIsPlay(Handle h) {
    return With(h, [](Player& p) { return Flag(p.IsPlaying()); });
}
// An unknown handle plays nothing, so it answers "stopped".
Word TwIsStop(Handle h) {
    std::shared_ptr<Player> p = tonewire::Find(h);
    return p ? Flag(p->IsStopped()) : 1;
}
Word TwIsPause(Handle h) {
    return With(h, [](Player& p) { return Flag(p.IsPaused()); });
}
// The range is checked before the narrowing cast: with a 64-bit Word, 0x100000001 would otherwise
// turn into event 1. Such an index is refused with 0.
Word TwSetEventPos(Handle h, Word index) {
    return With(h,
                [&](Player& p) { return Flag(index <= 0xFFFFFFFFu && p.SetEventPos(std::uint32_t(index))); });
}
// The position travels through the pointer, so the return value can tell a known handle (1) from
// an unknown one (0). A null pointer is accepted and just skips the store.
Word TwGetEventPos(Handle h, std::uint32_t* index) {
    return With(h, [&](Player& p) {
        if (index)
            *index = p.EventPos();
        return 1;
    });
}
Word TwGetEventLength(Handle h, std::int32_t* count) {
    return With(h, [&](Player& p) {
        if (count)
            *count = p.EventCount();
        return 1;
    });
}
// Unlike an event index, a time that is too large is clamped: 0x100000005 becomes 0xFFFFFFFF, not
// 5. SetTimePos then decides whether to accept it.
Word TwSetTimePos(Handle h, Word ms) {
    return With(
        h, [&](Player& p) { return Flag(p.SetTimePos(std::uint32_t(std::min<Word>(ms, 0xFFFFFFFFu)))); });
}
Word TwGetTimePos(Handle h, std::uint32_t* ms) {
    return With(h, [&](Player& p) {
        if (ms)
            *ms = p.TimePos();
        return 1;
    });
}
Word TwGetTimeLength(Handle h, std::uint32_t* ms) {
    return With(h, [&](Player& p) {
        if (ms)
            *ms = p.TimeLength();
        return 1;
    });
}
// Bypasses With because the result is a pointer, null for an unknown handle. The reference taken
// here ends with the call, so the returned pointer does not keep the player alive.
const MidiEvent* TwGetEvent(Handle h) {
    std::shared_ptr<Player> p = tonewire::Find(h);
    return p ? p->Events() : nullptr;
}
Word TwGetCurTempo(Handle h) {
    return With(h, [](Player& p) { return p.CurrentTempo(); });
}
// Only the built-in synthesiser: device 0, or the "any device" value -1.
Word TwSetMidiOutputDevice(Handle h, Word device) {
    // Minus one is accepted in two widths: Word(-1) has all bits set, while 0xFFFFFFFF is a 32-bit
    // -1 widened without its sign. The player is not touched; the handle only has to be known.
    return With(h, [&](Player&) { return Flag(device == 0 || device == Word(-1) || device == 0xFFFFFFFFu); });
}
// MIDI has 16 channels, numbered 0 to 15 here. Testing the full word first keeps a large value
// from being cut down to a valid channel.
Word TwIsChannelValid(Handle h, Word channel) {
    return With(h, [&](Player& p) { return Flag(channel < 16 && p.IsChannelUsed(std::uint32_t(channel))); });
}
Word TwSetDetectBeatRate(Handle h, Word rate) {
    return With(h, [&](Player& p) {
        p.beatRate = rate;
        return 1;
    });
}
Word TwGetCurVolumeStatus(Handle h) {
    return With(h, [](Player& p) { return p.OutputLevel(); });
}
Word TwResetNoteInfo(Handle h) {
    return With(h, [](Player& p) {
        p.ResetNoteInfo();
        return 1;
    });
}
// Out-of-range channels and keys answer 0, as an unknown handle does, and never reach NoteInfo.
Word TwGetNoteInfo(Handle h, Word channel, Word key) {
    return With(h, [&](Player& p) { return channel < 16 && key < 128 ? p.NoteInfo(channel, key) : 0u; });
}
Word TwGetBaseTime(Handle h, std::uint32_t* ms) {
    return With(h, [&](Player& p) {
        if (ms)
            *ms = p.BaseTime();
        return 1;
    });
}
Word TwSetSpeed(Handle h, Word percent) {
    return With(
        h, [&](Player& p) { return Flag(percent <= 0xFFFFFFFFu && p.SetSpeed(std::uint32_t(percent))); });
}
Word TwGetSpeed(Handle h) {
    return With(h, [](Player& p) { return p.Speed(); });
}
// Semitones as a signed word.
Word TwSetPitch(Handle h, Word semitones) {
    // Narrowing to 32 bits restores the sign whether or not the caller widened it: both
    // 0xFFFFFFFFFFFFFFFD and 0xFFFFFFFD become -3.
    return With(h, [&](Player& p) { return Flag(p.SetPitch(std::int32_t(std::intptr_t(semitones)))); });
}
Word TwGetPitch(Handle h) {
    // Widening through intptr_t extends the sign, so -3 fills the upper bits and the caller must
    // read the word as signed. A result of 0 means either no shift or an unknown handle.
    return With(h, [](Player& p) { return Word(std::intptr_t(p.Pitch())); });
}

} // extern "C"
