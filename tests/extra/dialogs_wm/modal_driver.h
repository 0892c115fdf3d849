// Plays a user's steps inside a modal dialog's own message loop: a thread timer ticks there, each step
// acts once its condition holds (what the user waits to see), and a watch looks at every tick. A step
// that waits in vain past its time, or a dialog that does not end after the last step, ends every
// modal loop of the thread (dialogs and message boxes, whichever has the activation), so a test fails
// with the step's name instead of hanging.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win/test_hooks.h"
#include "platform/win/window.h"

namespace wmtest {

// Generous: the X server, the window manager and the sanitised program share a busy machine.
constexpr DWORD kStepTimeoutMs = 20000;

struct Step {
    std::string what;
    std::function<bool()> ready;
    std::function<void()> act;
    // How long the step may wait for its condition; after the last step, how long the dialog has to end.
    DWORD timeoutMs = kStepTimeoutMs;
};

class ModalDriver {
public:
    ModalDriver(std::vector<Step> steps, std::function<void()> watch);
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    // Once the dialog returned: no more ticks, and the request to quit with which the driver ended the
    // dialogs is taken back from the thread's queue.
    void Stop();

    // Empty when every step ran; else the step that waited in vain or that the dialog ended before.
    std::string Failure() const;

private:
    static void Tick(HWND, UINT, UINT_PTR, DWORD);
    void OnTick();
    void Fail(std::string why);

    std::vector<Step> steps_;
    std::function<void()> watch_;
    std::size_t next_ = 0;
    DWORD stepStart_ = 0;
    std::string failure_;
    // The steps answer the boxes that come up: those wait for them.
    plat::win::AnsweringBoxes answering_;
    UINT_PTR timer_ = 0;
};

// Pumps the calling thread's messages until `ready` holds; false when it did not within the time.
bool WaitUntil(const std::function<bool()>& ready);

} // namespace wmtest
