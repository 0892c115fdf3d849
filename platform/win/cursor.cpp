// Cursor handles, the current cursor and the display counter.
#include "platform/win/cursor.h"

#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "platform/win/internal/cursor_object.h"
#include "platform/win/internal/program_resources.h"
#include "platform/win/internal/visual.h"

namespace win {
namespace {

// `live` holds the valid handles and `system` the shared ones by id; `mutex` guards both.
struct Cursors {
    std::mutex mutex;
    std::set<CursorObject*> live;
    std::map<int, CursorObject*> system;
};

Cursors& All() {
    // Never deleted, so cursor calls made while statics are destroyed at exit still find it.
    static auto* c = new Cursors;
    return *c;
}

HCURSOR Handle(CursorObject* c) {
    return reinterpret_cast<HCURSOR>(c);
}

void Apply() {
    HCURSOR c;
    int count;
    {
        // The state is copied under the lock and the display called after its release.
        std::lock_guard lock(TreeMutex());
        c = Ui().cursor;
        count = Ui().showCount;
    }
    DisplaySetCursor(c, count >= 0);
}

} // namespace

CursorObject* FindCursor(HCURSOR cursor) {
    std::lock_guard lock(All().mutex);
    auto* c = reinterpret_cast<CursorObject*>(cursor);
    // The handle is just looked up as a value, not dereferenced, so a stale or foreign one gives
    // null.
    return All().live.count(c) ? c : nullptr;
}

} // namespace win

using namespace win;

HCURSOR LoadCursor(HINSTANCE instance, const char* name) {
    // A `name` below 0x10000 is a number carried in the pointer, not a string to read.
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    if (instance)
        return IsProgramInstance(instance) && id < 0x10000 ? LoadCursorResource(static_cast<UINT>(id))
                                                           : nullptr;
    if (id >= 0x10000 || id < 32512)
        return nullptr;
    std::lock_guard lock(All().mutex);
    // operator[] adds a null entry on the first request; later requests find the object and return
    // the same handle.
    CursorObject*& c = All().system[static_cast<int>(id)];
    if (!c) {
        c = new CursorObject;
        c->shared = true;
        c->systemId = static_cast<int>(id);
        All().live.insert(c);
    }
    return Handle(c);
}

HCURSOR CreateCursorFromPixels(const void* pixels, int width, int height, int hotX, int hotY) {
    if (!pixels || width <= 0 || height <= 0 || width > 256 || height > 256)
        return nullptr;
    auto* c = new CursorObject;
    // Four bytes per pixel, at most 256 * 256 * 4 = 262144. The pixels are copied, so the caller
    // keeps its buffer.
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    c->pixels.assign(static_cast<const unsigned char*>(pixels),
                     static_cast<const unsigned char*>(pixels) + bytes);
    c->width = width;
    c->height = height;
    c->hotX = hotX;
    c->hotY = hotY;
    std::lock_guard lock(All().mutex);
    All().live.insert(c);
    return Handle(c);
}

BOOL DestroyCursor(HCURSOR cursor) {
    CursorObject* c = FindCursor(cursor);
    if (!c)
        return FALSE;
    if (c->shared)
        return TRUE;
    {
        // The object leaves the current cursor, the live set and the display before the delete, so
        // none of them keeps a dangling pointer. The two locks are taken in turn, not nested.
        std::lock_guard lock(TreeMutex());
        if (Ui().cursor == cursor)
            Ui().cursor = nullptr;
    }
    {
        std::lock_guard lock(All().mutex);
        All().live.erase(c);
    }
    DisplayForgetCursor(c);
    delete c;
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old;
    {
        std::lock_guard lock(TreeMutex());
        old = Ui().cursor;
        if (old == cursor)
            return old;
        Ui().cursor = cursor;
    }
    // Called outside the block above because Apply takes TreeMutex itself.
    Apply();
    return old;
}

HCURSOR GetCursor() {
    std::lock_guard lock(TreeMutex());
    return Ui().cursor;
}

int ShowCursor(BOOL show) {
    int count;
    {
        std::lock_guard lock(TreeMutex());
        // Calls nest: after two hides (0, -1, -2) it takes two shows to bring the pointer back.
        count = show ? ++Ui().showCount : --Ui().showCount;
    }
    Apply();
    return count;
}
