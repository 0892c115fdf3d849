/*
 * Keeps the clipboard text in a string shared by the whole process and, when SDL runs a real
 * desktop video driver, passes it to the desktop clipboard as well. Reading prefers the desktop's
 * text and falls back to the kept string.
 */
#include "platform/win/internal/clipboard.h"

#include <mutex>

#include <SDL.h>

#include "platform/base/text_codec.h"

namespace win {
namespace {

// Allocated once and never deleted, so it stays usable while other static objects are destroyed at
// exit.
std::mutex& ClipMutex() {
    static auto* m = new std::mutex;
    return *m;
}

std::string& Kept() {
    static auto* s = new std::string;
    return *s;
}

// The offscreen driver has no desktop to share a clipboard with.
bool DesktopClipboard() {
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::string_view(driver) != "offscreen" && std::string_view(driver) != "dummy";
}

} // namespace

void SetClipboardText(const std::string& text) {
    {
        std::lock_guard lock(ClipMutex());
        Kept() = text;
    }
    if (DesktopClipboard()) {
        // SDL takes UTF-8, so text that is not valid UTF-8 is converted as CP949; the kept copy
        // holds the caller's bytes unchanged.
        const std::string utf8 = plat::IsValidUtf8(text) ? text : plat::Cp949ToUtf8(text);
        SDL_SetClipboardText(utf8.c_str());
    }
}

std::string GetClipboardText() {
    if (DesktopClipboard() && SDL_HasClipboardText()) {
        char* text = SDL_GetClipboardText();
        std::string out = text ? text : "";
        SDL_free(text);
        return out;
    }
    std::lock_guard lock(ClipMutex());
    return Kept();
}

} // namespace win
