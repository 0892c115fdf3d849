// Combo boxes of the drop-down list kind: a box showing the chosen item and a list dropped below it.
#include <algorithm>

#include "platform/win/focus.h"
#include "platform/win/input.h"
#include "platform/win/internal/control_base.h"
#include "platform/win/internal/dialog_state.h"
#include "platform/win/internal/list_items.h"
#include "platform/win/internal/ui_draw.h"
#include "platform/win/paint.h"
#include "platform/win/window_pos.h"
#include "platform/win/window_tree.h"

namespace win {
namespace {

constexpr int kButtonWidth = 16;
constexpr int kMaxDroppedRows = 8;

// The state of one combo box. The items belong to the combo; the dropped list is a separate window
// that exists only while it is open.
struct Combo {
    HFONT font = nullptr;
    std::vector<ListItem> items;
    // Either -1 for no choice or a valid index into items; each message that changes items must
    // keep it so.
    int cursel = -1;
    bool focused = false;
    // The dropped list window, null while closed; the other functions use it as the test for being
    // open.
    HWND list = nullptr;
};

int Count(const Combo& c) {
    return static_cast<int>(c.items.size());
}

void Paint(HWND hwnd, const Combo& c) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillSolid(dc, rc, IsWindowEnabled(hwnd) ? kWindowColour : kFaceColour);
    DrawEdge3D(dc, rc, true);
    const RECT button{rc.right - kButtonWidth - 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
    FillSolid(dc, button, c.list ? RGB(204, 228, 247) : RGB(225, 225, 225));
    // The arrow: a small triangle pointing down.
    const int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2 - 1;
    // Four rows, 7, 5, 3 and 1 pixels wide, each centred on cx.
    for (int i = 0; i < 4; ++i)
        FillSolid(dc, RECT{cx - 3 + i, cy + i, cx + 4 - i, cy + i + 1}, kTextColour);
    RECT text{rc.left + 2, rc.top + 2, button.left - 1, rc.bottom - 2};
    if (c.cursel >= 0 && c.cursel < Count(c)) {
        // While the list is open the choice is marked there, so the box itself shows the highlight
        // only when closed.
        const bool mark = c.focused && !c.list;
        if (mark)
            FillSolid(dc, text, kHighlight);
        HGDIOBJ old = SelectObject(dc, ControlFont(c.font));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, mark ? kHighlightText : (IsWindowEnabled(hwnd) ? kTextColour : kGreyText));
        RECT inner{text.left + 2, text.top, text.right, text.bottom};
        const std::string& s = c.items[static_cast<size_t>(c.cursel)].text;
        DrawText(dc, s.c_str(), static_cast<int>(s.size()), &inner,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
    }
    EndPaint(hwnd, &ps);
}

// An index out of range or equal to the present one changes nothing and sends nothing. Callers
// rely on this: Close passes -1 for no choice, and KeyDown may pass an index past either end of an
// empty list.
void Select(HWND hwnd, Combo& c, int index, bool notify) {
    if (index < 0 || index >= Count(c) || index == c.cursel)
        return;
    c.cursel = index;
    InvalidateRect(hwnd, nullptr, FALSE);
    if (notify)
        NotifyParent(hwnd, CBN_SELCHANGE);
}

// Closes the list and takes row chosen, or keeps the present choice when chosen is -1. If the
// choice changes, the parent hears CBN_SELCHANGE before CBN_CLOSEUP.
void Close(HWND hwnd, Combo& c, int chosen) {
    if (!c.list)
        return;
    HWND list = c.list;
    // Cleared before the capture is released and the window destroyed, because either step can
    // send messages back to this combo, which must then already count as closed.
    c.list = nullptr;
    if (GetCapture() == list)
        ReleaseCapture();
    DestroyWindow(list);
    Select(hwnd, c, chosen, true);
    InvalidateRect(hwnd, nullptr, FALSE);
    NotifyParent(hwnd, CBN_CLOSEUP);
}

void Drop(HWND hwnd, Combo& c) {
    if (c.list || Count(c) == 0)
        return;
    // The parent is told before the items are read, so items it adds in reply still appear. A
    // combo that is empty at this point has already returned and sends no note.
    NotifyParent(hwnd, CBN_DROPDOWN);
    RECT rc;
    GetWindowRect(hwnd, &rc);
    // A memory device context serves to measure the font without painting anything.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ControlFont(c.font));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    // With a font 13 high and 20 items, a row is 15 high, 8 rows are shown and the window is 8 *
    // 15 + 2 = 122 high.
    const int rowHeight = (tm.tmHeight > 0 ? tm.tmHeight : 13) + 2;
    const int rows = std::min(Count(c), kMaxDroppedRows);
    // A popup is not clipped to the dialog as a child would be. WS_EX_NOACTIVATE, together with
    // SW_SHOWNA below, leaves the activation where it is, so keys still go to the combo and
    // through KeyDown.
    c.list = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kComboListClass, "",
                            WS_POPUP, rc.left, rc.bottom, rc.right - rc.left, rows * rowHeight + 2,
                            GetAncestor(hwnd, GA_ROOT), nullptr, nullptr, hwnd);
    if (!c.list)
        return;
    SendMessage(c.list, WM_SETFONT, reinterpret_cast<WPARAM>(c.font), FALSE);
    // The rows are added in the order of items, so a row number in the list is also an index in
    // the combo.
    for (const ListItem& item : c.items)
        SendMessage(c.list, LB_INSERTSTRING, static_cast<WPARAM>(-1),
                    reinterpret_cast<LPARAM>(item.text.c_str()));
    SendMessage(c.list, LB_SETCURSEL, static_cast<WPARAM>(c.cursel), 0);
    ShowWindow(c.list, SW_SHOWNA);
    // With the capture the list also receives clicks made outside it.
    SetCapture(c.list);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// A null buffer asks for the length alone. Otherwise the buffer must hold the text and its NUL, as
// no size is passed; CB_GETLBTEXTLEN gives the length beforehand.
LRESULT CopyItem(const Combo& c, WPARAM index, LPARAM buffer) {
    if (index >= c.items.size())
        return CB_ERR;
    const std::string& text = c.items[index].text;
    if (buffer) {
        std::copy(text.begin(), text.end(), reinterpret_cast<char*>(buffer));
        reinterpret_cast<char*>(buffer)[text.size()] = '\0';
    }
    return static_cast<LRESULT>(text.size());
}

// With the list open, the arrows move only its marked row, and the combo's choice waits for
// Return. With it closed, the arrows change the choice at once and the parent is told each time.
void KeyDown(HWND hwnd, Combo& c, UINT vk) {
    if (c.list) {
        switch (vk) {
        case VK_UP:
        case VK_DOWN:
            SendMessage(c.list, kComboListItem, static_cast<WPARAM>(vk == VK_UP ? -1 : 1), 0);
            break;
        case VK_RETURN:
            Close(hwnd, c, static_cast<int>(SendMessage(c.list, LB_GETCURSEL, 0, 0)));
            break;
        case VK_ESCAPE:
        case VK_F4:
            Close(hwnd, c, -1);
            break;
        default:
            break;
        }
        return;
    }
    switch (vk) {
    case VK_UP:
    case VK_LEFT:
        // From no choice (-1), both Up and Down arrive at item 0. On the first item Up gives 0
        // again, which Select ignores.
        Select(hwnd, c, std::max(0, c.cursel - 1), true);
        break;
    case VK_DOWN:
    case VK_RIGHT:
        Select(hwnd, c, std::min(Count(c) - 1, c.cursel + 1), true);
        break;
    case VK_HOME:
        Select(hwnd, c, 0, true);
        break;
    case VK_END:
        Select(hwnd, c, Count(c) - 1, true);
        break;
    case VK_F4:
        Drop(hwnd, c);
        break;
    default:
        break;
    }
}

} // namespace

LRESULT ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Combo* c = ControlLifetime<Combo>(hwnd, msg);
    if (!c)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_PAINT:
        Paint(hwnd, *c);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFONT:
        c->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(c->font);
    // The list is a popup owned by the root window, not a child of the combo, so it must be
    // destroyed here. Unlike Close, this sends the parent no notes.
    case WM_DESTROY:
        if (c->list) {
            HWND list = c->list;
            c->list = nullptr;
            DestroyWindow(list);
        }
        return 0;
    case WM_GETDLGCODE:
        // While the list is open the combo claims all keys; otherwise the dialog would take Return
        // and Escape for its own OK and Cancel.
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (c->list ? DLGC_WANTALLKEYS : 0);
    case WM_GETTEXTLENGTH:
        return c->cursel >= 0 ? static_cast<LRESULT>(c->items[static_cast<size_t>(c->cursel)].text.size())
                              : 0;
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        const std::string text = c->cursel >= 0 ? c->items[static_cast<size_t>(c->cursel)].text : "";
        // One byte is kept for the NUL: with wParam 4, the text "Medium" is copied as "Med" and 3
        // is returned.
        const size_t n = std::min(text.size(), static_cast<size_t>(wParam - 1));
        std::copy_n(text.data(), n, buffer);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        ListItem item{lParam ? reinterpret_cast<const char*>(lParam) : "", 0, false};
        // The end is the default place, which an insert at -1 also gets. CB_ADDSTRING looks for a
        // sorted place only under CBS_SORT, and an insert beyond the end is refused below.
        size_t at = c->items.size();
        if (msg == CB_ADDSTRING && (GetWindowLongPtr(hwnd, GWL_STYLE) & CBS_SORT))
            at = SortedPosition(c->items, item.text);
        else if (msg == CB_INSERTSTRING && static_cast<int>(wParam) >= 0)
            at = static_cast<size_t>(wParam);
        if (at > c->items.size())
            return CB_ERR;
        c->items.insert(c->items.begin() + static_cast<long>(at), std::move(item));
        // The choice stays with its item: with item 2 chosen, an insert at 1 moves cursel to 3.
        // With no choice, -1 stays as it is.
        if (c->cursel >= static_cast<int>(at))
            ++c->cursel;
        return static_cast<LRESULT>(at);
    }
    case CB_DELETESTRING:
        if (wParam >= c->items.size())
            return CB_ERR;
        c->items.erase(c->items.begin() + static_cast<long>(wParam));
        // Deleting the chosen item leaves no choice; deleting an earlier one moves the index down,
        // so 3 becomes 2 when item 1 goes. The parent gets no CBN_SELCHANGE for either.
        if (c->cursel == static_cast<int>(wParam))
            c->cursel = -1;
        else if (c->cursel > static_cast<int>(wParam))
            --c->cursel;
        InvalidateRect(hwnd, nullptr, FALSE);
        return Count(*c);
    case CB_RESETCONTENT:
        // Closing comes first, so the list is gone before the items it shows are cleared.
        Close(hwnd, *c, -1);
        c->items.clear();
        c->cursel = -1;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case CB_GETCOUNT:
        return Count(*c);
    case CB_GETCURSEL:
        return c->cursel;
    case CB_SETCURSEL: {
        const int index = static_cast<int>(wParam);
        // An index out of range clears the choice and answers CB_ERR. A choice set by message
        // sends no CBN_SELCHANGE, unlike one made by the user.
        c->cursel = index >= 0 && index < Count(*c) ? index : -1;
        InvalidateRect(hwnd, nullptr, FALSE);
        return c->cursel >= 0 ? c->cursel : CB_ERR;
    }
    case CB_GETLBTEXT:
        return CopyItem(*c, wParam, lParam);
    case CB_GETLBTEXTLEN:
        return wParam < c->items.size() ? static_cast<LRESULT>(c->items[wParam].text.size()) : CB_ERR;
    case CB_GETITEMDATA:
        return wParam < c->items.size() ? c->items[wParam].data : CB_ERR;
    case CB_SETITEMDATA:
        if (wParam >= c->items.size())
            return CB_ERR;
        c->items[wParam].data = lParam;
        return 0;
    case CB_SHOWDROPDOWN:
        if (wParam)
            Drop(hwnd, *c);
        else
            Close(hwnd, *c, -1);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return c->list ? TRUE : FALSE;
    case kComboChosen:
        // A late note from a list that lost the capture after it was closed changes nothing.
        if (c->list)
            Close(hwnd, *c, static_cast<int>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        if (c->list)
            Close(hwnd, *c, -1);
        else
            Drop(hwnd, *c);
        return 0;
    case WM_KEYDOWN:
        KeyDown(hwnd, *c, static_cast<UINT>(wParam));
        return 0;
    case WM_SYSKEYDOWN:
        // Alt with Up or Down opens and closes the list. Closing it this way takes the marked row,
        // whereas Escape and F4 drop it.
        if (wParam == VK_DOWN || wParam == VK_UP) {
            if (c->list)
                Close(hwnd, *c, static_cast<int>(SendMessage(c->list, LB_GETCURSEL, 0, 0)));
            else
                Drop(hwnd, *c);
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        c->focused = msg == WM_SETFOCUS;
        // Moving the focus elsewhere closes the list and keeps the earlier choice.
        if (!c->focused)
            Close(hwnd, *c, -1);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace win
