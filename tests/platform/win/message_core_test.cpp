// The message core across threads: sends, posts, quit, timers. Message-only windows, no display.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/base/event.h"
#include "platform/base/thread.h"
#include "platform/win/message.h"
#include "tests/platform/win/test_window_fixture.h"

using namespace wintest;

namespace {

// Drives windows whose messages are logged by a Recorder, mostly owned and pumped by the test's
// own thread while a worker sends, posts or arms a timer from outside. PumpUntil reports what
// GetMessage returned, and the Recorder's log shows what reached the window, so comparing the two
// separates sent messages from posted ones. Queue and timers belong to the thread rather than to a
// test, so a message, quit or timer left behind would surface in the next test run on it.
constexpr UINT kPost1 = WM_USER + 1;
constexpr UINT kPost2 = WM_USER + 2;
constexpr UINT kSend = WM_USER + 3;
constexpr UINT kDone = WM_USER + 4;

// Pumps until a message `until` has been dispatched; returns the messages GetMessage returned.
std::vector<UINT> PumpUntil(UINT until) {
    std::vector<UINT> returned;
    MSG m;
    // GetMessage returns zero on WM_QUIT, so a quit ends the loop early and the list then lacks
    // `until`. If neither ever arrives, this blocks.
    while (GetMessage(&m, nullptr, 0, 0)) {
        returned.push_back(m.message);
        DispatchMessage(&m);
        // Compared after the dispatch, so the window has already handled `until` when the caller
        // goes on.
        if (m.message == until)
            break;
    }
    return returned;
}

TEST(MessageCore, CrossThreadSendRunsOnOwnerAndPostsKeepOrder) {
    Recorder rec;
    rec.handler = [](HWND, UINT msg, WPARAM wp, LPARAM, bool* handled) -> LRESULT {
        *handled = msg == kSend;
        return static_cast<LRESULT>(wp * 2);
    };
    HWND hwnd = MakeWindow(&rec);
    ASSERT_TRUE(hwnd);
    LRESULT sendResult = 0;
    plat::Thread worker;
    worker.Start([&] {
        PostMessage(hwnd, kPost1, 1, 0);
        // Blocks the worker until the owner's pump has run the handler, which answers 21 * 2 = 42.
        // kPost2 is therefore not even posted before kSend has been handled.
        sendResult = SendMessage(hwnd, kSend, 21, 0);
        PostMessage(hwnd, kPost2, 2, 0);
        PostMessage(hwnd, kDone, 0, 0);
    });
    std::vector<UINT> returned = PumpUntil(kDone);
    worker.Join();

    EXPECT_EQ(sendResult, 42);
    // The send is handled inside the pump, never returned by GetMessage.
    EXPECT_EQ(returned, (std::vector<UINT>{kPost1, kPost2, kDone}));
    std::vector<UINT> handled = rec.Messages(WM_USER, WM_USER + 10);
    ASSERT_EQ(handled.size(), 4u);
    // Only kSend before kPost2 is certain. kSend may overtake kPost1, since a pump handles waiting
    // sends before it takes posted messages, so that pair is not compared.
    EXPECT_LT(std::find(handled.begin(), handled.end(), kSend) - handled.begin(),
              std::find(handled.begin(), handled.end(), kPost2) - handled.begin());
    for (auto& r : rec.log)
        EXPECT_EQ(r.thread, plat::CurrentThreadId());
    DestroyWindow(hwnd);
}

TEST(MessageCore, PumpHandlesIncomingSendWhileBlockedInGetMessage) {
    Recorder rec;
    rec.handler = [](HWND, UINT msg, WPARAM, LPARAM, bool* handled) -> LRESULT {
        *handled = msg == kSend;
        return 7;
    };
    HWND hwnd = MakeWindow(&rec);
    plat::Event pumping(true);
    std::atomic<LRESULT> result{0};
    plat::Thread worker;
    worker.Start([&] {
        pumping.Wait();
        result = SendMessage(hwnd, kSend, 0, 0);
        PostMessage(hwnd, kDone, 0, 0);
    });
    // The send may arrive before or after GetMessage starts to block. Either way it must be
    // answered inside the call, leaving kDone as the only message returned.
    pumping.Set();
    EXPECT_EQ(PumpUntil(kDone), std::vector<UINT>{kDone});
    worker.Join();
    EXPECT_EQ(result.load(), 7);
    DestroyWindow(hwnd);
}

TEST(MessageCore, SendersWaitingOnEachOtherBothProceed) {
    // The UI thread sends to the worker's window while the worker sends to the UI's window.
    Recorder uiRec, workerRec;
    uiRec.handler = [](HWND, UINT msg, WPARAM, LPARAM, bool* handled) -> LRESULT {
        *handled = msg == kSend;
        return 1;
    };
    HWND ui = MakeWindow(&uiRec);
    std::atomic<HWND> workerWnd{nullptr};
    plat::Event created(true), stop(true);
    std::atomic<LRESULT> workerGot{0};
    plat::Thread worker;
    worker.Start([&] {
        workerRec.handler = [&](HWND, UINT msg, WPARAM, LPARAM, bool* handled) -> LRESULT {
            if (msg != kSend)
                return 0;
            *handled = true;
            // The UI thread is itself blocked in SendMessage at this moment. It has to handle this
            // incoming send while it waits, or both threads would hang.
            workerGot = SendMessage(ui, kSend, 0, 0); // nested send back into the waiting UI thread
            return 2;
        };
        workerWnd = MakeWindow(&workerRec);
        // Set only after workerWnd is stored, so the UI thread never sends to a null handle.
        created.Set();
        MSG m;
        while (!stop.IsSet() && GetMessage(&m, nullptr, 0, 0))
            DispatchMessage(&m);
        // A window can be destroyed only by the thread that created it, so the worker does this
        // itself.
        DestroyWindow(workerWnd);
    });
    created.Wait();
    EXPECT_EQ(SendMessage(workerWnd, kSend, 0, 0), 2);
    EXPECT_EQ(workerGot.load(), 1);
    // Must come before the post. In the other order the worker could take kDone, find stop still
    // unset and block in GetMessage for good.
    stop.Set();
    PostMessage(workerWnd, kDone, 0, 0);
    worker.Join();
    DestroyWindow(ui);
}

TEST(MessageCore, DeadTargetsFailCleanly) {
    std::atomic<HWND> orphan{nullptr};
    plat::Thread worker;
    Recorder rec;
    worker.Start([&] { orphan = MakeWindow(&rec); });
    worker.Join(); // the thread ends with its window
    EXPECT_FALSE(IsWindow(orphan));
    EXPECT_EQ(SendMessage(orphan, kSend, 0, 0), 0);
    EXPECT_FALSE(PostMessage(orphan, kPost1, 0, 0));

    Recorder mine;
    HWND hwnd = MakeWindow(&mine);
    PostMessage(hwnd, kPost1, 0, 0);
    DestroyWindow(hwnd);
    EXPECT_FALSE(PostMessage(hwnd, kPost1, 0, 0));
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) << "posts to a destroyed window are dropped";
}

TEST(MessageCore, QuitEndsGetMessageAfterEarlierPosts) {
    // A null window posts to the calling thread's own queue, so this test needs no window.
    PostMessage(nullptr, kPost1, 0, 0);
    PostQuitMessage(3);
    MSG m;
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, kPost1);
    // Quit is reported only once the posted messages are used up, and it is reported once: the
    // peek below finds nothing more.
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST(MessageCore, PeekFiltersAndNoRemoveLeavesMessage) {
    Recorder rec;
    HWND a = MakeWindow(&rec);
    HWND b = MakeWindow(&rec);
    PostMessage(a, kPost1, 0, 0);
    PostMessage(b, kPost2, 0, 0);
    MSG m;
    // The window filter passes over kPost1, which is older but belongs to the other window. The
    // next peek finds kPost2 again by its message range, which shows that this one left it queued.
    ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, kPost2);
    ASSERT_TRUE(PeekMessage(&m, nullptr, kPost2, kPost2, PM_REMOVE));
    EXPECT_EQ(m.hwnd, b);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, kPost1);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    DestroyWindow(a);
    DestroyWindow(b);
}

// Waits (handling sends) until a WM_TIMER is ready, without taking anything from the queue.
void WaitForDueTimer(HWND hwnd) {
    MSG m;
    // While posts are pending the inner peek succeeds and the loop simply polls again. WaitMessage
    // is reached only with nothing queued, when there is something to wait for.
    while (!PeekMessage(&m, hwnd, WM_TIMER, WM_TIMER, PM_NOREMOVE))
        if (!PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE))
            WaitMessage();
}

TEST(MessageCore, TimerArrivesOnlyWhenQueueIsIdle) {
    Recorder rec;
    HWND hwnd = MakeWindow(&rec);
    ASSERT_EQ(SetTimer(hwnd, 5, 10, nullptr), 5u);
    PostMessage(hwnd, kPost1, 0, 0);
    PostMessage(hwnd, kPost2, 0, 0);
    // The timer has to be due before the queue is read. Otherwise the posts would come first
    // merely because the period had not run out.
    WaitForDueTimer(hwnd);
    MSG m;
    std::vector<UINT> order;
    for (int i = 0; i < 3 && GetMessage(&m, nullptr, 0, 0); ++i)
        order.push_back(m.message);
    EXPECT_EQ(order, (std::vector<UINT>{kPost1, kPost2, WM_TIMER}));
    EXPECT_EQ(m.wParam, 5u);
    // Taking it re-arms the period: nothing more is due at once.
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
    KillTimer(hwnd, 5);
    DestroyWindow(hwnd);
}

TEST(MessageCore, SetTimerReplacesSameIdAndKillTimerStopsIt) {
    Recorder rec;
    HWND hwnd = MakeWindow(&rec);
    SetTimer(hwnd, 7, 3600000, nullptr);
    SetTimer(hwnd, 7, 10, nullptr); // replaces the hour-long one
    SetTimer(hwnd, 8, 10, nullptr);
    // Killed before anything is pumped, so the WM_TIMER awaited below can only come from id 7.
    EXPECT_TRUE(KillTimer(hwnd, 8));
    EXPECT_FALSE(KillTimer(hwnd, 8));
    MSG m;
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_TRUE(KillTimer(hwnd, 7));
    EXPECT_FALSE(KillTimer(hwnd, 7)) << "one timer per id";
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    DestroyWindow(hwnd);
    EXPECT_FALSE(SetTimer(hwnd, 1, 10, nullptr));
}

TEST(MessageCore, TimerArmedFromAnotherThreadFiresOnOwner) {
    Recorder rec;
    HWND hwnd = MakeWindow(&rec);
    plat::Thread worker;
    // The timer belongs to the window's thread, not to the one that set it, so it still fires
    // after the worker has ended.
    worker.Start([&] { SetTimer(hwnd, 9, 10, nullptr); });
    worker.Join();
    MSG m;
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.hwnd, hwnd);
    EXPECT_EQ(m.wParam, 9u);
    DispatchMessage(&m);
    EXPECT_EQ(rec.Messages(WM_TIMER, WM_TIMER).size(), 1u);
    KillTimer(hwnd, 9);
    DestroyWindow(hwnd);
}

std::atomic<int> g_procCalls{0};
void CountingTimerProc(HWND, UINT, UINT_PTR, DWORD) {
    ++g_procCalls;
}

TEST(MessageCore, ThreadTimerCallsItsProcedureAndForgedTimersAreIgnored) {
    g_procCalls = 0;
    // With no window the id passed in is ignored and a new one is returned, which KillTimer needs
    // later.
    UINT_PTR id = SetTimer(nullptr, 0, 10, CountingTimerProc);
    ASSERT_NE(id, 0u);
    MSG m;
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.hwnd, nullptr);
    DispatchMessage(&m);
    EXPECT_EQ(g_procCalls.load(), 1);
    // `m` still holds the old WM_TIMER with the procedure's address, so dispatching it again
    // replays a timer that no longer exists. The count has to stay at 1.
    KillTimer(nullptr, id);
    DispatchMessage(&m); // the timer is gone: its procedure is no longer trusted
    EXPECT_EQ(g_procCalls.load(), 1);
}

TEST(MessageCore, CreationFailsWhenCreateAnswersMinusOne) {
    Recorder rec;
    rec.handler = [](HWND, UINT msg, WPARAM, LPARAM, bool* handled) -> LRESULT {
        *handled = msg == WM_CREATE;
        return -1;
    };
    EXPECT_EQ(MakeWindow(&rec), nullptr);
    std::vector<UINT> seen = rec.Messages();
    // WM_NCDESTROY shows that the half-made window was torn down before creation returned null, so
    // cleanup tied to that message still runs.
    EXPECT_NE(std::find(seen.begin(), seen.end(), WM_NCDESTROY), seen.end());
}

TEST(MessageCore, WindowSlotsHoldPointers) {
    Recorder rec;
    HWND hwnd = MakeWindow(&rec);
    static const char kMarker[] = "UI10";
    LONG_PTR old = SetWindowLongPtr(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(kMarker));
    EXPECT_EQ(old, reinterpret_cast<LONG_PTR>(&rec));
    EXPECT_EQ(GetWindowLongPtr(hwnd, GWL_USERDATA), reinterpret_cast<LONG_PTR>(kMarker));
    // The slot held the Recorder's address at the start, so it is put back before DestroyWindow
    // sends the window its last messages.
    SetWindowLongPtr(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&rec));
    DestroyWindow(hwnd);
    EXPECT_EQ(GetWindowLongPtr(hwnd, GWL_USERDATA), 0);
}

} // namespace
