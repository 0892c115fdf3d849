// One OpenGL context per device on a hidden window of its own, and the device lock that decides
// which thread it is current on. Releasing a context makes the driver flush, and a flush per call
// turns every draw into a scene of its own; so the context stays current on the thread that draws
// and moves only when another thread calls the device. It is released when a frame ends (present,
// read-back), when another thread waits for the device, when a thread that does not draw leaves
// the device, and when the holding thread ends.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/d3d/gl/scene_fences.h"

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

    // The device lock, recursive (the standard Lockable requirements). Taking it waits while the
    // context is current on another thread; that thread gives it up when it next leaves the device.
    void lock();
    void unlock();

    // Under the lock: makes the context current on this thread.
    void MakeCurrent();
    // Under the lock: this thread draws, so the context stays current when it leaves the device.
    void KeepOnThisThread();
    // Under the lock: a frame has ended; the context is released when this thread leaves the device.
    void ReleaseOnLeave();
    // Outside the lock: this thread has ended a frame that nobody is shown; a context it kept current
    // for its drawing is released as a present releases it, so another thread that takes the device
    // meanwhile does not wait for this one's next call.
    void LeaveFrame();
    // This thread holds the device lock and the context is current on it: it may call OpenGL. Asked
    // without the lock's mutex, so that ThreadSanitizer sees no order between two threads' calls
    // that the device lock itself does not give.
    bool HeldHere() const;
    // What of HeldHere does not hold, said for the report of a call that fails it.
    std::string WhyNotHeldHere() const;
    // Stands for the driver's state of the context, which ThreadSanitizer cannot see: each OpenGL
    // call writes it (gl/gl.h), so two threads that call the driver without the device lock's order
    // between them are reported as a race of ours, whatever the driver's suppressions hide.
    void NoteDriverCall() { ++driverCalls_; }
    // The fences of the scenes drawn with this context; a release ends the scene begun first.
    SceneFences& Fences() { return fences_; }

private:
    Context() = default;
    // With mutex_ held by the thread the context is current on.
    void ReleaseHere(bool ending = false);
    // The holder that ends while the context is current on it.
    friend struct ThreadHold;
    void ReleaseFromEndingThread();

    struct Native;
    std::unique_ptr<Native> native_;
    ContextInfo info_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Written under mutex_; HeldHere reads them without it.
    std::atomic<std::thread::id> holder_;    // the thread inside the device
    int depth_ = 0;                          // its nesting
    std::atomic<std::thread::id> currentOn_; // the thread the context is current on, inside the device or not
    std::thread::id drawing_;                // the thread that keeps it between calls
    int waiting_ = 0;
    bool releaseOnLeave_ = false;
    unsigned char driverCalls_ = 0;
    SceneFences fences_;
};

// Holds the device lock and the context current on this thread until the end of the scope.
class Scope {
public:
    explicit Scope(Context& context) : context_(context) {
        context_.lock();
        context_.MakeCurrent();
    }
    ~Scope() { context_.unlock(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    Context& context_;
};

// Starts SDL's video once for the process (reference counted by SDL); false when it cannot start.
bool EnsureVideo();

} // namespace plat::d3d::gl

namespace plat::d3d {
using DeviceLock = std::lock_guard<gl::Context>;
} // namespace plat::d3d
