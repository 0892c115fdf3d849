// What a thumbnail list does with the mouse and its menu: hover tips, the context menu and its
// commands, and which list the main window's edit keys act on.
#include <cstdio>
#include <cstdlib>

#include "panels/player/active_list.h"
#include "panels/player/list_menu.h"
#include "panels/player/thumbnail_list_wnd.h"
#include "platform/win/windows.h"
#include "resources/player/player_ids.h"
#include "shell/main_window.h"
#include "shell/shell_globals.h"

namespace {

constexpr UINT_PTR kTipTimer = 0;
constexpr UINT kTipDelay = 1000;
constexpr int kTipWidth = 75;
constexpr COLORREF kTipColour = 0xE1FFFF;

} // namespace

// A result of -1 makes the creation of the window fail, so a list does not come up without its tip
// window.
int UIListWnd::OnCreate(CREATESTRUCT* create) {
    if (YUIListWnd::OnCreate(create) == -1) {
        return -1;
    }
    if (AcceptsDroppedFiles()) {
        DragAcceptFiles(m_hWnd, TRUE);
    }
    if (!Tip.Create(m_hWnd)) {
        return -1;
    }
    Tip.SetWidth(kTipWidth);
    Tip.backgroundColour = kTipColour;
    Tip.ownerList = this;
    return 0;
}

std::string UIListWnd::TipText(int position) const {
    if (HoldsColours()) {
        // A colour cell's name is its COLORREF in decimal, with red in the lowest byte: "255"
        // reads as (255,0,0) and "16711680", which is 0xFF0000, as (0,0,255).
        const auto colour = static_cast<COLORREF>(std::strtoul(GetItemName(position).c_str(), nullptr, 10));
        char text[32];
        std::snprintf(text, sizeof(text), "(%d,%d,%d)", static_cast<int>(colour & 0xFF),
                      static_cast<int>((colour >> 8) & 0xFF), static_cast<int>((colour >> 16) & 0xFF));
        return text;
    }
    const YUIListItem item = GetItemAt(position);
    const std::string& text = item.secondText.empty() ? item.name : item.secondText;
    const std::size_t slash = text.find_last_of("/\\");
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

// Showing works on Tip.pendingPosition, which OnMouseMove sets beforehand. The timer may fire
// after cells were removed, so the position is checked against the present count.
void UIListWnd::ShowTip(int on) {
    if (!on) {
        Tip.HideTip();
        return;
    }
    const int position = Tip.pendingPosition;
    if (position < 0 || position >= GetCount() || !Tip.GetSafeHwnd()) {
        return;
    }
    Tip.SetText(TipText(position).c_str());
    Tip.Redraw();
    RECT window{};
    GetWindowRect(m_hWnd, &window);
    const RECT cell = GetCellRect(position);
    // The tip's corner goes to the lower left corner of the cell, in screen coordinates: a window
    // at left 200 and a cell at left 10 give 210. The two zeros are ignored because of SWP_NOSIZE,
    // and SWP_NOACTIVATE leaves the active window as it is.
    SetWindowPos(Tip.GetSafeHwnd(), HWND_TOPMOST, window.left + cell.left, window.top + cell.bottom, 0, 0,
                 SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    Tip.shown = 1;
    Tip.shownPosition = position;
}

void UIListWnd::OnMouseMove(UINT flags, POINT point) {
    // The base class goes first; the button and hover states are read after it has handled the
    // move.
    YUIListWnd::OnMouseMove(flags, point);
    if (buttonDown) {
        ShowTip(0);
        DragOver(point);
        return;
    }
    if (hover >= 0 && CellUnder(point) == hover) {
        Tip.pendingPosition = hover;
        if (hover != Tip.shownPosition || !Tip.shown) {
            // A tip already up moves to the new cell at once. Otherwise the timer is set, and
            // setting it again under the same number restarts it, so the tip comes up only when
            // the pointer has rested for a second.
            if (Tip.shown) {
                ShowTip(1);
            } else {
                SetTimer(m_hWnd, kTipTimer, kTipDelay, nullptr);
            }
        }
    } else if (Tip.shown || Tip.pendingPosition >= 0) {
        // Off the cell the tip was for (a gap or no cell): no tip stays or comes up late.
        KillTimer(m_hWnd, kTipTimer);
        ShowTip(0);
    }
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hWnd;
    // Windows reports one leave per request, so the request is renewed with each move that gets
    // this far.
    TrackMouseEvent(&track);
}

void UIListWnd::OnMouseLeave() {
    // An open menu takes the pointer off the list, and the mark must stay on the cell the menu was
    // opened for.
    if (hover >= 0 && !menuOpen_) {
        ClearHoverItem(hover, TRUE);
        hover = -1;
    }
    ShowTip(0);
    YUIListWnd::OnMouseLeave();
}

void UIListWnd::OnLButtonDown(UINT flags, POINT point) {
    ActiveList = this;
    if (MainWindow && MainWindow->Window()) {
        // The edit keys arrive at the main window, which needs the focus to get them; ActiveList
        // tells which list they are for.
        SetFocus(MainWindow->Window());
    }
    YUIListWnd::OnLButtonDown(flags, point);
    // The base class has just set the mouse mode. The cells are copied at the press because
    // DragOver and OnLButtonUp look at the clipboard's source to know whose drag it is.
    if (mouseMode == kDragItems && DragsBetweenLists()) {
        CopyItems();
    }
}

std::map<UINT, bool> UIListWnd::MenuStates() const {
    const bool anySelected = !selection.empty();
    // State 0 is an empty clipboard. With state 1 the list that is the source cannot paste, while
    // another list can; with any other state the source may paste too.
    const bool pasteable =
        ListClipboard.state != 0 && !(ListClipboard.state == 1 && ListClipboard.source == this);
    return {{res::kCmdUndo, history.CanUndo() != 0},
            {res::kCmdRedo, history.CanRedo() != 0},
            {res::kCmdPaste, pasteable},
            {res::kCmdCut, anySelected},
            {res::kCmdCopy, anySelected},
            {res::kCmdOpen, true},
            {res::kCmdDelete, true}};
}

int UIListWnd::DoCommand(UINT command) {
    switch (command) {
    case res::kCmdCut:
        return CutItems();
    case res::kCmdCopy:
        return CopyItems();
    case res::kCmdPaste:
        return PasteItems();
    case res::kCmdUndo:
        return UndoCommand();
    case res::kCmdRedo:
        return RedoCommand();
    case res::kCmdOpen:
        return OpenCommand();
    case res::kCmdDelete:
        return DeleteCommand();
    case res::kCmdSelectAll:
        return SelectAllItems();
    default:
        // Commands the list does not know are offered to the main window, and the result tells
        // whether it took them.
        return ForwardToMainWindow(command) ? 1 : 0;
    }
}

void UIListWnd::OpenMenu(POINT point) {
    pressPosition = HitTest(point.x, point.y);
    const std::map<UINT, bool> states = MenuStates();
    // The hover mark stays while the menu is open.
    menuOpen_ = true;
    // The chosen command comes back as the result, with 0 when the menu was closed without a
    // choice. Entries that MenuStates does not name, such as Select All, keep the state the menu
    // gives them.
    const UINT command = TrackListMenu(m_hWnd, res::kMenuThumbList, point, [&states](HMENU menu) {
        for (const auto& [id, on] : states) {
            EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
        }
    });
    menuOpen_ = false;
    if (command != 0) {
        DoCommand(command);
    }
}

LRESULT UIListWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_TIMER:
        // Each timer message is taken for the tip's. Windows timers repeat, so this one is stopped
        // after its first firing; without that the tip would be set up again each second.
        ShowTip(1);
        KillTimer(m_hWnd, kTipTimer);
        return 0;
    case WM_RBUTTONDOWN:
        OpenMenu(PointFromLParam(lParam));
        return 0;
    case WM_COMMAND:
        DoCommand(LOWORD(wParam));
        return 0;
    case WM_DROPFILES:
        OnDropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    default:
        return YUIListWnd::WindowProc(msg, wParam, lParam);
    }
}
