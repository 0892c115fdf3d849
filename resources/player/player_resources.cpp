/*
 * Gathers the player's strings, icon, cursors and sound, with the menus and dialogs fetched from
 * their own functions, into one table. The table is built on the first call and handed out by
 * reference for the rest of the run. Pictures and sound are entered as functions, so building the
 * table draws no picture and makes no sound.
 */
#include "resources/player/player_resources.h"

#include "resources/player/player_parts.h"

namespace res {
namespace {

const plat::win::StringResource kStrings[] = {
    {.id = kStringFrameClass, .text = "Kalevo v2.0 Frame"},
    // Set by the build; empty in a build without a product page.
    {.id = kStringWebAddress, .text = KALEVO_PRODUCT_PAGE},
    {.id = kStringTitle, .text = "Kalevo v2.2 Player"},
};

const plat::win::ImageResource kIcons[] = {
    {.id = kIconPlayer, .width = 32, .height = 32, .draw = DrawPlayerIcon},
};

const plat::win::ImageResource kCursors[] = {
    {.id = kCursorHover, .width = 32, .height = 32, .hotX = 5, .hotY = 0, .draw = DrawHoverCursor},
    {.id = kCursorDrag, .width = 32, .height = 32, .hotX = 0, .hotY = 0, .draw = DrawDragCursor},
};

const plat::win::DataResource kData[] = {
    {.type = "WAVE", .id = kWaveShutter, .bytes = ShutterSound},
};

} // namespace

const plat::win::ResourceTable& PlayerResources() {
    static const plat::win::ResourceTable table{
        .strings = kStrings,
        .menus = PlayerMenus(),
        .dialogs = PlayerDialogs(),
        .icons = kIcons,
        .cursors = kCursors,
        .data = kData,
    };
    return table;
}

} // namespace res
