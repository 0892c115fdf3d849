// Keeps the driver's fence of every scene the device ends alive until the driver is done with it.
//
// The software rasterizer of Mesa 22 (Debian 12's llvmpipe) ends a scene with a fence: a block of 112
// bytes (120 as the C library hands it out) with its mutex 8 bytes in and its condition variable 48
// bytes in. Each rasterizer thread, done with the scene, locks that mutex, counts itself, wakes the
// waiters and unlocks it. The drawing thread looks at the count without the lock: once it reads the
// scene done, the driver recycles the scene and drops the scene's reference to the fence, and drops
// its own "last queued" reference when it queues the next scene. When those were the last
// references, the block is freed while a rasterizer thread may still be between its wake-up and its
// unlock, which then writes into freed memory; the C library later finds its lists corrupt, far from
// here. A busy machine, where that thread is preempted there, meets it once in some hundreds of
// starts, and a preset change with its cross-fade far more often than a start.
//
// A sync object holds a reference to the fence of the scene it ends, so a fence held here is freed
// only when its sync goes. A sync goes only once the driver is known to be done with its fence:
// the rasterizer threads meet at a barrier after each scene, so a later scene seen done means every
// thread has left the earlier fence's unlock; a wait that blocks takes the fence's lock, which the
// signaller gives up only after its unlock. (A sync seen done drops its own reference there and
// then, so the device looks only at a second sync of the same fence, never at the one that holds.)
//
// The driver also ends a scene on its own, and such a scene's fence has no sync: before a draw that
// samples a texture an unfinished scene draws into, before an upload into a resource a scene uses,
// and when the context is released with a scene begun. The device ends the scene itself before each
// of those (HoldIfDrawn), so the driver finds nothing to end. The one route left is a scene so full
// inside one draw that the driver starts another: the soak's fence probe (bench/soak/fence_probe.c)
// counted no free inside a signal in 200 frames of every built-in preset at 1280 x 720.
#pragma once

#include <array>
#include <cstddef>

namespace plat::d3d::gl {

class SceneFences {
public:
    SceneFences() = default;
    SceneFences(const SceneFences&) = delete;
    SceneFences& operator=(const SceneFences&) = delete;

    // A draw or clear went into the scene being built.
    void NoteDrawn() { drawn_ = true; }
    // Under the context, before any call that would make the driver end the scene on its own: ends
    // the scene drawn since the last end, if any, and holds its fence.
    void HoldIfDrawn();
    // Under the context, before it goes: ends the scene, waits until the driver is done with every
    // fence held, and lets them go.
    void Release();

private:
    struct Held {
        void* sync = nullptr;  // holds the fence
        void* probe = nullptr; // looked at: it drops its reference once it sees the fence done
    };
    void HoldSceneEnd();
    bool ProbeDone(std::size_t at, bool wait);
    void LetGoBefore(std::size_t at);

    // Scenes the rasterizer may be behind before the drawing thread waits for it.
    static constexpr std::size_t kHeld = 16;
    std::array<Held, kHeld> held_{};
    std::size_t count_ = 0; // held_[0] is the oldest
    bool drawn_ = false;
};

} // namespace plat::d3d::gl
