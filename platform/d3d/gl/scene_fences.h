// Keeps the driver's fences of the device's last scenes alive a while, under the device's context.
//
// The software rasterizer of Mesa 22 (Debian 12's llvmpipe) frees a scene's fence as soon as the
// drawing thread, looking without a lock, sees it signalled, while the rasterizer thread that
// signalled it may still be inside its signal, about to wake waiters and unlock the fence's mutex: it
// then writes into freed memory (the mutex's lock word, 8 bytes into a 108-byte block) and the C
// library later finds its lists corrupt, in a free() or malloc() far from here. A busy machine, where
// that thread is preempted inside its signal, meets it once in some hundreds of starts. A sync object
// holds a reference to the fence of the scene it ends, so a scene whose end is held here is freed
// only when the sync object goes, scenes later, long after its signal. The device holds one at each
// end of a scene it causes: before it changes the target it draws into, and before a read-back.
#pragma once

#include <array>
#include <cstddef>

namespace plat::d3d::gl {

class SceneFences {
public:
    SceneFences() = default;
    SceneFences(const SceneFences&) = delete;
    SceneFences& operator=(const SceneFences&) = delete;

    // Under the context: ends the scene drawn so far and holds its fence, letting go of the oldest.
    void HoldSceneEnd();
    // Under the context, before it goes.
    void Release();

private:
    // More than the rasterizer's scenes in flight: the oldest one let go was signalled long before.
    static constexpr std::size_t kHeld = 16;
    std::array<void*, kHeld> held_{};
    std::size_t next_ = 0;
};

} // namespace plat::d3d::gl
