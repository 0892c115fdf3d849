// Handle registry: serial handles mapped to window records.
#include <map>

#include "platform/win/internal/window_object.h"

namespace win {
namespace {

struct Registry {
    std::map<std::uintptr_t, WindowPtr> windows; // ordered by handle, i.e. creation order
    std::uintptr_t next = 0x10000;
};

Registry& Reg() {
    static auto* registry = new Registry; // outlives every thread's exit handlers
    return *registry;
}

} // namespace

// Recursive because functions that hold it call others that lock it again, as Unlink does with
// FindWindowRecord.
std::recursive_mutex& TreeMutex() {
    static auto* mutex = new std::recursive_mutex;
    return *mutex;
}

// The returned pointer shares ownership, so the record stays usable after the window is
// unregistered. Null finds nothing.
WindowPtr FindWindowRecord(HWND hwnd) {
    std::lock_guard lock(TreeMutex());
    auto it = Reg().windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
    return it == Reg().windows.end() ? nullptr : it->second;
}

HWND RegisterWindowRecord(const WindowPtr& w) {
    std::lock_guard lock(TreeMutex());
    // The first handle is 0x10004, the next 0x10008. The counter does not go back, so the handle
    // of a destroyed window is not given to a new one.
    Reg().next += 4;
    w->handle = reinterpret_cast<HWND>(Reg().next);
    Reg().windows[Reg().next] = w;
    return w->handle;
}

void UnregisterWindowRecord(HWND hwnd) {
    std::lock_guard lock(TreeMutex());
    Reg().windows.erase(reinterpret_cast<std::uintptr_t>(hwnd));
}

// A copy, so callers can loop over it without the lock.
std::vector<WindowPtr> AllWindowRecords() {
    std::lock_guard lock(TreeMutex());
    std::vector<WindowPtr> out;
    out.reserve(Reg().windows.size());
    for (auto& [handle, w] : Reg().windows)
        out.push_back(w);
    return out;
}

LRESULT CallProc(const WindowPtr& w, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Loaded once, so a concurrent SetWindowLongPtr cannot change it between test and call.
    WNDPROC proc = w->proc.load();
    return proc ? proc(w->handle, msg, wParam, lParam) : DefWindowProc(w->handle, msg, wParam, lParam);
}

} // namespace win
