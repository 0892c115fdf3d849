// Window classes: registered once per name, looked up by name (case-insensitively, as on Windows).
#include <strings.h>

#include <vector>

#include "platform/win/internal/window_class.h"

namespace win {
namespace {

// Not deleted at exit, so late lookups still work. Every use of the list must hold TreeMutex.
std::vector<std::shared_ptr<const WindowClass>>& Classes() {
    static auto* classes = new std::vector<std::shared_ptr<const WindowClass>>;
    return *classes;
}

} // namespace

// The shared pointer keeps the class alive for its holder even after it has been unregistered. A
// null name finds nothing.
std::shared_ptr<const WindowClass> FindClass(const char* name) {
    if (!name)
        return nullptr;
    std::lock_guard lock(TreeMutex());
    for (auto& c : Classes())
        if (strcasecmp(c->name.c_str(), name) == 0)
            return c;
    return nullptr;
}

} // namespace win

using namespace win;

WORD RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || !*wc->lpszClassName || wc->cbWndExtra < 0)
        return 0;
    // Held from the lookup to the insertion, so two threads cannot both register one name.
    // FindClass locks the same mutex again, so it has to be re-entrant.
    std::lock_guard lock(TreeMutex());
    if (FindClass(wc->lpszClassName))
        return 0;
    auto c = std::make_shared<WindowClass>();
    c->name = wc->lpszClassName;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    c->wndExtra = wc->cbWndExtra;
    c->instance = wc->hInstance;
    c->icon = wc->hIcon;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    Classes().push_back(std::move(c));
    // The size is read after the insertion, so the first class gives 0xC001 and success is not 0.
    return static_cast<WORD>(0xC000 + Classes().size());
}

BOOL UnregisterClass(const char* className, HINSTANCE) {
    std::lock_guard lock(TreeMutex());
    auto c = FindClass(className);
    if (!c)
        return FALSE;
    // Windows are matched by class object, not by name. The lock keeps the window list from
    // changing between this check and the removal.
    for (auto& w : AllWindowRecords())
        if (w->cls == c)
            return FALSE; // still in use
    std::erase(Classes(), c);
    return TRUE;
}

// `out` may be null when the caller only asks whether the class exists.
BOOL GetClassInfo(HINSTANCE, const char* className, WNDCLASS* out) {
    auto c = FindClass(className);
    if (!c)
        return FALSE;
    if (out) {
        *out = WNDCLASS{};
        out->style = c->style;
        out->lpfnWndProc = c->proc;
        out->cbWndExtra = c->wndExtra;
        out->hInstance = c->instance;
        out->hIcon = c->icon;
        out->hCursor = c->cursor;
        out->hbrBackground = c->background;
        // Points into the class record, so the caller must not free it or use it after the class
        // is gone.
        out->lpszClassName = c->name.c_str();
    }
    return TRUE;
}
