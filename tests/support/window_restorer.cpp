// Linked into every test program that links the window layer: the windows, the focus and the active
// window a test starts with are the ones the next test finds. A window a test leaves alive keeps its
// procedure, which may point into the test's stack or fixture; a later activation or broadcast then
// calls into what is gone. Such a test fails, naming each window it left (class and title), and the
// window is destroyed, with the focus and the active window put back. The test's fixture and locals
// are gone by then, so a window is destroyed with the default procedure unless it runs one of the
// layer's own controls (which free their state on the way).
//
// Windows are told apart by handle: handles are serial and never reused, so a window is the test's
// own exactly when its handle was not alive when the test started. A window that lives for the whole
// process by design (made once on first use) is therefore alive before every test but the one that
// happens to make it; the layer makes none today, and a window made in a suite's own set-up is
// checked at the end of the suite instead.
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/base/thread.h"
#include "platform/win/focus.h"
#include "platform/win/internal/control_base.h"
#include "platform/win/internal/window_object.h"
#include "platform/win/message.h"
#include "platform/win/window.h"
#include "platform/win/window_tree.h"
#include "tests/support/state_restorer.h"

namespace {

struct Snapshot {
    std::set<HWND> windows;
    HWND focus = nullptr;
    HWND active = nullptr;
};

Snapshot Take() {
    Snapshot s;
    for (const win::WindowPtr& w : win::AllWindowRecords()) {
        s.windows.insert(w->handle);
    }
    s.focus = GetFocus();
    s.active = GetActiveWindow();
    return s;
}

// From the record: asking the window would run its procedure, which may belong to what is gone.
std::string Describe(const win::WindowPtr& w, const std::set<HWND>& before) {
    std::string out;
    {
        std::lock_guard lock(win::TreeMutex());
        out = "  class \"" + (w->cls ? w->cls->name : std::string()) + "\", title \"" + w->text + "\"";
    }
    if (w->messageOnly) {
        out += ", message-only";
    }
    if (w->style & WS_CHILD) {
        out += ", a child of a window older than the test";
    } else if (HWND owner = GetParent(w->handle); owner && before.count(owner)) {
        out += ", owned by a window older than the test";
    }
    if (w->thread != plat::CurrentThreadId()) {
        out += ", of another thread that is still running (not destroyed)";
    }
    return out + "\n";
}

bool RunsALayerControl(const win::WindowPtr& w) {
    const WNDPROC proc = w->proc.load();
    for (WNDPROC control : {win::ButtonProc, win::StaticProc, win::EditProc, win::FloatEditProc,
                            win::ListBoxProc, win::ComboBoxProc, win::ComboListProc, win::ProgressProc}) {
        if (proc == control) {
            return true;
        }
    }
    return false;
}

// Fails for the windows made since `then` and destroys them (those of this thread: only the owner may),
// then gives the focus and the active window back.
void Check(const Snapshot& then, const std::string& who) {
    std::vector<win::WindowPtr> left;
    std::set<HWND> leftHandles;
    for (const win::WindowPtr& w : win::AllWindowRecords()) {
        if (!then.windows.count(w->handle)) {
            left.push_back(w);
            leftHandles.insert(w->handle);
        }
    }
    // A window goes with its parent, so only the outermost of those left are named and destroyed.
    std::vector<win::WindowPtr> outermost;
    for (const win::WindowPtr& w : left) {
        HWND parent = (w->style & WS_CHILD) ? GetParent(w->handle) : nullptr;
        if (!parent || !leftHandles.count(parent)) {
            outermost.push_back(w);
        }
    }
    if (!outermost.empty()) {
        std::string names;
        for (const win::WindowPtr& w : outermost) {
            names += Describe(w, then.windows);
        }
        ADD_FAILURE() << who << " left windows alive (destroyed now):\n" << names;
        for (const win::WindowPtr& w : left) {
            if (w->thread == plat::CurrentThreadId() && !RunsALayerControl(w)) {
                SetWindowLongPtr(w->handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProc));
            }
        }
        bool destroyed = false;
        for (auto it = outermost.rbegin(); it != outermost.rend(); ++it) {
            if ((*it)->thread == plat::CurrentThreadId() && IsWindow((*it)->handle)) {
                destroyed = DestroyWindow((*it)->handle) || destroyed;
            }
        }
        // A main window destroyed here posts the quit that ends its loop; no loop runs for it now,
        // and a quit left waiting would end the next modal loop of the program at once.
        MSG msg;
        while (destroyed && PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    if (then.active != GetActiveWindow() && IsWindow(then.active)) {
        SetActiveWindow(then.active);
    }
    if (then.focus != GetFocus() && (!then.focus || IsWindow(then.focus))) {
        SetFocus(then.focus);
    }
}

const bool kRegistered = testsupport::StateRestorer<Snapshot, Take, Check>::Register();

} // namespace
