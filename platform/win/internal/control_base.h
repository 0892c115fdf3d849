// The record each standard control keeps in its first extra window slot, and its class registration.
#pragma once

#include "platform/win/controls.h"

namespace win {

constexpr int kControlSlot = 0;

template <typename T>
T* ControlState(HWND hwnd) {
    return reinterpret_cast<T*>(GetWindowLongPtr(hwnd, kControlSlot));
}

// Creates the record on WM_NCCREATE and deletes it on WM_NCDESTROY; returns null in between only
// when the window is not one of these controls.
template <typename T>
T* ControlLifetime(HWND hwnd, UINT msg) {
    if (msg == WM_NCCREATE) {
        auto* state = new T;
        SetWindowLongPtr(hwnd, kControlSlot, reinterpret_cast<LONG_PTR>(state));
        return state;
    }
    T* state = ControlState<T>(hwnd);
    if (msg == WM_NCDESTROY && state) {
        SetWindowLongPtr(hwnd, kControlSlot, 0);
        delete state;
        return nullptr;
    }
    return state;
}

void RegisterControlClass(const char* name, WNDPROC proc, bool ibeam = false);

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT FloatEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ComboListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ProgressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The class of a combo box's dropped list.
inline constexpr const char* kComboListClass = "ComboLBox";

} // namespace win
