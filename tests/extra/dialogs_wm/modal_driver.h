// Plays a user's steps inside a modal dialog's own message loop: a thread timer ticks there, each step
// acts once its condition holds (what the user waits to see), and a watch looks at every tick. A step
// that waits in vain past its time ends the dialog, so a test fails instead of hanging.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/win/window.h"

namespace wmtest {

struct Step {
    std::string what;
    std::function<bool()> ready;
    std::function<void()> act;
};

class ModalDriver {
public:
    // `close` ends whatever dialog is open when a step waited in vain (called at every tick from then).
    ModalDriver(std::vector<Step> steps, std::function<void()> watch, std::function<void()> close);
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    // Empty when every step ran; else the step that waited in vain or that the dialog ended before.
    std::string Failure() const;

private:
    static void Tick(HWND, UINT, UINT_PTR, DWORD);
    void OnTick();

    std::vector<Step> steps_;
    std::function<void()> watch_;
    std::function<void()> close_;
    std::size_t next_ = 0;
    DWORD stepStart_ = 0;
    std::string failure_;
    UINT_PTR timer_ = 0;
};

// Pumps the calling thread's messages until `ready` holds; false when it did not within the time.
bool WaitUntil(const std::function<bool()>& ready);

} // namespace wmtest
