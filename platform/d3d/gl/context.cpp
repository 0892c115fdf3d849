#include "platform/d3d/gl/context.h"

#include "platform/base/debug.h"
#include "platform/d3d/gl/gl.h"

#include <SDL.h>

#include <mutex>

namespace plat::d3d::gl {

struct Context::Native {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

bool EnsureVideo() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!ok) {
            plat::DebugOut("d3d: no video: %s\n", SDL_GetError());
        }
    });
    return ok;
}

std::unique_ptr<Context> Context::Create() {
    if (!EnsureVideo()) {
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    std::unique_ptr<Context> context(new Context);
    context->native_ = std::make_unique<Native>();
    Native& n = *context->native_;
    n.window = SDL_CreateWindow("d3d", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!n.window) {
        plat::DebugOut("d3d: no GL window: %s\n", SDL_GetError());
        return nullptr;
    }
    n.context = SDL_GL_CreateContext(n.window);
    if (!n.context) {
        plat::DebugOut("d3d: no GL context: %s\n", SDL_GetError());
        return nullptr;
    }
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    context->info_.maxTextureSize = size;
    SDL_GL_MakeCurrent(n.window, nullptr);
    return context;
}

Context::~Context() {
    if (native_) {
        if (native_->context) {
            SDL_GL_DeleteContext(native_->context);
        }
        if (native_->window) {
            SDL_DestroyWindow(native_->window);
        }
    }
}

void Context::Enter() {
    lock_.Enter();
    if (depth_++ == 0) {
        SDL_GL_MakeCurrent(native_->window, native_->context);
    }
}

void Context::Leave() {
    if (--depth_ == 0) {
        // Released on every exit: another thread may be next, and a context can be current on
        // one thread only.
        SDL_GL_MakeCurrent(native_->window, nullptr);
    }
    lock_.Leave();
}

} // namespace plat::d3d::gl

// The video library and the OpenGL driver keep allocations for the life of the process; they are
// not ours to free, and every program that draws through this layer would otherwise report them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libGLX_mesa\nleak:libEGL_mesa\nleak:swrast_dri\nleak:libLLVM\nleak:libgallium\nleak:"
           "libSDL2\n"
           "leak:libglapi\nleak:libdrm\nleak:libX11\n";
}
