// The skin as the player loads it: the three layout texts of "config.dat" and the bitmaps of
// "image.dat" from the built data folder, with plain pixel access for the checks.
#pragma once

#include "core/settings/ini_file.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace skintest {

struct Pixel {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Pixel&) const = default;
};

inline constexpr Pixel kKey{0, 0, 255};

// A 24-bit bottom-up BMP as the skin tool writes it.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels; // top row first
    Pixel At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Empty() const { return right <= left || bottom <= top; }
};

struct SkinPackage {
    CIniFile layout;                                         // "UILayOut-config.ini"
    CIniFile images;                                         // "UIControl-Image-config.ini"
    CIniFile presetImages;                                   // "uipresetimage_config.ini"
    std::map<std::string, std::vector<unsigned char>> files; // every entry of "image.dat"
    std::map<std::string, Bitmap> bitmaps;                   // the same entries, decoded
    std::string error;                                       // why loading failed, empty when it did not
};

// Every bitmap the player reads from "image.dat".
inline const char* const kSkinBitmaps[] = {
    "uicontrol_image.bmp", "uiaddon_image.bmp",    "KLV-player.bmp",    "KLV-std.bmp",
    "uipreset_image.bmp",  "Sndcontrol-image.bmp", "controlWindow.bmp", "addonWindow.bmp",
    "preferWindow.bmp",    "libraryWindow.bmp",    "volume.bmp",        "volumemini.bmp",
    "Player_info01.bmp",   "Player_info02.bmp",    "Player_info03.bmp", "Player_info04.bmp"};

// Loads both packages from $KALEVO_APP_DIR/Kalevo/dat once per test program.
const SkinPackage& Skin();

// The rectangle of a key, or nothing when the key is missing or not a rectangle.
bool RectOf(CIniFile& text, const char* section, const std::string& key, Rect& out);

bool DecodeBmp(const std::vector<unsigned char>& bytes, Bitmap& out);

} // namespace skintest
