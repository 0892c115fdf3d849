// Program resources: strings, menus, dialog templates, icons, cursors and raw data compiled into each
// program as one table. A program installs its table once at start; the loaders below find resources
// by number in it, as callers expect of the module's own resources.
#pragma once

#include <cstdint>
#include <span>

#include "platform/base/handles.h"
#include "platform/base/types.h"

struct HRSRC__;
using HRSRC = HRSRC__*;
using HGLOBAL = const void*;

// A resource number travels in a name pointer, as callers pass it.
inline const char* MAKEINTRESOURCE(UINT id) {
    return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id & 0xFFFF));
}
inline bool IS_INTRESOURCE(const char* name) {
    return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}

// Resource types.
inline const char* const RT_CURSOR = MAKEINTRESOURCE(1);
inline const char* const RT_ICON = MAKEINTRESOURCE(3);
inline const char* const RT_MENU = MAKEINTRESOURCE(4);
inline const char* const RT_DIALOG = MAKEINTRESOURCE(5);
inline const char* const RT_STRING = MAKEINTRESOURCE(6);
inline const char* const RT_RCDATA = MAKEINTRESOURCE(10);

struct DialogTemplate;

namespace plat::win {

// One menu line: `depth` 0 is a pop-up of the menu bar, 1 an item of that pop-up, and so on. A line with
// MF_POPUP opens the lines of the next depth that follow it.
struct MenuLine {
    int depth = 0;
    UINT flags = 0;
    UINT id = 0;
    const char* text = nullptr;
};

struct StringResource {
    UINT id = 0;
    const char* text = nullptr;
};

struct MenuResource {
    UINT id = 0;
    std::span<const MenuLine> lines{};
};

struct DialogResource {
    UINT id = 0;
    const DialogTemplate* dialog = nullptr;
};

// Icons and cursors are drawn by code into 32-bit B,G,R,A rows (top-down, alpha 0 transparent).
struct ImageResource {
    UINT id = 0;
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    void (*draw)(std::uint32_t* pixels, int width, int height) = nullptr;
};

// Raw data of a named type ("WAVE", ...), made once on first use.
struct DataResource {
    const char* type = nullptr;
    UINT id = 0;
    std::span<const BYTE> (*bytes)() = nullptr;
};

struct ResourceTable {
    std::span<const StringResource> strings{};
    std::span<const MenuResource> menus{};
    std::span<const DialogResource> dialogs{};
    std::span<const ImageResource> icons{};
    std::span<const ImageResource> cursors{};
    std::span<const DataResource> data{};
};

// Makes `table` the resources of the running program (GetModuleHandle(nullptr)). The table must live
// for the rest of the run.
void InstallResources(const ResourceTable* table);

} // namespace plat::win

// The running program's instance handle (only the null name is known).
HINSTANCE GetModuleHandle(const char* moduleName);

// A null instance means the running program. Copies string `id` into `buffer` (cut to `size` - 1 bytes
// at a character boundary, zero-terminated) and returns the bytes copied; 0 when there is no such
// string.
int LoadString(HINSTANCE instance, UINT id, char* buffer, int size);
// A new menu bar with the resource's pop-ups; the caller destroys it. Null when there is none.
HMENU LoadMenu(HINSTANCE instance, const char* name);
// The program's icon of that number, shared (the same handle every time); null when there is none.
HICON LoadIcon(HINSTANCE instance, const char* name);
// The 32-bit B,G,R,A pixels of an icon from LoadIcon (for drawing it); false for another handle.
bool GetIconPixels(HICON icon, const std::uint32_t** pixels, int* width, int* height);

HRSRC FindResource(HINSTANCE instance, const char* name, const char* type);
HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource);
// For RT_DIALOG a const DialogTemplate*, for data the bytes.
const void* LockResource(HGLOBAL data);
DWORD SizeofResource(HINSTANCE instance, HRSRC resource);
