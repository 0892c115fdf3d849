// Resource lookup over the table the program installed.
#include "platform/win/resource.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/text_codec.h"
#include "platform/gdi/text_chars.h"
#include "platform/win/cursor.h"
#include "platform/win/internal/cursor_object.h"
#include "platform/win/internal/program_resources.h"
#include "platform/win/menu.h"

// Answers string, menu, icon, cursor and data lookups from the one table set by InstallResources;
// until then they find nothing. Cursors, icons and FindResource records are made on first request
// and cached under a single mutex, so asking again gives the same handle. Strings and menus are
// not cached: their place in the table is looked up under the lock and used after it is released.
// The table is held by pointer, so it and what it points to must stay alive while lookups or their
// results are in use.
struct HRSRC__ {
    const void* data = nullptr;
    DWORD size = 0;
};

namespace win {
namespace {

// A made-up address: only its identity matters.
HINSTANCE const kProgramInstance = reinterpret_cast<HINSTANCE>(std::uintptr_t{0x400000});

// The pixels are kept beside the handle because GetIconPixels hands out a pointer into them.
struct Image {
    HICON handle = nullptr;
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
};

struct State {
    std::mutex mutex;
    const plat::win::ResourceTable* table = nullptr;
    // Keyed by the type (numeric types as "#n") and the number; records live for the run.
    std::map<std::pair<std::string, UINT>, std::unique_ptr<HRSRC__>> found;
    std::map<UINT, Image> icons;
    std::map<UINT, HCURSOR> cursors;
};

// Allocated once and never freed, so lookups made during program exit still find it.
State& Res() {
    static auto* s = new State;
    return *s;
}

// The number a resource name carries ("#123" is accepted as well); 0 for other names.
UINT NumberOf(const char* name) {
    if (!name)
        return 0;
    // A small number passed in place of a pointer must be caught before the name is read as text.
    if (IS_INTRESOURCE(name))
        return static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name));
    // "#123" gives 123, while "#abc" has no digits to read and gives 0.
    if (name[0] == '#')
        return static_cast<UINT>(std::strtoul(name + 1, nullptr, 10));
    return 0;
}

// Text types are upper-cased so that "wave" and "Wave" share the key "WAVE". The number 10 becomes
// "#10", the same key as the text "#10".
std::string TypeKey(const char* type) {
    if (IS_INTRESOURCE(type))
        return "#" + std::to_string(NumberOf(type));
    std::string key(type);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
    return key;
}

// The first entry with the number wins. The result points into the table itself, not to a copy.
template <typename T>
const T* FindById(std::span<const T> list, UINT id) {
    for (const T& r : list)
        if (r.id == id)
            return &r;
    return nullptr;
}

// Pixels start as 0 and stay so without a draw callback. Both loaders call this with the resource
// mutex held, so a callback must not load resources itself: the mutex cannot be locked twice by
// one thread.
std::vector<std::uint32_t> Draw(const plat::win::ImageResource& r) {
    std::vector<std::uint32_t> px(static_cast<size_t>(r.width) * static_cast<size_t>(r.height), 0);
    if (r.draw)
        r.draw(px.data(), r.width, r.height);
    return px;
}

// Resource cursors and icons are shared like system cursors: destroying one leaves it alive.
HCURSOR MakeShared(HCURSOR c) {
    if (CursorObject* o = FindCursor(c))
        o->shared = true;
    return c;
}

// Appends the lines from `index` that belong at `depth` to `menu`; returns the index after them.
size_t BuildMenu(HMENU menu, std::span<const plat::win::MenuLine> lines, size_t index, int depth) {
    while (index < lines.size() && lines[index].depth >= depth) {
        const plat::win::MenuLine& line = lines[index];
        if (line.depth > depth) {
            ++index; // a stray deeper line without its pop-up
            continue;
        }
        ++index;
        if (line.flags & MF_POPUP) {
            HMENU sub = CreatePopupMenu();
            index = BuildMenu(sub, lines, index, depth + 1);
            // For a pop-up, the submenu's handle takes the place of the command number.
            AppendMenu(menu, line.flags, reinterpret_cast<UINT_PTR>(sub), line.text);
        } else {
            AppendMenu(menu, line.flags, line.id, line.text);
        }
    }
    return index;
}

} // namespace

// A null instance counts as the program here; LoadIcon alone turns it away first.
bool IsProgramInstance(HINSTANCE instance) {
    return !instance || instance == kProgramInstance;
}

HCURSOR LoadCursorResource(UINT id) {
    State& s = Res();
    std::lock_guard lock(s.mutex);
    if (auto it = s.cursors.find(id); it != s.cursors.end())
        return it->second;
    const plat::win::ImageResource* r = s.table ? FindById(s.table->cursors, id) : nullptr;
    if (!r)
        return nullptr;
    const std::vector<std::uint32_t> px = Draw(*r);
    HCURSOR c = MakeShared(CreateCursorFromPixels(px.data(), r->width, r->height, r->hotX, r->hotY));
    s.cursors[id] = c;
    return c;
}

} // namespace win

using namespace win;

namespace plat::win {

void InstallResources(const ResourceTable* table) {
    State& s = Res();
    std::lock_guard lock(s.mutex);
    // The table changes and the caches empty under one lock, so no lookup can pair the new table
    // with old handles.
    s.table = table;
    // Handles made from another table no longer name this program's resources.
    s.found.clear();
    s.icons.clear();
    s.cursors.clear();
}

} // namespace plat::win

// Only the program itself has a handle; any name given, even its own, yields null.
HINSTANCE GetModuleHandle(const char* moduleName) {
    return moduleName ? nullptr : kProgramInstance;
}

int LoadString(HINSTANCE instance, UINT id, char* buffer, int size) {
    if (!buffer || size <= 0 || !IsProgramInstance(instance))
        return 0;
    const char* text = nullptr;
    {
        std::lock_guard lock(Res().mutex);
        if (Res().table)
            if (const auto* r = FindById(Res().table->strings, id))
                text = r->text;
    }
    if (!text) {
        buffer[0] = '\0';
        return 0;
    }
    // Cut at a character boundary so that a double-byte character is never split.
    size_t n = 0;
    for (std::string_view ch : plat::SplitTextCharacters(text)) {
        // One byte is kept for the terminator. With size 3 and characters of 1 and 2 bytes, the
        // second would need 3 bytes where 2 are free, so only the first is copied. Size 1 gives an
        // empty string.
        if (n + ch.size() > static_cast<size_t>(size - 1))
            break;
        n += ch.size();
    }
    std::copy_n(text, n, buffer);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

HMENU LoadMenu(HINSTANCE instance, const char* name) {
    if (!IsProgramInstance(instance))
        return nullptr;
    std::span<const plat::win::MenuLine> lines;
    {
        std::lock_guard lock(Res().mutex);
        const plat::win::MenuResource* r =
            Res().table ? FindById(Res().table->menus, NumberOf(name)) : nullptr;
        if (!r)
            return nullptr;
        lines = r->lines;
    }
    // Every call builds a new menu, outside the lock, from lines that still lie in the table.
    HMENU bar = CreateMenu();
    BuildMenu(bar, lines, 0, 0);
    return bar;
}

HICON LoadIcon(HINSTANCE instance, const char* name) {
    if (!instance || !IsProgramInstance(instance))
        return nullptr; // the system's own icons are not drawn by this layer
    State& s = Res();
    const UINT id = NumberOf(name);
    std::lock_guard lock(s.mutex);
    if (auto it = s.icons.find(id); it != s.icons.end())
        return it->second.handle;
    const plat::win::ImageResource* r = s.table ? FindById(s.table->icons, id) : nullptr;
    if (!r)
        return nullptr;
    Image image;
    image.pixels = Draw(*r);
    image.width = r->width;
    image.height = r->height;
    // The hot spot is the middle of the picture: a 32 by 32 icon gets (16, 16).
    image.handle = MakeShared(
        CreateCursorFromPixels(image.pixels.data(), r->width, r->height, r->width / 2, r->height / 2));
    HICON handle = image.handle;
    s.icons[id] = std::move(image);
    return handle;
}

// Finds only icons made by LoadIcon. The pixel pointer refers to the cached picture and is valid
// until InstallResources empties the cache. On false the outputs are left untouched.
bool GetIconPixels(HICON icon, const std::uint32_t** pixels, int* width, int* height) {
    std::lock_guard lock(Res().mutex);
    for (const auto& [id, image] : Res().icons) {
        if (icon && image.handle == icon) {
            *pixels = image.pixels.data();
            *width = image.width;
            *height = image.height;
            return true;
        }
    }
    return false;
}

HRSRC FindResource(HINSTANCE instance, const char* name, const char* type) {
    if (!IsProgramInstance(instance) || !type)
        return nullptr;
    const UINT id = NumberOf(name);
    State& s = Res();
    std::lock_guard lock(s.mutex);
    if (!s.table)
        return nullptr;
    const std::string key = TypeKey(type);
    if (auto it = s.found.find({key, id}); it != s.found.end())
        return it->second.get();
    // The record enters the cache only once its resource is found; the early returns below discard
    // it, so a failed lookup is tried afresh next time.
    auto rec = std::make_unique<HRSRC__>();
    if (type == RT_DIALOG) {
        const auto* r = FindById(s.table->dialogs, id);
        if (!r)
            return nullptr;
        rec->data = r->dialog;
        // The meaning of size depends on the type: here that of a pointer, for a menu its number
        // of lines, for a picture its bytes at 4 per pixel (32 by 32 gives 4096), for a string its
        // length without the terminator.
        rec->size = sizeof(DialogTemplate*);
    } else if (type == RT_MENU) {
        const auto* r = FindById(s.table->menus, id);
        if (!r)
            return nullptr;
        rec->data = r;
        rec->size = static_cast<DWORD>(r->lines.size());
    } else if (type == RT_ICON || type == RT_CURSOR) {
        const auto* r = FindById(type == RT_ICON ? s.table->icons : s.table->cursors, id);
        if (!r)
            return nullptr;
        rec->data = r;
        rec->size = static_cast<DWORD>(r->width * r->height * 4);
    } else if (type == RT_STRING) {
        const auto* r = FindById(s.table->strings, id);
        if (!r)
            return nullptr;
        rec->data = r->text;
        rec->size = static_cast<DWORD>(std::char_traits<char>::length(r->text));
    } else {
        const plat::win::DataResource* r = nullptr;
        // The loop runs to the end, so the last matching entry wins, unlike FindById. Types are
        // compared by key, which ignores case.
        for (const auto& d : s.table->data)
            if (d.id == id && TypeKey(d.type) == key)
                r = &d;
        if (!r || !r->bytes)
            return nullptr;
        // The callback runs under the resource mutex, so it must not look up resources itself.
        // Only the address is stored, so the bytes must outlive this call.
        const std::span<const BYTE> bytes = r->bytes();
        rec->data = bytes.data();
        rec->size = static_cast<DWORD>(bytes.size());
    }
    // The plain pointer is taken before the move, which leaves rec empty; the record itself stays
    // at the same address.
    HRSRC handle = rec.get();
    s.found[{key, id}] = std::move(rec);
    return handle;
}

// Nothing is loaded or copied: this returns the address FindResource recorded, and LockResource
// passes it on unchanged.
HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource) {
    if (!IsProgramInstance(instance) || !resource)
        return nullptr;
    return resource->data;
}

const void* LockResource(HGLOBAL data) {
    return data;
}

DWORD SizeofResource(HINSTANCE instance, HRSRC resource) {
    if (!IsProgramInstance(instance) || !resource)
        return 0;
    return resource->size;
}
