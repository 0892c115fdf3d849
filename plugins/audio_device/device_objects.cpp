// The device and buffer objects handed to the streams. The streams drive SDL audio themselves, so
// these are thin: the device objects bring the audio subsystem up, the buffers keep their memory,
// cursors and settings and answer every operation consistently.
#include <SDL.h>

#include "plugins/audio_device/pcm_ring.h"
#include "plugins/common/plugin_exports.h"

namespace {

// Holds the audio subsystem while created.
class AudioSubsystem {
public:
    // Destruction gives back a hold that is still there, so an object dropped without release does
    // not leave SDL's count raised.
    ~AudioSubsystem() { Release(); }
    PluginWord Create() {
        // SDL counts initialisations, so an object takes one hold at most; without this test two
        // creates would need two quits. After a failure up_ stays false and the next create tries
        // again.
        if (!up_)
            up_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        return up_ ? 1 : 0;
    }
    PluginWord Release() {
        // Quits only for a hold this object took. A second release, or the destructor after a
        // release, would otherwise lower the count under another object that still needs audio.
        if (up_)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        up_ = false;
        return 1;
    }
    // The handle is the object's own address, and 0 while it has no hold on the subsystem.
    PluginWord Handle() const { return up_ ? ToPluginWord(this) : 0; }

private:
    // True exactly while this object owes SDL one SDL_QuitSubSystem.
    bool up_ = false;
};

// The capture side's device object. It opens no capture device: create reports only whether SDL's
// audio subsystem came up.
class InObject final : public quor::IAudioInObject {
public:
    PluginWord release() override { return audio_.Release(); }
    PluginWord create() override { return audio_.Create(); }
    PluginWord getHandle() override { return audio_.Handle(); }

private:
    AudioSubsystem audio_;
};

// The playback side's device object. Its hold is separate from that of an InObject, so releasing
// one leaves the subsystem up for the other.
class OutObject final : public quor::IAudioOutObject {
public:
    PluginWord release() override { return audio_.Release(); }
    PluginWord create(HWND window) override {
        // Kept whether or not the subsystem comes up; release leaves it in place.
        window_ = window;
        return audio_.Create();
    }
    PluginWord getHandle() override { return audio_.Handle(); }

private:
    AudioSubsystem audio_;
    HWND window_ = nullptr;
};

// A buffer without sample memory: it records a format and a device, and created_ alone decides
// whether it has a handle.
class OutPBuffer final : public quor::IAudioOutPBuffer {
public:
    PluginWord release() override {
        created_ = false;
        return 1;
    }
    PluginWord create(quor::IAudioOutObject* device, const WAVEFORMATEX* format) override {
        // Checked before anything is stored, so a refused create leaves an earlier successful one
        // in force. The device pointer is not checked, and null is accepted.
        if (!format || format->nChannels == 0 || format->nSamplesPerSec == 0)
            return 0;
        device_ = device;
        // Copied by value, so the caller's structure need not outlive the call.
        format_ = *format;
        created_ = true;
        return 1;
    }
    PluginWord getHandle() override { return created_ ? ToPluginWord(this) : 0; }

private:
    quor::IAudioOutObject* device_ = nullptr;
    WAVEFORMATEX format_{};
    bool created_ = false;
};

// The capture buffer: a PcmRing with a flag beside it. Capturing is only a state to be asked for;
// sound gets into the ring through lock and unlock by the caller.
class InSBuffer final : public quor::IAudioInSBuffer {
public:
    PluginWord release() override {
        // A fresh ring drops memory, format and cursors in one step, so IsCreated turns false and
        // pointers handed out by earlier locks no longer hold.
        ring_ = PcmRing();
        capturing_ = false;
        return 1;
    }
    // The ring checks the format and size itself; when it refuses, the earlier contents and the
    // capturing flag stay as they were.
    PluginWord create(const WAVEFORMATEX* f, PluginWord n, PluginWord) override { return ring_.Create(f, n); }
    PluginWord lockentire(void** d, DWORD* n) override { return ring_.LockEntire(d, n); }
    PluginWord lock(PluginWord o, PluginWord n, void** d1, DWORD* n1, void** d2, DWORD* n2) override {
        return ring_.Lock(o, n, d1, n1, d2, n2);
    }
    PluginWord unlock(void* d1, PluginWord n1, void* d2, PluginWord n2) override {
        return ring_.Unlock(d1, n1, d2, n2);
    }
    PluginWord getPos(DWORD* c, DWORD* r) override { return ring_.GetPos(c, r); }
    PluginWord isCapturing() override { return capturing_ ? 1 : 0; }
    // The assignment is also the answer: without a created ring the flag becomes false and the
    // call answers 0.
    PluginWord capture() override { return (capturing_ = ring_.IsCreated()) ? 1 : 0; }
    PluginWord stop() override {
        capturing_ = false;
        return 1;
    }

private:
    PcmRing ring_;
    bool capturing_ = false;
};

// The playback buffer on the same ring. Play, stop and volume change only the fields below, never
// the samples or cursors.
class OutSBuffer final : public quor::IAudioOutSBuffer {
public:
    PluginWord release() override {
        ring_ = PcmRing();
        playing_ = false;
        return 1;
    }
    // Only the format and size matter here. Creating again replaces the ring's contents but keeps
    // the playing flag, loop setting and volume.
    PluginWord create(quor::IAudioOutObject*, const WAVEFORMATEX* f, PluginWord n, PluginWord) override {
        return ring_.Create(f, n);
    }
    PluginWord getHandle() override { return ring_.IsCreated() ? ToPluginWord(this) : 0; }
    PluginWord play(PluginWord loop) override {
        // Recorded before the ring is looked at, so the setting changes even when the answer is 0.
        loop_ = loop != 0;
        return (playing_ = ring_.IsCreated()) ? 1 : 0;
    }
    PluginWord isPlay() override { return playing_ ? 1 : 0; }
    PluginWord stop() override {
        playing_ = false;
        return 1;
    }
    // Stop leaves the cursors alone, so resuming needs nothing beyond play, and the loop setting
    // is taken anew from this call.
    PluginWord resume(PluginWord loop) override { return play(loop); }
    // Hundredths of a decibel of attenuation, 0 (full) to -10000 (silent).
    PluginWord setVolume(PluginWord volume) override {
        // Read as a signed 32-bit value, so a word whose low 32 bits are 0xFFFFD8F0 becomes
        // -10000.
        auto v = static_cast<std::int32_t>(volume);
        // Out-of-range values are refused rather than clamped: 1 and -10001 both answer 0 and the
        // earlier volume stays.
        if (v > 0 || v < -10000)
            return 0;
        volume_ = v;
        return 1;
    }
    PluginWord lockentire(void** d, DWORD* n) override { return ring_.LockEntire(d, n); }
    PluginWord lock(PluginWord o, PluginWord n, void** d1, DWORD* n1, void** d2, DWORD* n2) override {
        return ring_.Lock(o, n, d1, n1, d2, n2);
    }
    PluginWord unlock(void* d1, PluginWord n1, void* d2, PluginWord n2) override {
        return ring_.Unlock(d1, n1, d2, n2);
    }
    // Moves the read cursor only, rounded down to a whole block; the write cursor moves through
    // unlock.
    PluginWord setPos(PluginWord p) override { return ring_.SetPos(p); }
    PluginWord getPos(DWORD* p, DWORD* w) override { return ring_.GetPos(p, w); }

private:
    PcmRing ring_;
    bool playing_ = false;
    bool loop_ = false;
    std::int32_t volume_ = 0;
};

// Keeps the 3D settings it is given; the player does not place sound in space.
class Out3DBuffer final : public quor::IAudioOut3DBuffer {
public:
    // Drops only the link to the buffer. The 3D settings outlive a release and are still there
    // after the next create.
    PluginWord release() override {
        buffer_ = nullptr;
        return 1;
    }
    PluginWord create(quor::IAudioOutSBuffer* buffer) override {
        // Stored before the test, so a null buffer answers 0 and also ends an earlier link, after
        // which getHandle answers 0.
        buffer_ = buffer;
        return buffer ? 1 : 0;
    }
    PluginWord getHandle() override { return buffer_ ? ToPluginWord(this) : 0; }
    PluginWord setMode(PluginWord m) override { return Set(mode_, m); }
    PluginWord getMode(DWORD* m) override { return Get(m, mode_); }
    PluginWord setPosition(PluginWord x, PluginWord y, PluginWord z) override {
        return Set3(position_, x, y, z);
    }
    PluginWord getPosition(DWORD* x, DWORD* y, DWORD* z) override { return Get3(position_, x, y, z); }
    PluginWord setMaxDistance(PluginWord d) override { return Set(maxDistance_, d); }
    PluginWord getMaxDistance(DWORD* d) override { return Get(d, maxDistance_); }
    PluginWord setMinDistance(PluginWord d) override { return Set(minDistance_, d); }
    PluginWord getMinDistance(DWORD* d) override { return Get(d, minDistance_); }
    PluginWord getConeAngles(DWORD* i, DWORD* o) override {
        // A single & makes both reads run: with a null first pointer the outside angle is still
        // written, though the answer is 0.
        return Get(i, coneInside_) & Get(o, coneOutside_);
    }
    PluginWord getConeOrientation(DWORD* x, DWORD* y, DWORD* z) override {
        return Get3(orientation_, x, y, z);
    }
    PluginWord getConeOutsideVolume(DWORD* v) override { return Get(v, coneVolume_); }
    PluginWord setConeAngles(PluginWord i, PluginWord o) override {
        return Set(coneInside_, i) & Set(coneOutside_, o);
    }
    PluginWord setConeOrientation(PluginWord x, PluginWord y, PluginWord z) override {
        return Set3(orientation_, x, y, z);
    }
    PluginWord setConeOutsideVolume(PluginWord v) override { return Set(coneVolume_, v); }
    PluginWord getVelocity(DWORD* x, DWORD* y, DWORD* z) override { return Get3(velocity_, x, y, z); }
    PluginWord setVelocity(PluginWord x, PluginWord y, PluginWord z) override {
        return Set3(velocity_, x, y, z);
    }

private:
    // Takes the value as a DWORD without a range check, and always answers 1.
    static PluginWord Set(DWORD& field, PluginWord v) {
        field = static_cast<DWORD>(v);
        return 1;
    }
    // The setters cannot fail but the getters can: a null destination answers 0 and nothing is
    // written.
    static PluginWord Get(DWORD* out, DWORD field) {
        if (!out)
            return 0;
        *out = field;
        return 1;
    }
    // Taking the array by reference fixes its length at three when compiling, so a shorter field
    // cannot be passed.
    static PluginWord Set3(DWORD (&f)[3], PluginWord x, PluginWord y, PluginWord z) {
        return Set(f[0], x) & Set(f[1], y) & Set(f[2], z);
    }
    // As with the pairs, all three reads run, and the answer is 1 only if no pointer was null.
    static PluginWord Get3(const DWORD (&f)[3], DWORD* x, DWORD* y, DWORD* z) {
        return Get(x, f[0]) & Get(y, f[1]) & Get(z, f[2]);
    }

    // Borrowed: this object neither releases nor deletes it.
    quor::IAudioOutSBuffer* buffer_ = nullptr;
    // What the getters answer until a setter is called; both cone angles start as a full circle.
    DWORD mode_ = 0, maxDistance_ = 0, minDistance_ = 0, coneInside_ = 360, coneOutside_ = 360,
          coneVolume_ = 0;
    // The orientation starts as 0, 0, 1 because an all-zero vector would have no direction.
    DWORD position_[3] = {}, orientation_[3] = {0, 0, 1}, velocity_[3] = {};
};

} // namespace

// The digit in each KALEVO_OP macro is the number of parameters the operation takes: release uses
// OP0 and lock uses OP6. A changed signature needs its line changed too.
KALEVO_PLUGIN_OBJECT(IAudioInObject, kAudioInObject, InObject)
KALEVO_OP0(IAudioInObject, InObject, release)
KALEVO_OP0(IAudioInObject, InObject, create)
KALEVO_OP0(IAudioInObject, InObject, getHandle)

KALEVO_PLUGIN_OBJECT(IAudioOutObject, kAudioOutObject, OutObject)
KALEVO_OP0(IAudioOutObject, OutObject, release)
KALEVO_OP1(IAudioOutObject, OutObject, create)
KALEVO_OP0(IAudioOutObject, OutObject, getHandle)

KALEVO_PLUGIN_OBJECT(IAudioOutPBuffer, kAudioOutPBuffer, OutPBuffer)
KALEVO_OP0(IAudioOutPBuffer, OutPBuffer, release)
KALEVO_OP2(IAudioOutPBuffer, OutPBuffer, create)
KALEVO_OP0(IAudioOutPBuffer, OutPBuffer, getHandle)

KALEVO_PLUGIN_OBJECT(IAudioInSBuffer, kAudioInSBuffer, InSBuffer)
KALEVO_OP0(IAudioInSBuffer, InSBuffer, release)
KALEVO_OP3(IAudioInSBuffer, InSBuffer, create)
KALEVO_OP2(IAudioInSBuffer, InSBuffer, lockentire)
KALEVO_OP6(IAudioInSBuffer, InSBuffer, lock)
KALEVO_OP4(IAudioInSBuffer, InSBuffer, unlock)
KALEVO_OP2(IAudioInSBuffer, InSBuffer, getPos)
KALEVO_OP0(IAudioInSBuffer, InSBuffer, isCapturing)
KALEVO_OP0(IAudioInSBuffer, InSBuffer, capture)
KALEVO_OP0(IAudioInSBuffer, InSBuffer, stop)

KALEVO_PLUGIN_OBJECT(IAudioOutSBuffer, kAudioOutSBuffer, OutSBuffer)
KALEVO_OP0(IAudioOutSBuffer, OutSBuffer, release)
KALEVO_OP4(IAudioOutSBuffer, OutSBuffer, create)
KALEVO_OP0(IAudioOutSBuffer, OutSBuffer, getHandle)
KALEVO_OP1(IAudioOutSBuffer, OutSBuffer, play)
KALEVO_OP0(IAudioOutSBuffer, OutSBuffer, isPlay)
KALEVO_OP0(IAudioOutSBuffer, OutSBuffer, stop)
KALEVO_OP1(IAudioOutSBuffer, OutSBuffer, resume)
KALEVO_OP1(IAudioOutSBuffer, OutSBuffer, setVolume)
KALEVO_OP2(IAudioOutSBuffer, OutSBuffer, lockentire)
KALEVO_OP6(IAudioOutSBuffer, OutSBuffer, lock)
KALEVO_OP4(IAudioOutSBuffer, OutSBuffer, unlock)
KALEVO_OP1(IAudioOutSBuffer, OutSBuffer, setPos)
KALEVO_OP2(IAudioOutSBuffer, OutSBuffer, getPos)

KALEVO_PLUGIN_OBJECT(IAudioOut3DBuffer, kAudioOut3DBuffer, Out3DBuffer)
KALEVO_OP0(IAudioOut3DBuffer, Out3DBuffer, release)
KALEVO_OP1(IAudioOut3DBuffer, Out3DBuffer, create)
KALEVO_OP0(IAudioOut3DBuffer, Out3DBuffer, getHandle)
KALEVO_OP1(IAudioOut3DBuffer, Out3DBuffer, setMode)
KALEVO_OP1(IAudioOut3DBuffer, Out3DBuffer, getMode)
KALEVO_OP3(IAudioOut3DBuffer, Out3DBuffer, setPosition)
KALEVO_OP3(IAudioOut3DBuffer, Out3DBuffer, getPosition)
KALEVO_OP1(IAudioOut3DBuffer, Out3DBuffer, setMaxDistance)
KALEVO_OP1(IAudioOut3DBuffer, Out3DBuffer, getMaxDistance)
KALEVO_OP1(IAudioOut3DBuffer, Out3DBuffer, setMinDistance)
KALEVO_OP1(IAudioOut3DBuffer, Out3DBuffer, getMinDistance)
KALEVO_OP2(IAudioOut3DBuffer, Out3DBuffer, getConeAngles)
KALEVO_OP3(IAudioOut3DBuffer, Out3DBuffer, getConeOrientation)
KALEVO_OP1(IAudioOut3DBuffer, Out3DBuffer, getConeOutsideVolume)
KALEVO_OP2(IAudioOut3DBuffer, Out3DBuffer, setConeAngles)
KALEVO_OP3(IAudioOut3DBuffer, Out3DBuffer, setConeOrientation)
KALEVO_OP1(IAudioOut3DBuffer, Out3DBuffer, setConeOutsideVolume)
KALEVO_OP3(IAudioOut3DBuffer, Out3DBuffer, getVelocity)
KALEVO_OP3(IAudioOut3DBuffer, Out3DBuffer, setVelocity)
