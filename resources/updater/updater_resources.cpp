/*
 * Holds the updater's messages, its progress dialog and its icon, and joins them in one table. The
 * dialog is linked by pointer from its items up to the table, so every piece is a constant that
 * lives as long as the program. The icon is entered as a drawing function, and the table is built
 * on the first call.
 */
#include "resources/updater/updater_resources.h"

#include <algorithm>
#include <cmath>

#include "platform/win/controls.h"

namespace res {
namespace {

const plat::win::StringResource kStrings[] = {
    {.id = kStringCannotExecute, .text = "Can not execute update file.\n\nPlease contact administrator."},
    {.id = kStringCannotConnect, .text = "Can not connect to update server.\nPlease see network state."},
    {.id = kStringCannotRead, .text = "Can not read file."},
    {.id = kStringInvalidVersion, .text = "Invalid version information"},
    {.id = kStringStarting, .text = "Starting Update.."},
    {.id = kStringDownloading, .text = "Downloading update files."},
    {.id = kStringExtracting, .text = "Extracting update files."},
    {.id = kStringNotVerified, .text = "The update could not be verified.\nNothing was installed."},
};

// The controls must fit the 235 by 97 dialog below: the progress bar, the lowest, ends at 12 + 210
// = 222 across and 64 + 10 = 74 down.
const DialogItemTemplate kUpdateItems[] = {
    {WC_STATIC, "Update new files", 1001, WS_CHILD | WS_VISIBLE | SS_LEFT, 14, 15, 162, 11},
    {WC_STATIC, "Starting.......", 1002, WS_CHILD | WS_VISIBLE | SS_LEFT, 15, 33, 205, 23},
    {PROGRESS_CLASS, "", 1003, WS_CHILD | WS_VISIBLE | WS_BORDER | PBS_SMOOTH, 12, 64, 210, 10},
};

// DS_SETFONT is what makes the font face and point size count; WS_EX_APPWINDOW gives the window
// its own taskbar button.
const DialogTemplate kUpdate{
    .style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER,
    .exStyle = WS_EX_APPWINDOW,
    .cx = 235,
    .cy = 97,
    .caption = "KLV Player update",
    .fontFace = "MS Sans Serif",
    .pointSize = 8,
    .items = kUpdateItems,
};

const plat::win::DialogResource kDialogs[] = {
    {.id = kDialogUpdate, .dialog = &kUpdate},
};

// A blue disc with a white arrow pointing down: a download.
void DrawUpdaterIcon(std::uint32_t* px, int width, int height) {
    // The centre is taken from width for both axes, so the picture is meant to be square.
    const double c = width / 2.0, radius = width / 2.0 - 0.5;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double dx = x + 0.5 - c, dy = y + 0.5 - c;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d > radius)
                continue;
            // Arrow sizes are fixed pixels that do not scale with the icon. At width 32 the shaft
            // is 6 pixels wide.
            const bool shaft = std::abs(dx) < 3.5 && dy > -10 && dy < 2;
            // Starts at dy 2, where the shaft stops, and narrows by one pixel a side per row: 16
            // pixels wide at dy 2.5, 2 at dy 9.5.
            const bool head = dy >= 2 && dy < 10 && std::abs(dx) < 10 - dy + 1;
            // Runs from 1 at the centre to 0.55 at the edge, so red falls from 40 to 22. It cannot
            // pass 1, so the channels below need no clamp.
            const double shade = 0.55 + 0.45 * (1 - d / radius);
            const std::uint32_t blue = 0xFF000000u |
                                       (static_cast<std::uint32_t>(std::lround(40 * shade)) << 16) |
                                       (static_cast<std::uint32_t>(std::lround(110 * shade)) << 8) |
                                       static_cast<std::uint32_t>(std::lround(230 * shade));
            // The arrow wins over the dark rim, which is the outer 1.5 pixels, and the rim over
            // the blue.
            px[y * width + x] = (shaft || head) ? 0xFFFFFFFFu : (d > radius - 1.5 ? 0xFF102040u : blue);
        }
    }
}

const plat::win::ImageResource kIcons[] = {
    {.id = kIconUpdater, .width = 32, .height = 32, .draw = DrawUpdaterIcon},
};

} // namespace

const plat::win::ResourceTable& UpdaterResources() {
    // Menus, cursors and data are not named here and keep their defaults.
    static const plat::win::ResourceTable table{
        .strings = kStrings,
        .dialogs = kDialogs,
        .icons = kIcons,
    };
    return table;
}

} // namespace res
