// One OpenGL context per device on a hidden window of its own, made current on the calling thread
// for the length of a call and released afterwards, so that calls from several threads can take
// turns under the device's lock.
#pragma once

#include "platform/base/critical_section.h"

#include <memory>

namespace plat::d3d::gl {

struct ContextInfo {
    int maxTextureSize = 0;
    bool smoothLines = true;
};

class Context {
public:
    // Null when SDL's video or an OpenGL 3.3 core context is not available.
    static std::unique_ptr<Context> Create();
    ~Context();

    const ContextInfo& Info() const { return info_; }

    // The device lock; Enter takes it and makes the context current, Leave undoes both.
    plat::CriticalSection& Lock() { return lock_; }
    void Enter();
    void Leave();

private:
    Context() = default;
    struct Native;
    std::unique_ptr<Native> native_;
    ContextInfo info_;
    plat::CriticalSection lock_;
    int depth_ = 0;
};

// Holds the context current on this thread until the end of the scope.
class Scope {
public:
    explicit Scope(Context& context) : context_(context) { context_.Enter(); }
    ~Scope() { context_.Leave(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    Context& context_;
};

// Starts SDL's video once for the process (reference counted by SDL); false when it cannot start.
bool EnsureVideo();

} // namespace plat::d3d::gl
