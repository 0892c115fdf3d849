// The window record behind a handle and the registry that maps handles to records. Handles are serial
// numbers: a destroyed window's handle is never reused, so stale handles are simply not found.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/thread.h"
#include "platform/win/window.h"

namespace win {

struct ThreadQueue;
struct WindowVisual;
// Defined by the visual side, so that records can own display state without knowing its layout.
struct WindowVisualDeleter {
    void operator()(WindowVisual* v) const;
};

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int wndExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
};

struct Window {
    HWND handle = nullptr;
    plat::ThreadId thread = 0;
    std::weak_ptr<ThreadQueue> queue;
    std::shared_ptr<const WindowClass> cls;
    std::atomic<WNDPROC> proc{nullptr};
    std::atomic<DWORD> style{0};
    std::atomic<DWORD> exStyle{0};
    std::atomic<LONG_PTR> userData{0};
    std::atomic<LONG_PTR> id{0};
    HINSTANCE instance = nullptr;
    bool messageOnly = false;
    bool destroying = false;
    std::string text;
    std::vector<unsigned char> extra;

    // The tree, guarded by TreeMutex(). Children are kept in z-order, topmost first.
    HWND parent = nullptr;
    HWND owner = nullptr;
    std::vector<HWND> children;
    // Window rectangle: in the parent's client coordinates for a child, on the screen otherwise. The
    // client area covers the whole window (the layer draws no frames).
    RECT rect{};

    // Geometry and the rest of the visual state; absent for message-only windows.
    std::unique_ptr<WindowVisual, WindowVisualDeleter> visual;
};

using WindowPtr = std::shared_ptr<Window>;

// Guards the registry and every window's tree fields, text and extra bytes. Never held while a window
// procedure runs.
std::recursive_mutex& TreeMutex();

WindowPtr FindWindowRecord(HWND hwnd);
HWND RegisterWindowRecord(const WindowPtr& w);
void UnregisterWindowRecord(HWND hwnd);
// Every live window, in creation order.
std::vector<WindowPtr> AllWindowRecords();

// Top-level windows (not message-only) in z-order, topmost first; guarded by TreeMutex().
std::vector<HWND>& TopLevelOrder();

// Calls the window's current procedure.
LRESULT CallProc(const WindowPtr& w, UINT msg, WPARAM wParam, LPARAM lParam);

} // namespace win
