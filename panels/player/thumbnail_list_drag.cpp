// Dragging cells from a list of the preset panel to its library counterpart and back, and files
// dropped on a list from the desktop.
#include "panels/player/thumbnail_list_wnd.h"
#include "platform/win/windows.h"
#include "shell/main_window.h"
#include "shell/shell_globals.h"

namespace {

constexpr UINT kDroppedPathSize = 261; // 260 characters and the end

// Strictly inside: a point on the border is outside.
bool StrictlyInside(HWND window, POINT screen) {
    RECT r{};
    if (!window || !GetWindowRect(window, &r)) {
        return false;
    }
    // The right and bottom of a window rectangle lie one past its last pixel, hence the extra 1:
    // with left 100 and right 200, x from 101 to 198 is inside, while the border pixels 100 and
    // 199 are not.
    return screen.x > r.left && screen.x < r.right - 1 && screen.y > r.top && screen.y < r.bottom - 1;
}

} // namespace

std::function<void()> UIListWnd::LibraryPagesChanged;
std::function<void(const std::vector<std::string>& paths)> UIListWnd::PassOnPaths;

void UIListWnd::DragOver(POINT point) {
    UIListWnd* source = ListClipboard.source;
    if (mouseMode != kDragItems || !DragsBetweenLists() || source != this || !showCounterpart) {
        return;
    }
    POINT screen = point;
    ClientToScreen(m_hWnd, &screen);
    // The counterpart comes up only once the pointer has left this list, so a drag within the list
    // does not switch the view.
    if (!StrictlyInside(m_hWnd, screen)) {
        showCounterpart();
    }
}

void UIListWnd::OnLButtonUp(UINT flags, POINT point) {
    POINT screen = point;
    ClientToScreen(m_hWnd, &screen);
    // Taken before the base class handles the release. Anything but a drag between lists, or such
    // a drag let go over its own list, takes the ordinary path.
    const bool betweenLists = buttonDown && mouseMode == kDragItems && DragsBetweenLists();
    if (!betweenLists || StrictlyInside(m_hWnd, screen)) {
        YUIListWnd::OnLButtonUp(flags, point);
        return;
    }
    UIListWnd* target = showCounterpart && ListClipboard.source == this ? showCounterpart() : nullptr;
    if (target && StrictlyInside(target->GetSafeHwnd(), screen)) {
        // The paste has to come before the state is cleared below: a state of 0 means that the
        // clipboard holds nothing to paste.
        target->PasteItems();
    }
    // The list's own release handling is passed over on this path, so the gesture is ended here by
    // hand, whether or not a target took the cells: clipboard, mouse mode, capture and hover mark.
    // Left out, the next mouse move would still count as part of the drag.
    ListClipboard.state = 0;
    mouseMode = kNoGesture;
    DropCapture();
    ClearHoverItem(hover, TRUE);
    hover = -1;
    Redraw();
    YUIWnd::OnLButtonUp(flags, point);
}

int UIListWnd::AddDroppedFiles(const std::vector<std::string>& paths) {
    std::vector<std::string> refused;
    int accepted = 0;
    for (const std::string& path : paths) {
        if (AddFile(path) == 1) {
            ++accepted;
        } else {
            refused.push_back(path);
        }
    }
    if (accepted > 0) {
        // Committed once after the loop, for the whole drop and not per file; a drop with nothing
        // accepted leaves history and page alone.
        history.CommitPending(kListRemovePositions);
        LastPage();
        if (LibraryPagesChanged) {
            LibraryPagesChanged();
        }
    }
    if (!refused.empty()) {
        // What no list takes goes where files dropped on the main window go.
        if (PassOnPaths) {
            PassOnPaths(refused);
        } else if (MainWindow) {
            MainWindow->OpenPathList(refused, 1, 0);
        }
    }
    return accepted;
}

void UIListWnd::OnDropFiles(HDROP drop) {
    std::vector<std::string> paths;
    const UINT count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        char name[kDroppedPathSize] = {};
        DragQueryFile(drop, i, name, sizeof(name));
        paths.emplace_back(name);
    }
    // The drop handle is not valid after this call, so the names were copied out first and the
    // adding works on the copies.
    DragFinish(drop);
    AddDroppedFiles(paths);
}
