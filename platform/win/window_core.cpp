// Creating and destroying windows, the default procedure's core part and the window data slots.
#include <cstring>

#include "platform/base/thread.h"
#include "platform/win/internal/queue.h"
#include "platform/win/internal/text_copy.h"
#include "platform/win/internal/visual_link.h"
#include "platform/win/internal/window_class.h"
#include "platform/win/internal/window_object.h"

namespace win {

// Defined with the timers.
bool IsLiveTimerProc(HWND hwnd, UINT_PTR id, TIMERPROC proc);

// Allocated with new and not freed, so code that runs during process exit can still use the list.
// The front entry is the topmost window. The reference comes back without a lock, so callers hold
// TreeMutex() for as long as they read or change the list.
std::vector<HWND>& TopLevelOrder() {
    static auto* order = new std::vector<HWND>;
    return *order;
}

namespace {

// Climbs the parent links under one lock. A null or unknown handle gives null. If a parent's
// record is already gone, the climb stops at the last window found.
HWND TopLevelOf(HWND hwnd) {
    std::lock_guard lock(TreeMutex());
    WindowPtr w = FindWindowRecord(hwnd);
    while (w && w->parent) {
        WindowPtr p = FindWindowRecord(w->parent);
        if (!p)
            break;
        w = p;
    }
    return w ? w->handle : nullptr;
}

// Takes the window out of its parent's children, the top-level order and the registry under a
// single lock, so no other thread sees it half removed. Erasing a handle that is not in a list
// does nothing, which is why children and top-level windows need no separate paths.
void Unlink(const WindowPtr& w) {
    std::lock_guard lock(TreeMutex());
    if (WindowPtr p = FindWindowRecord(w->parent))
        std::erase(p->children, w->handle);
    std::erase(TopLevelOrder(), w->handle);
    UnregisterWindowRecord(w->handle);
}

// The caller sets destroying first. For a parent P with a child C the order is P WM_DESTROY, C
// WM_DESTROY, C WM_NCDESTROY, P WM_NCDESTROY, so a parent still has its children when it hears the
// first message and has outlived them at the last.
void DestroyTree(const WindowPtr& w) {
    CallProc(w, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    {
        // The loop needs a copy: each child's Unlink erases it from w->children, and the window
        // procedures must run without the lock held.
        std::lock_guard lock(TreeMutex());
        children = w->children;
    }
    for (HWND c : children) {
        // An earlier sibling's handler may have destroyed this child already, or its own
        // destruction may be under way further up the stack.
        WindowPtr child = FindWindowRecord(c);
        if (!child || child->destroying)
            continue;
        child->destroying = true;
        DestroyTree(child);
    }
    CallProc(w, WM_NCDESTROY, 0, 0);
    // The queue is held weakly, so it may be gone before the window is.
    if (std::shared_ptr<ThreadQueue> q = w->queue.lock())
        PurgeWindow(*q, w->handle);
    if (!w->messageOnly)
        VisualDetach(w);
    // Must stay last: until here the handle still resolves, so handlers of WM_DESTROY and
    // WM_NCDESTROY can use it.
    Unlink(w);
}

// Works on a snapshot of the records, in creation order. Windows already being destroyed are left
// out, so DestroyWindow does not start on them again.
std::vector<HWND> OwnedBy(HWND owner) {
    std::vector<HWND> out;
    for (auto& w : AllWindowRecords())
        if (w->owner == owner && !w->destroying)
            out.push_back(w->handle);
    return out;
}

} // namespace
} // namespace win

using namespace win;

// Fills in a record, registers it, links it to its parent and attaches the visual, and then sends
// WM_NCCREATE and WM_CREATE. The handle therefore works inside both handlers. A failure before
// registration just drops the record; after it, the window has to go through DestroyWindow.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    auto cls = FindClass(className);
    if (!cls)
        return nullptr;
    auto w = std::make_shared<Window>();
    w->thread = plat::CurrentThreadId();
    w->queue = CurrentQueue();
    w->cls = cls;
    w->proc = cls->proc;
    w->style = style;
    w->exStyle = exStyle;
    w->instance = instance;
    w->text = windowName ? windowName : "";
    w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
    // HWND_MESSAGE is a marker and not a real window, so it is tested before anything looks the
    // parent up. Such a window gets no parent, owner or visual.
    if (parent == HWND_MESSAGE) {
        w->messageOnly = true;
        parent = nullptr;
    } else if (style & WS_CHILD) {
        // A child needs a live parent; null fails here too. For children the menu argument carries
        // the control id that GetDlgItem looks for.
        if (!IsWindow(parent))
            return nullptr;
        w->parent = parent;
        w->id = reinterpret_cast<LONG_PTR>(menu);
    } else if (parent) {
        // A popup made with a child as its parent is owned by that child's top-level window.
        w->owner = TopLevelOf(parent);
        if (!w->owner)
            return nullptr;
    }
    // The default marker in x also discards y: CW_USEDEFAULT with y = 50 gives 0, 0. Width and
    // height follow the same rule below.
    if (x == CW_USEDEFAULT)
        x = y = 0;
    if (width == CW_USEDEFAULT)
        width = height = 0;
    // This assigns the handle that the parent's list and the messages below need.
    HWND hwnd = RegisterWindowRecord(w);
    if (!w->messageOnly) {
        std::lock_guard lock(TreeMutex());
        // A new child goes to the front of the list, above its siblings. For a top-level window
        // the parent is null, the lookup finds nothing and this step is skipped.
        if (WindowPtr p = FindWindowRecord(w->parent))
            p->children.insert(p->children.begin(), hwnd);
        VisualAttach(w, x, y, width, height);
    }

    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = w->parent ? w->parent : w->owner;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    const LPARAM lp = reinterpret_cast<LPARAM>(&cs);
    // Zero from WM_NCCREATE or -1 from WM_CREATE cancels the creation. When the first refuses, the
    // second is not sent.
    if (!CallProc(w, WM_NCCREATE, 0, lp) || CallProc(w, WM_CREATE, 0, lp) == -1) {
        // The handler may have destroyed the window itself before it reported failure.
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
        return nullptr;
    }
    // Creation can be reported as successful although a handler destroyed the window meanwhile;
    // the caller must not get a dead handle.
    if (!IsWindow(hwnd))
        return nullptr;
    if (!w->messageOnly)
        VisualCreated(w);
    return hwnd;
}

// Works only on the thread that created the window. A call made while the window is already being
// destroyed, for instance from its WM_DESTROY handler, returns TRUE and does nothing more.
BOOL DestroyWindow(HWND hwnd) {
    WindowPtr w = FindWindowRecord(hwnd);
    if (!w || w->thread != plat::CurrentThreadId())
        return FALSE;
    if (w->destroying)
        return TRUE;
    // Owned windows go first, each through the full DestroyWindow, so windows they own in turn go
    // with them.
    for (HWND owned : OwnedBy(hwnd))
        DestroyWindow(owned);
    if (!w->messageOnly)
        VisualDestroying(w);
    // Set before the first message, so that a nested DestroyWindow stops at the test above.
    w->destroying = true;
    DestroyTree(w);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    WindowPtr w = FindWindowRecord(hwnd);
    return w ? TRUE : FALSE;
}

// Lets a subclass procedure pass messages to the one it replaced. SetWindowLongPtr may have
// returned null for that one, which stands for the default procedure, as in CallProc.
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, msg, wParam, lParam) : DefWindowProc(hwnd, msg, wParam, lParam);
}

// Creation, closing and text are answered here from the record. Other messages go to VisualDefProc
// unless the window is message-only, and the result is 0 when it does not take them.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowPtr w = FindWindowRecord(hwnd);
    if (!w)
        return 0;
    switch (msg) {
    case WM_NCCREATE:
        // Nonzero lets CreateWindowEx go on.
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SETTEXT: {
        std::lock_guard lock(TreeMutex());
        // The text is copied, so the sender's buffer need not outlive the message. The lock is
        // needed because GetWindowText reads this string from other threads.
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        return TRUE;
    }
    case WM_GETTEXTLENGTH: {
        std::lock_guard lock(TreeMutex());
        return static_cast<LRESULT>(w->text.size());
    }
    case WM_GETTEXT: {
        std::lock_guard lock(TreeMutex());
        return static_cast<LRESULT>(CopyText(w->text, reinterpret_cast<char*>(lParam), wParam));
    }
    default:
        break;
    }
    LRESULT result = 0;
    if (!w->messageOnly && VisualDefProc(hwnd, msg, wParam, lParam, &result))
        return result;
    return 0;
}

// A WM_TIMER that carries a callback goes straight to it and not to the window procedure. Other
// messages are delivered only on the window's own thread, and give 0 if the window is gone by now.
LRESULT DispatchMessage(const MSG* msg) {
    if (!msg)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        if (IsLiveTimerProc(msg->hwnd, msg->wParam, proc))
            proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    WindowPtr w = FindWindowRecord(msg->hwnd);
    if (!w || w->thread != plat::CurrentThreadId())
        return 0;
    const bool paint = msg->message == WM_PAINT && !w->messageOnly;
    // Taken before the call and handed to VisualPainted, which can compare it with the count
    // afterwards: 3 before and 3 after means the procedure began no paint.
    const int paintsBefore = paint ? PaintsBegun(w) : 0;
    const LRESULT result = CallProc(w, msg->message, msg->wParam, msg->lParam);
    // The procedure may have destroyed the window while painting.
    if (paint && IsWindow(msg->hwnd))
        VisualPainted(w, paintsBefore);
    return result;
}

// Named indices read fields of the record; an index of 0 or more is a byte offset into the extra
// bytes that the class asked for. An unknown window or a bad index gives 0, which can also be a
// stored value.
LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    WindowPtr w = FindWindowRecord(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc.load());
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: {
        std::lock_guard lock(TreeMutex());
        return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    }
    case GWLP_ID:
        return w->id;
    case GWL_STYLE:
        // The step through LONG extends the sign: with a 64-bit LONG_PTR, 0x80000000 comes back as
        // 0xFFFFFFFF80000000.
        return static_cast<LONG_PTR>(static_cast<LONG>(w->style.load()));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle.load()));
    case GWLP_USERDATA:
        return w->userData;
    default:
        break;
    }
    std::lock_guard lock(TreeMutex());
    // With 16 extra bytes and 8-byte values, offsets 0 to 8 pass and 9 fails. The test for
    // negative values must come first: -8 cast to size_t plus 8 wraps to 0 and would pass the size
    // test.
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size())
        return 0;
    LONG_PTR v;
    // The offset need not be aligned for a LONG_PTR, hence memcpy and no pointer cast.
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
}

// Returns the previous value. The procedure, id, styles and user data are swapped atomically.
// Writing a style stores the bits and no more: nothing is shown, hidden or restacked here.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    WindowPtr w = FindWindowRecord(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc.exchange(reinterpret_cast<WNDPROC>(value)));
    case GWLP_HINSTANCE: {
        auto old = reinterpret_cast<LONG_PTR>(w->instance);
        w->instance = reinterpret_cast<HINSTANCE>(value);
        return old;
    }
    case GWLP_HWNDPARENT: {
        std::lock_guard lock(TreeMutex());
        // A child's parent is changed through SetParent, which also moves it between the lists.
        if (w->parent)
            return 0;
        auto old = reinterpret_cast<LONG_PTR>(w->owner);
        // An owner is a top-level window, as in CreateWindowEx, so a child given here is replaced
        // by its root. Null clears the owner.
        w->owner = TopLevelOf(reinterpret_cast<HWND>(value));
        return old;
    }
    case GWLP_ID:
        return w->id.exchange(value);
    case GWL_STYLE:
        return static_cast<LONG_PTR>(static_cast<LONG>(w->style.exchange(static_cast<DWORD>(value))));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle.exchange(static_cast<DWORD>(value))));
    case GWLP_USERDATA:
        return w->userData.exchange(value);
    default:
        break;
    }
    std::lock_guard lock(TreeMutex());
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size())
        return 0;
    LONG_PTR old;
    std::memcpy(&old, w->extra.data() + index, sizeof old);
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
}

// Gives 0 for an unknown window. EnumThreadWindows reads 0 as all threads, so check the result
// before passing it on.
std::uint64_t GetWindowThreadId(HWND hwnd) {
    WindowPtr w = FindWindowRecord(hwnd);
    return w ? w->thread : 0;
}
