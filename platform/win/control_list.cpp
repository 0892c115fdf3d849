// List boxes (single, multiple and extended selection) and the list a combo box drops.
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

// Keeps the rows of a list box with their selection, caret and scroll position, and paints them.
// ListBoxProc and ComboListProc handle the mouse in their own ways and pass the rest to
// ListMessage, which serves the LB_ messages. In a list box, clicks and keys go through Choose,
// which changes the selection, moves the caret, scrolls and then notifies the parent. A combo
// box's dropped list reports to the combo box with kComboChosen instead, and moves its highlight
// with the mouse or on kComboListItem.
bool LessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

// Finds the first item that sorts after the text, so equal texts keep their order of arrival:
// "apple" goes to 1 in "Apple", "pear". The items must already be in LessNoCase order for the
// binary search to work.
size_t SortedPosition(const std::vector<ListItem>& items, const std::string& text) {
    return static_cast<size_t>(std::upper_bound(items.begin(), items.end(), text,
                                                [](const std::string& t, const ListItem& item) {
                                                    return LessNoCase(t, item.text);
                                                }) -
                               items.begin());
}

namespace {

constexpr int kScrollBar = 12;

struct ListBox {
    HFONT font = nullptr;
    std::vector<ListItem> items;
    // Row of the last choice or key move, or -1 for none. In multiple selection it is separate
    // from the selected rows.
    int caret = -1;
    // Fixed end of a Shift range in extended selection, or -1 before one is set.
    int anchor = -1;
    int top = 0;
    bool focused = false;
    // Set by a press inside the dropped list; a release outside the rows then closes it instead of
    // being ignored.
    bool tracking = false;
    HWND combo = nullptr; // set for a combo box's dropped list
};

DWORD StyleOf(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
}

bool MultiSelect(HWND hwnd) {
    return (StyleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

// Text height plus 2 pixels, with 13 standing in when the metrics can't be read. The result is
// thus above zero, as the divisions by it in VisibleRows and RowAt need.
int ItemHeight(const ListBox& l) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ControlFont(l.font));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return (tm.tmHeight > 0 ? tm.tmHeight : 13) + 2;
}

// Whole rows between the one-pixel frames at top and bottom: a 100-pixel client with 15-pixel rows
// gives 98 / 15 = 6. The least is 1.
int VisibleRows(HWND hwnd, const ListBox& l) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return std::max(1, static_cast<int>(rc.bottom - 2) / ItemHeight(l));
}

int Count(const ListBox& l) {
    return static_cast<int>(l.items.size());
}

void Notify(HWND hwnd, const ListBox& l, WORD code) {
    if (l.combo) {
        return; // the combo box hears about choices through kComboChosen
    }
    if (StyleOf(hwnd) & LBS_NOTIFY)
        NotifyParent(hwnd, code);
}

// Scrolls by the least that shows the row: with 6 rows and top 0, index 9 makes top 4. The final
// clamp also pulls the list down when fewer rows than fit would follow top.
void EnsureVisible(HWND hwnd, ListBox& l, int index) {
    if (index < 0)
        return;
    const int rows = VisibleRows(hwnd, l);
    if (index < l.top)
        l.top = index;
    else if (index >= l.top + rows)
        l.top = index - rows + 1;
    l.top = std::clamp(l.top, 0, std::max(0, Count(l) - rows));
}

// Selects only `index` (or nothing); true when the selection changed.
bool SelectOnly(ListBox& l, int index) {
    bool changed = false;
    for (int i = 0; i < Count(l); ++i) {
        // An index of -1 matches no row, so the whole selection is cleared.
        const bool want = i == index;
        changed = changed || l.items[static_cast<size_t>(i)].selected != want;
        l.items[static_cast<size_t>(i)].selected = want;
    }
    return changed;
}

// Selects the rows between both ends inclusive, in either order, and clears the rest: from 7 to 3
// selects 3 to 7. Returns whether any row changed.
bool SelectRange(ListBox& l, int from, int to) {
    if (from > to)
        std::swap(from, to);
    bool changed = false;
    for (int i = 0; i < Count(l); ++i) {
        const bool want = i >= from && i <= to;
        changed = changed || l.items[static_cast<size_t>(i)].selected != want;
        l.items[static_cast<size_t>(i)].selected = want;
    }
    return changed;
}

int SelectedIndex(const ListBox& l) {
    for (int i = 0; i < Count(l); ++i)
        if (l.items[static_cast<size_t>(i)].selected)
            return i;
    return -1;
}

// A click or key on row `index` with the modifier keys.
void Choose(HWND hwnd, ListBox& l, int index, bool ctrl, bool shift) {
    // RowAt gives -1 for a click below the last row; such a click leaves selection and caret
    // alone.
    if (index < 0 || index >= Count(l))
        return;
    bool changed = false;
    const DWORD style = StyleOf(hwnd);
    if (style & LBS_EXTENDEDSEL) {
        // The anchor isn't moved here, so repeated Shift clicks turn about the same row: with
        // anchor 2, a click on 5 selects 2 to 5 and then one on 1 selects 1 to 2. Without an
        // anchor, Shift is ignored.
        if (shift && l.anchor >= 0) {
            changed = SelectRange(l, l.anchor, index);
        } else if (ctrl) {
            l.items[static_cast<size_t>(index)].selected = !l.items[static_cast<size_t>(index)].selected;
            l.anchor = index;
            changed = true;
        } else {
            changed = SelectOnly(l, index);
            l.anchor = index;
        }
    } else if (style & LBS_MULTIPLESEL) {
        // Multiple selection toggles the row whatever the modifier keys are.
        l.items[static_cast<size_t>(index)].selected = !l.items[static_cast<size_t>(index)].selected;
        changed = true;
    } else {
        // Choosing the row that is already the only selected one counts as no change, so no
        // LBN_SELCHANGE follows.
        changed = SelectOnly(l, index);
    }
    l.caret = index;
    EnsureVisible(hwnd, l, index);
    InvalidateRect(hwnd, nullptr, FALSE);
    // Comes last, so a parent that asks for the selection or caret in its handler gets the new
    // state.
    if (changed)
        Notify(hwnd, l, LBN_SELCHANGE);
}

// Row under a client y, or -1 above the first or below the last one. With top 4 and 15-pixel rows,
// y = 31 gives 4 + 30 / 15 = 6. The x position isn't looked at, so callers that can get points
// outside must test it.
int RowAt(const ListBox& l, int y) {
    const int row = l.top + (y - 1) / ItemHeight(l);
    return y < 1 || row >= Count(l) ? -1 : row;
}

void Paint(HWND hwnd, ListBox& l) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillSolid(dc, rc, kWindowColour);
    const int h = ItemHeight(l);
    const int rows = VisibleRows(hwnd, l);
    const bool scroll = Count(l) > rows;
    const int right = rc.right - 1 - (scroll ? kScrollBar : 0);
    HGDIOBJ old = SelectObject(dc, ControlFont(l.font));
    SetBkMode(dc, TRANSPARENT);
    // One row more than fits is drawn, so that a partly visible row at the bottom isn't left
    // blank.
    for (int i = l.top; i < Count(l) && i < l.top + rows + 1; ++i) {
        const RECT row{1, 1 + (i - l.top) * h, right, 1 + (i - l.top + 1) * h};
        const ListItem& item = l.items[static_cast<size_t>(i)];
        if (item.selected)
            FillSolid(dc, row, kHighlight);
        SetTextColor(dc, item.selected ? kHighlightText : (IsWindowEnabled(hwnd) ? kTextColour : kGreyText));
        RECT text{row.left + 3, row.top, row.right - 2, row.bottom};
        DrawText(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        // The focus frame marks the caret row, which in multiple selection may be unselected. A
        // dropped list shows its current row by the highlight alone.
        if (l.focused && i == l.caret && !l.combo)
            FrameSolid(dc, row, item.selected ? RGB(255, 220, 120) : kShadow);
    }
    SelectObject(dc, old);
    if (scroll) {
        const RECT track{right, 1, rc.right - 1, rc.bottom - 1};
        FillSolid(dc, track, RGB(230, 230, 230));
        const int span = track.bottom - track.top;
        // Same proportion as the visible rows, at least 8 pixels high. With span 100, 5 of 20 rows
        // visible and top 3, the thumb is 25 high and starts 75 * 3 / 15 = 15 below the track's
        // top.
        const int thumb = std::max(8, span * rows / Count(l));
        const int y = track.top + (span - thumb) * l.top / std::max(1, Count(l) - rows);
        FillSolid(dc, RECT{track.left + 2, y, track.right - 2, y + thumb}, RGB(190, 190, 190));
    }
    // The frame is drawn last, over the row backgrounds and the scroll bar.
    if (l.combo)
        FrameSolid(dc, rc, kDarkShadow);
    else
        DrawEdge3D(dc, rc, true);
    EndPaint(hwnd, &ps);
}

// A null buffer asks for the length alone. Otherwise the caller must provide room for the text and
// its zero, as no buffer size comes with the message.
LRESULT CopyItemText(const ListBox& l, WPARAM index, LPARAM buffer) {
    if (index >= l.items.size())
        return LB_ERR;
    const std::string& text = l.items[index].text;
    if (buffer) {
        std::copy(text.begin(), text.end(), reinterpret_cast<char*>(buffer));
        reinterpret_cast<char*>(buffer)[text.size()] = '\0';
    }
    return static_cast<LRESULT>(text.size());
}

// Works out a target row from the caret and clamps it, so paging past an end stops at the end row.
// From a caret of -1, Down reaches row 0.
bool Keys(HWND hwnd, ListBox& l, UINT vk) {
    const int rows = VisibleRows(hwnd, l);
    int target = l.caret;
    switch (vk) {
    case VK_UP:
        target = l.caret - 1;
        break;
    case VK_DOWN:
        target = l.caret + 1;
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = Count(l) - 1;
        break;
    case VK_PRIOR:
        target = l.caret - rows;
        break;
    case VK_NEXT:
        target = l.caret + rows;
        break;
    case VK_SPACE:
        // Passing ctrl as true makes Choose toggle the caret row in extended selection too,
        // instead of selecting it alone. A caret of -1 is turned away by Choose.
        if (StyleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))
            Choose(hwnd, l, l.caret, true, false);
        return true;
    default:
        return false;
    }
    // Must come before the clamp, whose upper bound would be -1, below its lower bound, for an
    // empty list.
    if (Count(l) == 0)
        return true;
    target = std::clamp(target, 0, Count(l) - 1);
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    // With LBS_MULTIPLESEL the keys move only the caret and Space does the selecting; in the other
    // modes the selection follows the caret.
    if (StyleOf(hwnd) & LBS_MULTIPLESEL) {
        l.caret = target;
        EnsureVisible(hwnd, l, target);
        InvalidateRect(hwnd, nullptr, FALSE);
    } else {
        Choose(hwnd, l, target, false, shift);
    }
    return true;
}

// Messages that both kinds of list treat alike. LB_ calls that set the selection or caret send no
// notification; only user choices through Choose do.
LRESULT ListMessage(HWND hwnd, ListBox& l, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT:
        Paint(hwnd, l);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFONT:
        l.font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(l.font);
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        ListItem item{lParam ? reinterpret_cast<const char*>(lParam) : "", 0, false};
        size_t at = l.items.size();
        // LB_ADDSTRING goes to the sorted place with LBS_SORT and to the end without it.
        // LB_INSERTSTRING uses the given index even in a sorted list, and a negative one appends.
        if (msg == LB_ADDSTRING && (StyleOf(hwnd) & LBS_SORT))
            at = SortedPosition(l.items, item.text);
        else if (msg == LB_INSERTSTRING && static_cast<int>(wParam) >= 0)
            at = static_cast<size_t>(wParam);
        // An index equal to the size is valid and appends; anything beyond is refused.
        if (at > l.items.size())
            return LB_ERR;
        l.items.insert(l.items.begin() + static_cast<long>(at), std::move(item));
        // Keeps the caret on the same item when one is inserted at or before it: caret 3 and an
        // insertion at 1 give 4.
        if (l.caret >= static_cast<int>(at))
            ++l.caret;
        InvalidateRect(hwnd, nullptr, FALSE);
        return static_cast<LRESULT>(at);
    }
    case LB_DELETESTRING:
        if (wParam >= l.items.size())
            return LB_ERR;
        l.items.erase(l.items.begin() + static_cast<long>(wParam));
        // Holds the caret within the shorter list; when the last item goes, this gives -1, meaning
        // none.
        l.caret = std::min(l.caret, Count(l) - 1);
        l.top = std::clamp(l.top, 0, std::max(0, Count(l) - 1));
        InvalidateRect(hwnd, nullptr, FALSE);
        return Count(l);
    case LB_RESETCONTENT:
        l.items.clear();
        l.caret = l.anchor = -1;
        l.top = 0;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case LB_GETCOUNT:
        return Count(l);
    case LB_GETTEXT:
        return CopyItemText(l, wParam, lParam);
    case LB_GETTEXTLEN:
        return wParam < l.items.size() ? static_cast<LRESULT>(l.items[wParam].text.size()) : LB_ERR;
    case LB_SETCURSEL: {
        const int index = static_cast<int>(wParam);
        // With several selected rows possible, there is no single current one to set.
        if (MultiSelect(hwnd))
            return LB_ERR;
        // An index of -1 clears the selection, and the return value is then LB_ERR although the
        // clearing has been done.
        SelectOnly(l, index);
        l.caret = index >= 0 && index < Count(l) ? index : -1;
        EnsureVisible(hwnd, l, l.caret);
        InvalidateRect(hwnd, nullptr, FALSE);
        return index >= 0 && index < Count(l) ? index : LB_ERR;
    }
    case LB_GETCURSEL:
        // In multiple selection the answer is the caret row, whether or not it is selected.
        if (MultiSelect(hwnd))
            return l.caret;
        return SelectedIndex(l) >= 0 ? SelectedIndex(l) : LB_ERR;
    case LB_SETSEL: {
        if (!MultiSelect(hwnd))
            return LB_ERR;
        const int index = static_cast<int>(lParam);
        // Index -1 applies the state to all rows and leaves caret and anchor where they are; a
        // valid index moves both to that row.
        for (int i = 0; i < Count(l); ++i)
            if (index == -1 || i == index)
                l.items[static_cast<size_t>(i)].selected = wParam != 0;
        if (index >= 0 && index < Count(l))
            l.caret = l.anchor = index;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case LB_GETSEL:
        return wParam < l.items.size() ? (l.items[wParam].selected ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT:
        if (!MultiSelect(hwnd))
            return LB_ERR;
        return std::count_if(l.items.begin(), l.items.end(), [](const ListItem& i) { return i.selected; });
    // Writes selected indexes in ascending order, at most wParam of them, and returns how many
    // were written.
    case LB_GETSELITEMS: {
        if (!MultiSelect(hwnd))
            return LB_ERR;
        auto* out = reinterpret_cast<int*>(lParam);
        int n = 0;
        for (int i = 0; i < Count(l) && n < static_cast<int>(wParam); ++i)
            if (l.items[static_cast<size_t>(i)].selected)
                out[n++] = i;
        return n;
    }
    case LB_SETTOPINDEX:
        l.top = std::clamp(static_cast<int>(wParam), 0, std::max(0, Count(l) - 1));
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case LB_GETTOPINDEX:
        return l.top;
    case LB_GETITEMRECT: {
        if (wParam >= l.items.size() || !lParam)
            return LB_ERR;
        RECT rc;
        GetClientRect(hwnd, &rc);
        const int h = ItemHeight(l);
        // Negative for a row scrolled off above: item 2 with top 4 is row -2, which at 15 pixels a
        // row starts at y = -29.
        const int row = static_cast<int>(wParam) - l.top;
        *reinterpret_cast<RECT*>(lParam) = RECT{1, 1 + row * h, rc.right - 1, 1 + (row + 1) * h};
        return 0;
    }
    case LB_GETCARETINDEX:
        return l.caret;
    case LB_GETITEMDATA:
        // Stored data of -1 can't be told from the error, as LB_ERR has that value.
        return wParam < l.items.size() ? l.items[wParam].data : LB_ERR;
    case LB_SETITEMDATA:
        if (wParam >= l.items.size())
            return LB_ERR;
        l.items[wParam].data = lParam;
        return 0;
    case WM_MOUSEWHEEL:
        // One notch (120) moves three rows. Selection and caret stay as they are.
        l.top = std::clamp(l.top - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA, 0,
                           std::max(0, Count(l) - VisibleRows(hwnd, l)));
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        l.focused = msg == WM_SETFOCUS;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ListBox* l = ControlLifetime<ListBox>(hwnd, msg);
    if (!l)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(hwnd);
        const int row = RowAt(*l, GET_Y_LPARAM(lParam));
        // The first press of a double click has already chosen the row, so the second only reports
        // LBN_DBLCLK, and only on a real row.
        if (msg == WM_LBUTTONDOWN)
            Choose(hwnd, *l, row, (wParam & MK_CONTROL) != 0, (wParam & MK_SHIFT) != 0);
        else if (row >= 0)
            Notify(hwnd, *l, LBN_DBLCLK);
        return 0;
    }
    case WM_KEYDOWN:
        Keys(hwnd, *l, static_cast<UINT>(wParam));
        return 0;
    default:
        return ListMessage(hwnd, *l, msg, wParam, lParam);
    }
}

// The dropped list of a combo box: it holds the capture while open; a click on a row chooses it, a
// click elsewhere closes the list unchosen.
LRESULT ComboListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ListBox* l = ControlLifetime<ListBox>(hwnd, msg);
    if (!l)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_NCCREATE:
        // The owning combo box comes as the creation parameter. From here on, a non-null combo
        // turns off the list box notifications and the focus frame.
        l->combo = static_cast<HWND>(reinterpret_cast<const CREATESTRUCT*>(lParam)->lpCreateParams);
        return TRUE;
    case WM_MOUSEMOVE: {
        const int row = RowAt(*l, GET_Y_LPARAM(lParam));
        RECT rc;
        GetClientRect(hwnd, &rc);
        // Captured moves also arrive from outside the window, and RowAt ignores x, hence the
        // rectangle test. Staying on the same row causes no repaint.
        if (row >= 0 && PtInRect(&rc, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) && row != l->caret) {
            SelectOnly(*l, row);
            l->caret = row;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
        l->tracking = true;
        return 0;
    case WM_LBUTTONUP: {
        RECT rc;
        GetClientRect(hwnd, &rc);
        const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const int row = PtInRect(&rc, pt) ? RowAt(*l, pt.y) : -1;
        // The release of the press that opened the list chooses nothing.
        if (!l->tracking && row < 0)
            return 0;
        // A row of -1 tells the combo box to close without a choice.
        SendMessage(l->combo, kComboChosen, static_cast<WPARAM>(row), 0);
        return 0;
    }
    case kComboListItem: {
        // wParam is a signed step from the current row, so from a caret of -1 a step of 1 gives
        // row 0. The clamped row is returned to the sender.
        const int next = std::clamp(l->caret + static_cast<int>(wParam), 0, std::max(0, Count(*l) - 1));
        SelectOnly(*l, next);
        l->caret = next;
        EnsureVisible(hwnd, *l, next);
        InvalidateRect(hwnd, nullptr, FALSE);
        return next;
    }
    case WM_CAPTURECHANGED:
        // Losing the capture to another window also ends the list unchosen. The message is posted,
        // so the combo box acts after this handler has returned, and its lParam of 1 tells it from
        // a mouse release, which sends 0.
        if (reinterpret_cast<HWND>(lParam) != hwnd && IsWindow(l->combo))
            PostMessage(l->combo, kComboChosen, static_cast<WPARAM>(-1), 1);
        return 0;
    default:
        return ListMessage(hwnd, *l, msg, wParam, lParam);
    }
}

} // namespace win
