/*
 * Opens a context menu, waits for the choice and returns it to the calling list, unless the main
 * window handles that command. The menu is loaded afresh each time, so checks and greyed items
 * never carry over.
 */
#include "panels/player/list_menu.h"

#include "platform/win/resource.h"
#include "platform/win/windows.h"
#include "resources/player/player_ids.h"
#include "shell/main_window.h"
#include "shell/shell_globals.h"

bool ForwardToMainWindow(UINT command) {
    const bool mainCommand = command == res::kCmdEnvironment ||
                             (command >= res::kCmdMidiChannel1 && command < res::kCmdMidiChannel1 + 16);
    if (mainCommand && MainWindow) {
        SendMessage(MainWindow->Window(), WM_COMMAND, command, 0);
    }
    // True even without a main window: the command is then dropped, not handed to the list.
    return mainCommand;
}

UINT TrackListMenu(HWND list, UINT menuId, POINT client, const std::function<void(HMENU)>& prepare) {
    HMENU bar = LoadMenu(nullptr, MAKEINTRESOURCE(menuId));
    HMENU popup = bar ? GetSubMenu(bar, 0) : nullptr;
    if (!popup) {
        if (bar) {
            DestroyMenu(bar);
        }
        return 0;
    }
    if (MainWindow) {
        MainWindow->CheckMidiChannelMenu(popup);
    }
    if (prepare) {
        prepare(popup);
    }
    ClientToScreen(list, &client);
    // TPM_RETURNCMD gives the choice as the result instead of posting WM_COMMAND to the list.
    const UINT command = static_cast<UINT>(
        TrackPopupMenu(popup, TPM_RIGHTBUTTON | TPM_RETURNCMD, client.x, client.y, 0, list, nullptr));
    // Destroying the bar frees its pop-up too.
    DestroyMenu(bar);
    return ForwardToMainWindow(command) ? 0 : command;
}
