// The player's icon and cursors, drawn into 32-bit B,G,R,A pixels.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "resources/player/player_parts.h"

namespace res {
namespace {

// The top byte is alpha, so both colours are opaque; on a little-endian machine a 0xAARRGGBB word
// lies in memory as B,G,R,A.
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// Pixel art: 'X' black, '.' white, anything else transparent; drawn from (x0, y0).
void DrawArt(std::uint32_t* px, int width, int height, int x0, int y0,
             std::initializer_list<std::string_view> rows) {
    // Rows may differ in length, since each is walked by its own size.
    int y = y0;
    for (std::string_view row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            const int x = x0 + static_cast<int>(i);
            // Clipping is per pixel: without the x test, a column equal to width would land in the
            // first pixel of the next row.
            if (x < 0 || y < 0 || x >= width || y >= height)
                continue;
            // Other characters write nothing, so the pixel keeps what the buffer held:
            // transparency needs a buffer cleared beforehand, and a second call can add to a
            // first.
            if (row[i] == 'X')
                px[y * width + x] = kBlack;
            else if (row[i] == '.')
                px[y * width + x] = kWhite;
        }
        ++y;
    }
}

// Packs channels given as 0 to 1 into an opaque pixel, rounding to the nearest step: (1, 0.5, 0)
// gives 0xFFFF8000. The clamp matters because the icon's sums pass 1, and a value over 255 would
// spill into the channel above.
std::uint32_t Bgra(double r, double g, double b) {
    auto byte = [](double v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    return 0xFF000000u | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

} // namespace

// A dark disc with a ring of spectrum colours and a bright centre: the picture reacting to sound.
void DrawPlayerIcon(std::uint32_t* px, int width, int height) {
    // At 32 by 32 the centre is (16, 16) and the radius 15.5. The radius comes from width alone,
    // so a lower height would cut the disc.
    const double cx = width / 2.0, cy = height / 2.0, radius = width / 2.0 - 0.5;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Half a pixel is added to measure from pixel centres: columns 15 and 16 lie at -0.5
            // and +0.5, which keeps the disc symmetrical.
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d > radius)
                continue;
            // The angle, -pi to pi, becomes 0 to 6, one unit per colour sector. Straight right is
            // angle 0, so hue 3 and f 0, which is cyan.
            const double hue = (std::atan2(dy, dx) + M_PI) / (2 * M_PI) * 6.0;
            const double f = hue - std::floor(hue);
            double r = 0, g = 0, b = 0;
            // The remainder folds a hue of exactly 6 back to sector 0. In each sector one channel
            // is full, one ramps with f and one stays 0; neighbours agree at their border, so the
            // ring has no seam.
            switch (static_cast<int>(hue) % 6) {
            case 0:
                r = 1, g = f;
                break;
            case 1:
                r = 1 - f, g = 1;
                break;
            case 2:
                g = 1, b = f;
                break;
            case 3:
                g = 1 - f, b = 1;
                break;
            case 4:
                r = f, b = 1;
                break;
            default:
                r = 1, b = 1 - f;
                break;
            }
            // Rings: bright spectrum band between the dark rim and the glowing core.
            const double t = d / radius;
            // Peaks at 1 where t is 0.62 and fades on both sides.
            const double band = std::exp(-std::pow((t - 0.62) / 0.18, 2));
            // Equals 1 at the centre, which adds the same amount to all three channels and turns
            // the middle white; by t = 0.62 it is almost 0.
            const double core = std::exp(-std::pow(t / 0.22, 2));
            const double shade = t > 0.93 ? 0.15 : 0.12 + band;
            px[y * width + x] = Bgra(r * shade + core, g * shade + core, b * shade + core);
        }
    }
}

// A pointing hand, its finger tip at the hot spot (5, 0).
void DrawHoverCursor(std::uint32_t* px, int width, int height) {
    // The tip is the "XX" in columns 4 and 5 of the first row. The hot spot is set apart from the
    // art, in kCursors, so shifting one means changing the other.
    DrawArt(px, width, height, 0, 0,
            {
                "    XX          ",
                "   X..X         ",
                "   X..X         ",
                "   X..X         ",
                "   X..XXX       ",
                "   X..X..XXX    ",
                "   X..X..X..XX  ",
                "XX X..X..X..X.X ",
                "X.XX........X.X ",
                "X..X..........X ",
                " X............X ",
                " X............X ",
                "  X...........X ",
                "  X..........X  ",
                "   X.........X  ",
                "   X........X   ",
                "    X.......X   ",
                "    XXXXXXXXX   ",
            });
}

// An arrow carrying a page: items are being dragged.
void DrawDragCursor(std::uint32_t* px, int width, int height) {
    // The arrow's tip is pixel (0, 0), the hot spot given in kCursors.
    DrawArt(px, width, height, 0, 0,
            {
                "X           ",
                "XX          ",
                "X.X         ",
                "X..X        ",
                "X...X       ",
                "X....X      ",
                "X.....X     ",
                "X......X    ",
                "X.......X   ",
                "X........X  ",
                "X.....XXXXX ",
                "X..X..X     ",
                "X.X X..X    ",
                "XX  X..X    ",
                "X    X..X   ",
                "     X..X   ",
                "      XX    ",
            });
    // The page covers columns 10 to 21 and rows 14 to 22, clear of the arrow's tail, which ends at
    // column 8 there.
    DrawArt(px, width, height, 10, 14,
            {
                "XXXXXXXXXXXX",
                "X..........X",
                "X.XXXXXXX..X",
                "X..........X",
                "X.XXXXX....X",
                "X..........X",
                "X.XXXXXXX..X",
                "X..........X",
                "XXXXXXXXXXXX",
            });
}

} // namespace res
