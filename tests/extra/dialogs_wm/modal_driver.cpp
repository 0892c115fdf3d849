#include "tests/extra/dialogs_wm/modal_driver.h"

#include <chrono>
#include <thread>

#include "platform/base/clock.h"
#include "platform/win/message.h"
#include "platform/win/test_hooks.h"
#include "tests/extra/dialogs_wm/stall_watch.h"

namespace wmtest {
namespace {

constexpr UINT kTickMs = 10;

ModalDriver* g_current = nullptr;

} // namespace

ModalDriver::ModalDriver(std::vector<Step> steps, std::function<void()> watch)
    : steps_(std::move(steps)), watch_(std::move(watch)) {
    g_current = this;
    stepStart_ = plat::TickCount();
    timer_ = SetTimer(nullptr, 0, kTickMs, &ModalDriver::Tick);
    Doing(steps_.empty() ? std::string("the dialog ends") : steps_.front().what);
}

ModalDriver::~ModalDriver() {
    Stop();
}

void ModalDriver::Stop() {
    if (g_current != this)
        return;
    KillTimer(nullptr, timer_);
    g_current = nullptr;
    if (!failure_.empty()) {
        MSG quit;
        PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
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

// Quitting ends the innermost modal loop, which hands the request on to the loop outside it: every
// dialog and message box the test opened ends, whatever has the activation and whatever a close
// request would answer. Asked again at every tick until the dialog returned.
void ModalDriver::Fail(std::string why) {
    if (failure_.empty())
        failure_ = std::move(why);
    PostQuitMessage(0);
}

void ModalDriver::OnTick() {
    if (!failure_.empty()) {
        Fail({});
        return;
    }
    Alive();
    if (watch_)
        watch_();
    const DWORD waited = plat::TickCount() - stepStart_;
    if (next_ >= steps_.size()) {
        if (steps_.empty() ? waited > kStepTimeoutMs : waited > steps_.back().timeoutMs) {
            const std::string last = steps_.empty() ? std::string() : steps_.back().what;
            Fail("the dialog did not end after the last step" + (last.empty() ? "" : ": " + last));
        }
        return;
    }
    Step& step = steps_[next_];
    if (!step.ready || step.ready()) {
        ++next_;
        stepStart_ = plat::TickCount();
        Doing(next_ < steps_.size() ? steps_[next_].what : std::string("the dialog ends"));
        if (step.act)
            step.act();
    } else if (waited > step.timeoutMs) {
        Fail("waited in vain: " + step.what);
    }
}

bool WaitUntil(const std::function<bool()>& ready) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepTimeoutMs);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        Alive();
        plat::win::PumpPending();
        // X events reach the display back end on their own time: look again shortly.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace wmtest
