#include "tests/extra/dialogs_wm/modal_driver.h"

#include <chrono>
#include <thread>

#include "platform/base/clock.h"
#include "platform/win/message.h"
#include "platform/win/test_hooks.h"

namespace wmtest {
namespace {

// Generous: the X server, the window manager and the sanitised program share a busy machine.
constexpr DWORD kStepTimeoutMs = 20000;
constexpr UINT kTickMs = 10;

ModalDriver* g_current = nullptr;

} // namespace

ModalDriver::ModalDriver(std::vector<Step> steps, std::function<void()> watch, std::function<void()> close)
    : steps_(std::move(steps)), watch_(std::move(watch)), close_(std::move(close)) {
    g_current = this;
    stepStart_ = plat::TickCount();
    timer_ = SetTimer(nullptr, 0, kTickMs, &ModalDriver::Tick);
}

ModalDriver::~ModalDriver() {
    KillTimer(nullptr, timer_);
    g_current = nullptr;
}

std::string ModalDriver::Failure() const {
    if (!failure_.empty() || next_ == steps_.size())
        return failure_;
    return "the dialog ended before: " + steps_[next_].what;
}

void ModalDriver::Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (g_current)
        g_current->OnTick();
}

void ModalDriver::OnTick() {
    if (!failure_.empty()) {
        close_();
        return;
    }
    if (watch_)
        watch_();
    if (next_ >= steps_.size())
        return;
    Step& step = steps_[next_];
    if (!step.ready || step.ready()) {
        ++next_;
        stepStart_ = plat::TickCount();
        if (step.act)
            step.act();
    } else if (plat::TickCount() - stepStart_ > kStepTimeoutMs) {
        failure_ = "waited in vain: " + step.what;
        close_();
    }
}

bool WaitUntil(const std::function<bool()>& ready) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepTimeoutMs);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        plat::win::PumpPending();
        // X events reach the display back end on their own time: look again shortly.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace wmtest
