#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/base/handles.h"

namespace win {

struct MenuItem {
    UINT flags = 0;
    UINT id = 0;
    HMENU submenu = nullptr;
    std::string text;
};

struct MenuObject {
    std::vector<MenuItem> items;
};

// Null for a handle that is not a live menu. Menus are used on the user-interface thread only.
MenuObject* FindMenu(HMENU menu);

} // namespace win
