#include "platform/d3d/gl/scene_fences.h"

#include "platform/d3d/gl/gl.h"

namespace plat::d3d::gl {

void SceneFences::HoldSceneEnd() {
    if (held_[next_]) {
        glDeleteSync(static_cast<GLsync>(held_[next_]));
    }
    held_[next_] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    next_ = (next_ + 1) % kHeld;
}

void SceneFences::Release() {
    for (void*& sync : held_) {
        if (sync) {
            glDeleteSync(static_cast<GLsync>(sync));
            sync = nullptr;
        }
    }
}

} // namespace plat::d3d::gl
