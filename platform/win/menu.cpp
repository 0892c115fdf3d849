// Menu objects: items with ids, texts, states and submenus.
#include "platform/win/menu.h"

#include <cstring>
#include <mutex>
#include <set>

#include "platform/win/internal/menu_object.h"
#include "platform/win/internal/text_copy.h"

namespace win {
namespace {

std::mutex& MenuMutex() {
    static auto* m = new std::mutex;
    return *m;
}

// The live menus. A handle is the object's address, and membership here is what makes it valid.
std::set<MenuObject*>& Menus() {
    static auto* menus = new std::set<MenuObject*>;
    return *menus;
}

HMENU MakeMenu() {
    auto* m = new MenuObject;
    std::lock_guard lock(MenuMutex());
    Menus().insert(m);
    return reinterpret_cast<HMENU>(m);
}

// The item that `item` names under `flags` (by position, or by command searching submenus too).
MenuItem* Locate(MenuObject* m, UINT item, UINT flags, MenuObject** owner = nullptr,
                 size_t* index = nullptr) {
    // Null is accepted so that callers can pass the result of FindMenu straight in.
    if (!m)
        return nullptr;
    // A position counts within this menu only; submenus are not entered.
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size())
            return nullptr;
        if (owner)
            *owner = m;
        if (index)
            *index = item;
        return &m->items[item];
    }
    for (size_t i = 0; i < m->items.size(); ++i) {
        MenuItem& it = m->items[i];
        // Popup items and separators never match a command id, whatever their id field holds.
        if (!(it.flags & (MF_POPUP | MF_SEPARATOR)) && it.id == item) {
            if (owner)
                *owner = m;
            if (index)
                *index = i;
            return &it;
        }
        // Depth first, in item order. The call that finds the item fills owner and index, so they
        // name the submenu that directly holds it, not the menu the search began in.
        if (it.flags & MF_POPUP)
            if (MenuItem* found = Locate(FindMenu(it.submenu), item, flags, owner, index))
                return found;
    }
    return nullptr;
}

// Submenus go first, while the items that name them still exist. The lock is taken only around the
// erase, because FindMenu and the recursive calls lock the same non-recursive mutex.
void Destroy(MenuObject* m) {
    for (MenuItem& it : m->items)
        if (it.flags & MF_POPUP)
            if (MenuObject* sub = FindMenu(it.submenu))
                Destroy(sub);
    {
        std::lock_guard lock(MenuMutex());
        Menus().erase(m);
    }
    delete m;
}

MenuItem MakeItem(UINT flags, UINT_PTR idOrSubmenu, const char* text) {
    MenuItem it;
    // MF_BYPOSITION describes how the caller addressed the insertion, not the item, so it is not
    // stored and GetMenuState does not report it.
    it.flags = flags & ~MF_BYPOSITION;
    if (flags & MF_POPUP)
        it.submenu = reinterpret_cast<HMENU>(idOrSubmenu);
    else
        it.id = static_cast<UINT>(idOrSubmenu);
    if (!(flags & MF_SEPARATOR) && text)
        it.text = text;
    return it;
}

} // namespace

// The handle is compared with the live set before anything is read through it, so an arbitrary
// value simply yields null. The lock covers the lookup, not the caller's later use of the object.
MenuObject* FindMenu(HMENU menu) {
    std::lock_guard lock(MenuMutex());
    auto* m = reinterpret_cast<MenuObject*>(menu);
    return Menus().count(m) ? m : nullptr;
}

} // namespace win

using namespace win;

HMENU CreatePopupMenu() {
    return MakeMenu();
}

HMENU CreateMenu() {
    return MakeMenu();
}

BOOL DestroyMenu(HMENU menu) {
    MenuObject* m = FindMenu(menu);
    if (!m)
        return FALSE;
    Destroy(m);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    return FindMenu(menu) ? TRUE : FALSE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrSubmenu, const char* text) {
    MenuObject* m = FindMenu(menu);
    // A submenu must already exist when its item is added; otherwise nothing changes.
    if (!m || ((flags & MF_POPUP) && !FindMenu(reinterpret_cast<HMENU>(idOrSubmenu))))
        return FALSE;
    m->items.push_back(MakeItem(flags, idOrSubmenu, text));
    return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubmenu, const char* text) {
    MenuObject* m = FindMenu(menu);
    if (!m || ((flags & MF_POPUP) && !FindMenu(reinterpret_cast<HMENU>(idOrSubmenu))))
        return FALSE;
    // Without a usable position or a matching command id, the new item goes to the end of the
    // given menu.
    size_t at = m->items.size();
    MenuObject* owner = m;
    if (flags & MF_BYPOSITION) {
        // Positions past the end append: 9 in a menu of 3 items becomes 3.
        at = std::min<size_t>(position, m->items.size());
    } else if (size_t index = 0; Locate(m, position, MF_BYCOMMAND, &owner, &index)) {
        // The index belongs to the owner that Locate reported, so a match inside a submenu inserts
        // there, just before the matched item.
        at = index;
    }
    owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(at),
                        MakeItem(flags, idOrSubmenu, text));
    return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    MenuObject* owner = nullptr;
    size_t index = 0;
    if (!Locate(FindMenu(menu), position, flags, &owner, &index))
        return FALSE;
    // Only the item goes. A submenu it named stays alive under its own handle, which the caller
    // can attach elsewhere or destroy.
    owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    MenuObject* owner = nullptr;
    size_t index = 0;
    MenuItem* it = Locate(FindMenu(menu), position, flags, &owner, &index);
    if (!it)
        return FALSE;
    // Unlike RemoveMenu, this destroys the submenu too. It must happen before the erase, since the
    // item pointer refers into the vector being changed.
    if (it->flags & MF_POPUP)
        DestroyMenu(it->submenu);
    owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
    return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    MenuItem* it = Locate(FindMenu(menu), item, flags);
    if (!it)
        return 0xFFFFFFFFu;
    const DWORD previous = it->flags & MF_CHECKED;
    // Only the check bit is taken from the caller's flags; addressing bits such as MF_BYPOSITION
    // must not reach the item.
    it->flags = (it->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    MenuItem* it = Locate(FindMenu(menu), item, flags);
    if (!it)
        return -1;
    // The previous state keeps grayed and disabled apart: 0 for enabled, 1, 2, or 3 for both.
    const BOOL previous = static_cast<BOOL>(it->flags & (MF_GRAYED | MF_DISABLED));
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    MenuItem* it = Locate(FindMenu(menu), item, flags);
    return it ? it->flags : 0xFFFFFFFFu;
}

int GetMenuItemCount(HMENU menu) {
    MenuObject* m = FindMenu(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    MenuObject* m = FindMenu(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return 0xFFFFFFFFu;
    const MenuItem& it = m->items[static_cast<size_t>(position)];
    // A popup item has no command id and answers like a missing position.
    return (it.flags & MF_POPUP) ? 0xFFFFFFFFu : it.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
    MenuObject* m = FindMenu(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return nullptr;
    const MenuItem& it = m->items[static_cast<size_t>(position)];
    return (it.flags & MF_POPUP) ? it.submenu : nullptr;
}

int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags) {
    MenuItem* it = Locate(FindMenu(menu), item, flags);
    if (!it)
        return 0;
    // Without a buffer the full text length is returned, so a caller can size one, adding a byte
    // for the terminator.
    if (!buffer || size <= 0)
        return static_cast<int>(it->text.size());
    // The text is cut to fit: "Paste" into 4 bytes stores "Pas" and returns 3.
    return static_cast<int>(CopyText(it->text, buffer, static_cast<size_t>(size)));
}
