// The dialog manager: dialogs built from templates in dialog units, modal (DialogBox) and modeless
// (CreateDialog), with the keyboard handling of dialogs: Tab and Shift+Tab through the tab stops,
// arrow keys inside a group, Enter for the default button and Escape for Cancel. Controls report
// to the dialog with WM_COMMAND (control id, notification code; the control's handle).
#pragma once

#include "platform/win/controls.h"
#include "platform/win/dialog_template.h"
#include "platform/win/message_box.h"
#include "platform/win/resource.h"
#include "platform/win/window.h"

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// The dialog window's extra slots (GetWindowLongPtr).
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = 8;
constexpr int DWLP_USER = 16;

// Dialog messages.
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;
constexpr UINT WM_NEXTDLGCTL = 0x0028;

// The class name of dialog windows.
inline constexpr const char* kDialogClass = "#32770Dialog";

// Runs a modal dialog: the owner's top-level window is disabled meanwhile; the loop keeps timers and
// posted messages running. Returns EndDialog's result, or -1 when the dialog could not be made.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate* dialog, HWND owner, DLGPROC proc,
                               LPARAM initParam);
// The same from the program's dialog resource.
INT_PTR DialogBoxParam(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc, LPARAM initParam);
inline INT_PTR DialogBox(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc) {
    return DialogBoxParam(instance, name, owner, proc, 0);
}
// A modeless dialog (a child dialog when the template has WS_CHILD). Shown when the template has
// WS_VISIBLE. The caller passes its messages through IsDialogMessage.
HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate* dialog, HWND parent, DLGPROC proc,
                               LPARAM initParam);
HWND CreateDialogParam(HINSTANCE instance, const char* name, HWND parent, DLGPROC proc, LPARAM initParam);

// Ends a modal dialog with `result` once the current message is handled (a modeless one is hidden).
BOOL EndDialog(HWND dialog, INT_PTR result);
// The default handling of dialog windows (the class's window procedure).
LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// Handles the keyboard of dialog `dialog` for a message of one of its windows (translating and
// dispatching it as needed); FALSE when the message is not the dialog's.
BOOL IsDialogMessage(HWND dialog, MSG* msg);

// Dialog units of `dialog` to its pixels.
BOOL MapDialogRect(HWND dialog, RECT* rect);
// The base units of the layer's own dialog font: low word horizontal, high word vertical.
LONG GetDialogBaseUnits();
// The next (or previous) control with WS_TABSTOP, and the next (or previous) control of the same group;
// controls of child dialogs with WS_EX_CONTROLPARENT take part.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
int GetDlgCtrlID(HWND control);

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemText(HWND dialog, int id, const char* text);
UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// The control's text as a decimal integer; `translated` FALSE (and 0) when it is not one or overflows.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `checkId` and unchecks the other buttons with ids from `firstId` to `lastId`.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
