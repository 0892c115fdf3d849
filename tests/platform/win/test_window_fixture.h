// A message-only or top-level test window whose procedure records what it receives.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/thread.h"
#include "platform/win/window.h"

namespace wintest {

struct Received {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    plat::ThreadId thread;
};

// Per-window recorder; the procedure finds it through the user-data slot.
struct Recorder {
    std::vector<Received> log;
    std::function<LRESULT(HWND, UINT, WPARAM, LPARAM, bool*)> handler;

    std::vector<UINT> Messages(UINT from = 0, UINT to = 0xFFFFFFFF) const {
        std::vector<UINT> out;
        for (auto& r : log)
            if (r.msg >= from && r.msg <= to)
                out.push_back(r.msg);
        return out;
    }
};

LRESULT RecorderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Registers the recorder class once and creates a window with it.
HWND MakeWindow(Recorder* rec, DWORD style = 0, HWND parent = HWND_MESSAGE, RECT rc = {}, DWORD exStyle = 0,
                const char* name = "");

} // namespace wintest
