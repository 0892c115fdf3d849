// Display side of the window objects, minimal until the visual window system joins: geometry only.
#include "platform/win/internal/visual_link.h"

namespace win {

struct WindowVisual {};
void WindowVisualDeleter::operator()(WindowVisual* v) const {
    delete v;
}

void VisualAttach(const WindowPtr& w, int x, int y, int width, int height) {
    std::lock_guard lock(TreeMutex());
    w->rect = RECT{x, y, x + width, y + height};
    if (!(w->style & WS_CHILD))
        TopLevelOrder().insert(TopLevelOrder().begin(), w->handle);
}

void VisualCreated(const WindowPtr&) {}
void VisualDestroying(const WindowPtr&) {}
void VisualDetach(const WindowPtr&) {}
bool VisualDefProc(HWND, UINT, WPARAM, LPARAM, LRESULT*) {
    return false;
}
void VisualPainted(const WindowPtr&) {}

} // namespace win
