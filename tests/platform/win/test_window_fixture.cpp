/*
 * Creates test windows whose procedure logs each message into the Recorder passed as the creation
 * parameter, then lets that recorder's handler answer before DefWindowProc does. The window keeps
 * only a raw pointer, so the Recorder must outlive it.
 */
#include "tests/platform/win/test_window_fixture.h"

namespace wintest {

LRESULT RecorderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    auto* rec = reinterpret_cast<Recorder*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    // Messages that arrive before WM_NCCREATE has stored the pointer, and those of windows made
    // with a null recorder, go unlogged to the default procedure.
    if (!rec)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    rec->log.push_back({msg, wParam, lParam, plat::CurrentThreadId()});
    if (rec->handler) {
        bool handled = false;
        LRESULT r = rec->handler(hwnd, msg, wParam, lParam, &handled);
        if (handled)
            return r;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND MakeWindow(Recorder* rec, DWORD style, HWND parent, RECT rc, DWORD exStyle, const char* name) {
    static const char* kClass = "KalevoTestRecorder";
    WNDCLASS wc;
    if (!GetClassInfo(nullptr, kClass, &wc)) {
        wc = WNDCLASS{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = RecorderProc;
        wc.lpszClassName = kClass;
        RegisterClass(&wc);
    }
    return CreateWindowEx(exStyle, kClass, name, style, rc.left, rc.top, rc.right - rc.left,
                          rc.bottom - rc.top, parent, nullptr, nullptr, rec);
}

} // namespace wintest
