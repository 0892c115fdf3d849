// Dialog templates: a dialog's frame, font and controls in dialog units (x in quarters and y in eighths
// of the template font's base units), as resources and the dialog manager share them.
#pragma once

#include <span>

#include "platform/base/types.h"

// Dialog styles.
constexpr DWORD DS_SETFONT = 0x00000040;
constexpr DWORD DS_MODALFRAME = 0x00000080;
constexpr DWORD DS_3DLOOK = 0x00000004;
constexpr DWORD DS_CONTROL = 0x00000400;
constexpr DWORD DS_CENTER = 0x00000800;

// Extended style of a window shown on the task bar.
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
// A child dialog whose controls take part in its parent's tab order.
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;

// The window classes of the standard controls.
inline constexpr const char* WC_BUTTON = "Button";
inline constexpr const char* WC_STATIC = "Static";
inline constexpr const char* WC_EDIT = "Edit";
inline constexpr const char* WC_COMBOBOX = "ComboBox";
inline constexpr const char* WC_LISTBOX = "ListBox";
inline constexpr const char* PROGRESS_CLASS = "msctls_progress32";
// An edit that takes only the characters of a decimal number with a fraction.
inline constexpr const char* WC_FLOATEDIT = "KalevoFloatEdit";

struct DialogItemTemplate {
    const char* className = nullptr;
    const char* text = "";
    int id = 0;
    DWORD style = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    DWORD exStyle = 0;
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    const char* caption = "";
    const char* fontFace = "MS Sans Serif";
    int pointSize = 8;
    std::span<const DialogItemTemplate> items;
};
