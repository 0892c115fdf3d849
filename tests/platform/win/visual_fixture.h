// Helpers for tests of the visual window system: windows that paint a solid colour, and pumping.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/win/test_hooks.h"
#include "platform/win/windows.h"
#include "tests/platform/win/test_window_fixture.h"

namespace wintest {

// Makes `rec` paint its whole client area in `colour` on WM_PAINT.
inline void PaintSolid(Recorder* rec, COLORREF colour) {
    rec->handler = [colour](HWND hwnd, UINT msg, WPARAM, LPARAM, bool* handled) -> LRESULT {
        if (msg != WM_PAINT)
            return 0;
        *handled = true;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        HBRUSH b = CreateSolidBrush(colour);
        FillRect(dc, &rc, b);
        DeleteObject(b);
        EndPaint(hwnd, &ps);
        return 0;
    };
}

inline HWND MakePopup(Recorder* rec, RECT rc, HWND owner = nullptr, DWORD exStyle = 0) {
    return MakeWindow(rec, WS_POPUP | WS_VISIBLE, owner, rc, exStyle);
}

inline HWND MakeChild(Recorder* rec, HWND parent, RECT rc, DWORD extraStyle = 0) {
    return MakeWindow(rec, WS_CHILD | WS_VISIBLE | extraStyle, parent, rc);
}

inline void Pump() {
    plat::win::PumpPending();
}

// Messages of one kind the recorder saw, with their parameters.
inline std::vector<Received> Only(const Recorder& rec, UINT msg) {
    std::vector<Received> out;
    for (auto& r : rec.log)
        if (r.msg == msg)
            out.push_back(r);
    return out;
}

} // namespace wintest
