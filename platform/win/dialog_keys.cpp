// The keyboard of dialogs: tab order, groups, default and cancel buttons.
#include <algorithm>
#include <string_view>

#include "platform/win/dialog.h"
#include "platform/win/focus.h"
#include "platform/win/input.h"
#include "platform/win/internal/dialog_state.h"
#include "platform/win/window_pos.h"
#include "platform/win/window_tree.h"

namespace win {
namespace {

// Flattens the dialog into one list, depth first. A child dialog with WS_EX_CONTROLPARENT is
// replaced by its own controls at its place in the order and is not listed itself; destroyed
// controls are skipped.
void Collect(HWND dialog, std::vector<HWND>& out) {
    DialogState* s = FindDialogState(dialog);
    if (!s)
        return;
    for (HWND c : s->controls) {
        if (!IsWindow(c))
            continue;
        if (FindDialogState(c) && (GetWindowLongPtr(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT))
            Collect(c, out);
        else
            out.push_back(c);
    }
    // Child dialogs made after the template's controls (a file dialog's panel) come last.
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        // The search in s->controls keeps a child dialog that the loop above has already handled
        // from being collected twice.
        if (std::find(s->controls.begin(), s->controls.end(), c) == s->controls.end() && FindDialogState(c) &&
            (GetWindowLongPtr(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT))
            Collect(c, out);
    }
}

bool Usable(HWND c) {
    return IsWindowVisible(c) && IsWindowEnabled(c);
}

DWORD StyleOf(HWND c) {
    return static_cast<DWORD>(GetWindowLongPtr(c, GWL_STYLE));
}

bool IsRadio(HWND c) {
    return (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0;
}

// The [first, last) range of the group that holds index `i`.
std::pair<size_t, size_t> GroupOf(const std::vector<HWND>& all, size_t i) {
    // A group starts at a WS_GROUP control and ends before the next one, or at the ends of the
    // list. With WS_GROUP on indexes 0 and 3 of five controls, index 1 gives [0, 3) and index 4
    // gives [3, 5).
    size_t first = i;
    while (first > 0 && !(StyleOf(all[first]) & WS_GROUP))
        --first;
    size_t last = i + 1;
    while (last < all.size() && !(StyleOf(all[last]) & WS_GROUP))
        ++last;
    return {first, last};
}

void FocusControl(HWND c) {
    SetFocus(c);
    if (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessage(c, EM_SETSEL, 0, -1);
}

void SendCommand(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    // Only a disabled control blocks the command. When no control has the id, it is still sent
    // with a null handle, so Escape works in a dialog without a Cancel button.
    if (control && !IsWindowEnabled(control))
        return;
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                reinterpret_cast<LPARAM>(control));
}

} // namespace

std::vector<HWND> DialogControls(HWND dialog) {
    std::vector<HWND> out;
    Collect(dialog, out);
    return out;
}

HWND OwningDialog(HWND hwnd) {
    HWND found = nullptr;
    // The walk does not stop at the first dialog found, so the outermost one wins over nested
    // child dialogs. It ends at the first window without WS_CHILD, because GetParent would return
    // the owner there.
    for (HWND w = hwnd; w; w = (GetWindowLongPtr(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr)
        if (FindDialogState(w))
            found = w;
    return found;
}

} // namespace win

using namespace win;

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    const std::vector<HWND> all = DialogControls(dialog);
    if (all.empty())
        return nullptr;
    const auto at = std::find(all.begin(), all.end(), control);
    const size_t n = all.size();
    // For a control not in the list, the start is chosen so that the first step lands on an end:
    // with n = 5, forward goes from 4 to 0 and backward from 0 to 4.
    size_t i = at == all.end() ? (previous ? 0 : n - 1) : static_cast<size_t>(at - all.begin());
    for (size_t step = 0; step < n; ++step) {
        // Adding n before subtracting keeps the unsigned index from wrapping below zero. The last
        // of the n steps returns to the start, so a sole tab stop finds itself.
        i = previous ? (i + n - 1) % n : (i + 1) % n;
        HWND c = all[i];
        if (!(StyleOf(c) & WS_TABSTOP) || !Usable(c))
            continue;
        // Tabbing into a radio group lands on its checked button.
        if (IsRadio(c)) {
            // The checked button is returned even if it has no WS_TABSTOP of its own; with none
            // checked, the tab stop itself is taken.
            const auto [first, last] = GroupOf(all, i);
            for (size_t k = first; k < last; ++k)
                if (IsRadio(all[k]) && Usable(all[k]) &&
                    SendMessage(all[k], BM_GETCHECK, 0, 0) == BST_CHECKED)
                    return all[k];
        }
        return c;
    }
    return nullptr;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    const std::vector<HWND> all = DialogControls(dialog);
    const auto at = std::find(all.begin(), all.end(), control);
    if (at == all.end())
        return nullptr;
    const auto [first, last] = GroupOf(all, static_cast<size_t>(at - all.begin()));
    const size_t n = last - first;
    // The index is relative to the group, so stepping wraps inside it: in [3, 6), next from 5 goes
    // to 3.
    size_t i = static_cast<size_t>(at - all.begin()) - first;
    for (size_t step = 0; step < n; ++step) {
        i = previous ? (i + n - 1) % n : (i + 1) % n;
        if (Usable(all[first + i]))
            return all[first + i];
    }
    return control;
}

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    if (!msg || !dialog || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)))
        return FALSE;
    if (msg->message == WM_KEYDOWN) {
        const UINT vk = static_cast<UINT>(msg->wParam);
        // The control sees the key and the message before the dialog acts, so its answer can claim
        // this key for itself.
        const LRESULT code =
            SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        switch (vk) {
        case VK_TAB:
            if (!(code & (DLGC_WANTTAB | DLGC_WANTALLKEYS))) {
                HWND focus = GetFocus();
                if (HWND next =
                        GetNextDlgTabItem(dialog, focus, (GetKeyState(VK_SHIFT) & 0x8000) ? TRUE : FALSE))
                    FocusControl(next);
                return TRUE;
            }
            break;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if (!(code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS))) {
                HWND focus = GetFocus();
                HWND next = GetNextDlgGroupItem(dialog, focus, vk == VK_LEFT || vk == VK_UP);
                // A null result (the focus is not among the dialog's controls) or an unchanged one
                // moves nothing, yet the key still counts as handled.
                if (next && next != focus) {
                    SetFocus(next);
                    // Arrows inside a radio group check the button they reach.
                    if (IsRadio(next) && (StyleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                        SendMessage(next, BM_CLICK, 0, 0);
                }
                return TRUE;
            }
            break;
        case VK_RETURN:
            if (!(code & DLGC_WANTALLKEYS)) {
                HWND focus = GetFocus();
                if (focus &&
                    (SendMessage(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
                    // A focused push button takes Enter ahead of the default button. The command
                    // goes to its direct parent, which may be a nested child dialog rather than
                    // `dialog`.
                    SendCommand(GetParent(focus), GetDlgCtrlID(focus));
                } else {
                    const LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
                    // The reply carries DC_HASDEFID in the high word and the id in the low one:
                    // 0x534B0005 means button 5. Any other high word falls back to IDOK.
                    SendCommand(dialog, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK);
                }
                return TRUE;
            }
            break;
        case VK_ESCAPE:
            if (!(code & DLGC_WANTALLKEYS)) {
                SendCommand(dialog, IDCANCEL);
                return TRUE;
            }
            break;
        default:
            break;
        }
    }
    // Keys the control claimed arrive here too. The message is dispatched on the spot, so the
    // caller must not dispatch it again after TRUE.
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}
