#include "platform/d3d/gl/context.h"

#include "platform/base/debug.h"
#include "platform/d3d/gl/gl.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace plat::d3d::gl {

namespace {

// The layer's context current on this thread, if any: a thread has one current context at a
// time, so making another device's context current here takes it from that device.
thread_local Context* currentHere = nullptr;

} // namespace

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
    // Current here since its creation, before any thread holds it: not a checked call.
    (glGetIntegerv)(GL_MAX_TEXTURE_SIZE, &size);
    context->info_.maxTextureSize = size;
    SDL_GL_MakeCurrent(n.window, nullptr);
    return context;
}

Context::~Context() {
    if (currentHere == this) {
        ReleaseHere();
    }
    if (native_) {
        if (native_->context) {
            SDL_GL_DeleteContext(native_->context);
        }
        if (native_->window) {
            SDL_DestroyWindow(native_->window);
        }
    }
}

// Gives the context back when a thread ends while it is current there, so that other threads can go
// on. A thread_local's destructor runs while the thread's OpenGL and SDL records still stand, before
// the thread-specific data of the libraries is torn down (as a pthread key's destructor would run,
// in an order nobody sets): released later, the driver's record kept the context current on the
// ended thread, and every other thread's MakeCurrent of it failed from then on.
struct ThreadHold {
    Context* context = nullptr;
    ~ThreadHold() {
        if (context) {
            context->ReleaseFromEndingThread();
        }
    }
};

namespace {
thread_local ThreadHold threadHold;
} // namespace

void Context::lock() {
    auto me = std::this_thread::get_id();
    std::unique_lock<std::mutex> guard(mutex_);
    if (holder_ == me) {
        ++depth_;
        return;
    }
    auto free = [&] { return depth_ == 0 && (currentOn_ == std::thread::id() || currentOn_ == me); };
    if (!free()) {
        ++waiting_;
        // The thread holding the context gives it up at its next call to the device. One that
        // drew and then waits on this thread without presenting never does: say so once.
        if (!changed_.wait_for(guard, std::chrono::seconds(2), free)) {
            plat::DebugOut("d3d: waiting for the thread that drew last to present or call the device\n");
            changed_.wait(guard, free);
        }
        --waiting_;
    }
    holder_ = me;
    depth_ = 1;
}

void Context::unlock() {
    std::unique_lock<std::mutex> guard(mutex_);
    if (--depth_ > 0) {
        return;
    }
    auto me = std::this_thread::get_id();
    holder_ = std::thread::id();
    if (currentOn_ == me && (drawing_ != me || waiting_ > 0 || releaseOnLeave_)) {
        ReleaseHere();
    }
    releaseOnLeave_ = false;
    guard.unlock();
    changed_.notify_all();
}

void Context::MakeCurrent() {
    auto me = std::this_thread::get_id();
    if (currentHere != this) {
        // A thread has one current context: the one it held before is now released.
        if (currentHere) {
            Context* other = currentHere;
            // Made current here, this context ends the other's scene: the other ends it first.
            if (SDL_GL_GetCurrentContext() == other->native_->context) {
                other->fences_.HoldIfDrawn();
            }
            {
                std::lock_guard<std::mutex> guard(other->mutex_);
                other->currentOn_ = std::thread::id();
            }
            other->changed_.notify_all();
            currentHere = nullptr;
        }
    } else if (SDL_GL_GetCurrentContext() == native_->context) {
        return;
    }
    // Code outside the layer may have made its own context current here since.
    if (SDL_GL_MakeCurrent(native_->window, native_->context) != 0) {
        // The calls until the device is left reach no context: nothing is drawn, nothing is harmed.
        plat::DebugOut("d3d: the context cannot be made current here: %s\n", SDL_GetError());
        return;
    }
    currentHere = this;
    threadHold.context = this;
    std::lock_guard<std::mutex> guard(mutex_);
    currentOn_ = me;
}

bool Context::HeldHere() const {
    const auto me = std::this_thread::get_id();
    return holder_.load(std::memory_order_relaxed) == me &&
           currentOn_.load(std::memory_order_relaxed) == me && SDL_GL_GetCurrentContext() == native_->context;
}

#if KALEVO_GL_THREAD_CHECKS
void CheckCallingThread(const char* call) {
    Context* context = currentHere;
    if (context) {
        context->NoteDriverCall();
        if (context->HeldHere()) {
            return;
        }
    }
    std::fprintf(stderr, "d3d: %s called on a thread that does not hold the device's context (%s)\n", call,
                 context ? context->WhyNotHeldHere().c_str() : "no device's context is current here");
    std::abort();
}
#endif

std::string Context::WhyNotHeldHere() const {
    const auto me = std::this_thread::get_id();
    std::string why;
    if (holder_.load(std::memory_order_relaxed) != me) {
        why = "the device lock is not taken here";
    }
    if (currentOn_.load(std::memory_order_relaxed) != me) {
        why += why.empty() ? "" : "; ";
        why += "the device counts its context current on another thread or none";
    }
    if (SDL_GL_GetCurrentContext() != native_->context) {
        why += why.empty() ? "" : "; ";
        why += "OpenGL has another context current here";
    }
    return why;
}

void Context::KeepOnThisThread() {
    std::lock_guard<std::mutex> guard(mutex_);
    drawing_ = std::this_thread::get_id();
}

void Context::ReleaseOnLeave() {
    std::lock_guard<std::mutex> guard(mutex_);
    releaseOnLeave_ = true;
}

void Context::LeaveFrame() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (holder_ != std::thread::id() || currentOn_ != std::this_thread::get_id()) {
            return;
        }
        ReleaseHere();
    }
    changed_.notify_all();
}

void Context::ReleaseHere(bool ending) {
    // An ending thread's own record of its current context may already be gone.
    const bool currentInRecord = SDL_GL_GetCurrentContext() == native_->context;
    if (currentInRecord) {
        // The release flushes a scene begun: it ends here, held, rather than in the driver.
        fences_.HoldIfDrawn();
    }
    if (ending || currentInRecord) {
        SDL_GL_MakeCurrent(native_->window, nullptr);
    }
    currentOn_ = std::thread::id();
    if (currentHere == this) {
        currentHere = nullptr;
        threadHold.context = nullptr;
    }
}

void Context::ReleaseFromEndingThread() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        ReleaseHere(true);
        if (drawing_ == std::this_thread::get_id()) {
            drawing_ = std::thread::id();
        }
    }
    changed_.notify_all();
}

} // namespace plat::d3d::gl
