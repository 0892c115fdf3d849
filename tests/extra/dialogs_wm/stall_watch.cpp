/*
 * A single background thread sleeps on a condition variable until the last sign of life is kStall
 * old, then reports the test and its step, signals the desktop's processes and exits the program.
 * Doing arms it and restarts the minute, Alive only restarts the minute, and Idle sends the thread
 * back to a wait without a time limit. The thread starts with the first of these calls, and one
 * mutex guards what it shares with the test's thread.
 */
#include "tests/extra/dialogs_wm/stall_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "tests/extra/dialogs_wm/x_desktop.h"

namespace wmtest {
namespace {

using Clock = std::chrono::steady_clock;

// Far above a step's time: only a thread that stopped altogether stays silent this long.
constexpr auto kStall = std::chrono::seconds(60);

class Watch {
public:
    Watch() : thread_([this] { Run(); }) {}

    ~Watch() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    void Arm(std::string test, std::string what) {
        {
            std::lock_guard lock(mutex_);
            test_ = std::move(test);
            what_ = std::move(what);
            armed_ = true;
            sign_ = Clock::now();
        }
        changed_.notify_all();
    }

    // Needs no notify: a newer sign only moves the deadline back, so Run wakes at the old one,
    // finds time left and waits again.
    void Sign() {
        std::lock_guard lock(mutex_);
        sign_ = Clock::now();
    }

    void Disarm() {
        {
            std::lock_guard lock(mutex_);
            armed_ = false;
        }
        changed_.notify_all();
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            if (!armed_) {
                changed_.wait(lock);
            } else if (Clock::now() - sign_ < kStall) {
                changed_.wait_until(lock, sign_ + kStall);
            } else {
                std::fprintf(stderr,
                             "[  STALLED ] %s: no sign of life from the test's thread for %lld s while: %s\n",
                             test_.c_str(), static_cast<long long>(kStall.count()), what_.c_str());
                std::fflush(stderr);
                // _Exit runs no atexit handlers, so the desktop's processes would outlive the
                // program if they were not signalled here.
                EndDesktopNow();
                std::_Exit(EXIT_FAILURE);
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::string test_;
    std::string what_;
    bool armed_ = false;
    bool stop_ = false;
    Clock::time_point sign_;
    // Declared last, so the mutex, condition and flags are constructed before Run uses them.
    std::thread thread_;
};

Watch& TheWatch() {
    static Watch watch;
    return watch;
}

} // namespace

void Doing(std::string what) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    TheWatch().Arm(test ? std::string(test->test_suite_name()) + "." + test->name() : std::string(),
                   what.empty() ? std::string("a step without a name") : std::move(what));
}

void Alive() {
    TheWatch().Sign();
}

void Idle() {
    TheWatch().Disarm();
}

} // namespace wmtest
