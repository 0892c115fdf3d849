#include "platform/d3d/gl/scene_fences.h"

#include "platform/d3d/gl/gl.h"

#include <cstdint>

namespace plat::d3d::gl {

// The calls here are not the checked ones of gl.h: they also run while a thread gives the context
// up or ends, when the device lock no longer counts as held, but always with the context current.

void SceneFences::HoldIfDrawn() {
    if (drawn_) {
        HoldSceneEnd();
    }
}

void SceneFences::HoldSceneEnd() {
    drawn_ = false;
    if (count_ == kHeld) {
        // The newest fence seen done frees every older one; none seen done, the drawing thread waits
        // for the second oldest (scenes end in order), which frees the oldest.
        std::size_t done = 0;
        for (std::size_t i = count_ - 1; i >= 1 && done == 0; --i) {
            if (ProbeDone(i, false)) {
                done = i;
            }
        }
        if (done == 0) {
            ProbeDone(1, true);
            done = 1;
        }
        LetGoBefore(done);
    }
    // Both end the same scene: the first call ends it, the second finds nothing new to end.
    Held& h = held_[count_++];
    h.sync = (glFenceSync)(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    h.probe = (glFenceSync)(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

bool SceneFences::ProbeDone(std::size_t at, bool wait) {
    auto probe = static_cast<GLsync>(held_[at].probe);
    if (!probe) {
        return false;
    }
    const GLenum result =
        (glClientWaitSync)(probe, wait ? GL_SYNC_FLUSH_COMMANDS_BIT : 0, wait ? UINT64_MAX : 0);
    return result == GL_ALREADY_SIGNALED || result == GL_CONDITION_SATISFIED;
}

void SceneFences::LetGoBefore(std::size_t at) {
    for (std::size_t i = 0; i < at; ++i) {
        if (held_[i].sync) {
            (glDeleteSync)(static_cast<GLsync>(held_[i].sync));
        }
        if (held_[i].probe) {
            (glDeleteSync)(static_cast<GLsync>(held_[i].probe));
        }
    }
    for (std::size_t i = at; i < count_; ++i) {
        held_[i - at] = held_[i];
    }
    for (std::size_t i = count_ - at; i < count_; ++i) {
        held_[i] = Held{};
    }
    count_ -= at;
}

void SceneFences::Release() {
    HoldIfDrawn();
    if (count_ == 0) {
        return;
    }
    // The newest done frees the older ones. Its own sync is not its fence's last reference: its scene
    // keeps one until the context goes, and the driver waits under the fence's lock before that.
    ProbeDone(count_ - 1, true);
    LetGoBefore(count_);
}

} // namespace plat::d3d::gl
