/*
 * Converts between RGB and hue-saturation-value and uses both directions to tint a note's colour.
 * MixScaledColour blends the note with the tint from HueColour, takes hue and saturation from the
 * blend but the value from the note itself, and converts back. Results are rounded or truncated at
 * fixed places on the way, so merging or reordering steps changes the colours.
 */
#include "engine/effects/note_colour.h"

#include <algorithm>
#include <cmath>

#include "platform/base/arith.h"
#include "presets/record/preset_options.h"

namespace {

// 1 / (255 x 60): the hue arithmetic's step per degree and unit of saturation.
constexpr double kHueStep = 6.535947712418301e-05;

// Converting a double outside the range of int is undefined in C++, hence the clamp.
int Trunc(double v) {
    if (!std::isfinite(v)) {
        return 0;
    }
    return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
}

// Wraps instead of capping: 300 gives 44.
std::uint8_t Byte(double v) {
    return static_cast<std::uint8_t>(Trunc(v) & 0xFF);
}

} // namespace

HsvColour RgbToHsv(double r, double g, double b, double scale) {
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double delta = max - min;
    HsvColour out{0.0, 0.0, 0.0};
    if (max == 0.0) {
        return out;
    }
    // MulDiv rounds halves away from zero and answers -1 for a zero divisor, as the system call does.
    const int sat = plat::MulDiv(Trunc(delta), 255, Trunc(max));
    // The tests are not chained, so of two equal maxima the later one decides. The results agree:
    // magenta gets -60 from red, then 300 from blue.
    double hue = 0.0;
    if (sat != 0) {
        if (r == max) {
            hue = plat::MulDiv(Trunc(g - b), 60, Trunc(delta));
        }
        if (g == max) {
            hue = 120 + plat::MulDiv(Trunc(b - r), 60, Trunc(delta));
        }
        if (b == max) {
            hue = 240 + plat::MulDiv(Trunc(r - g), 60, Trunc(delta));
        }
        if (hue < 0.0) {
            hue += 360.0;
        }
    }
    out.hue = hue;
    out.saturation = std::min(sat * scale / 255.0, 255.0);
    // On a scale of 100 a channel of 510 gives 200, so a brightened note keeps its excess up to
    // the cap of 255.
    out.value = std::min(max * scale / 255.0, 255.0);
    return out;
}

RgbColour HsvToRgb(double hue, double saturation, double value, double scale) {
    double sat = saturation;
    double val = value;
    if (scale == 100.0) {
        sat *= 2.55;
        val *= 2.55;
    }
    // Only the saturation is capped here; a value beyond 255 passes through and wraps in Byte.
    if (sat > 255.0) {
        sat = 255.0;
    }
    if (sat == 0.0) {
        const double grey = Trunc(val + 0.5);
        return {grey, grey, grey};
    }
    // 360 would land in sector 6 and come out black.
    if (hue == 360.0) {
        hue = 0.0;
    }
    const int m = Trunc(hue) % 60;
    // Hue 90 at full saturation and value gives m = 30, p = 0 and q = t = 127, so sector 1 returns
    // (127, 255, 0).
    const double p = Trunc(val - sat * val / 255.0);
    const double q = Trunc(val - sat * val * m * kHueStep);
    const double t = Trunc(val - sat * val * (60 - m) * kHueStep);
    switch (Trunc(hue / 60.0)) {
    case 0:
        return {val, t, p};
    case 1:
        return {q, val, p};
    case 2:
        return {p, val, t};
    case 3:
        return {p, q, val};
    case 4:
        return {t, p, val};
    case 5:
        return {val, p, q};
    default:
        return {0.0, 0.0, 0.0};
    }
}

NoteColour HueColour(double hue) {
    const int m = Trunc(hue) % 60;
    const auto falling =
        static_cast<std::uint8_t>(Trunc(255.00000000000003 - m * 65025.00000000001 * kHueStep));
    const auto rising =
        static_cast<std::uint8_t>(Trunc(255.00000000000003 - (60 - m) * 65025.00000000001 * kHueStep));
    switch (Trunc(hue / 60.0)) {
    case 0:
        return {255, rising, 0};
    case 1:
        return {falling, 255, 0};
    case 2:
        return {0, 255, rising};
    case 3:
        return {0, falling, 255};
    case 4:
        return {rising, 0, 255};
    case 5:
        return {255, 0, falling};
    default:
        return {0, 0, 0};
    }
}

NoteColour MixNoteColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                         const PresetOptions& options) {
    return MixScaledColour(red, green, blue, options);
}

NoteColour MixScaledColour(double red, double green, double blue, const PresetOptions& options) {
    if ((red == 0.0 && green == 0.0 && blue == 0.0) || (red == 255.0 && green == 255.0 && blue == 255.0)) {
        return {Byte(red), Byte(green), Byte(blue)};
    }
    // A color of 100 gives 360, for which HueColour answers black, so it is taken as 0.
    double hue = options.color * 0.01 * 360.0;
    if (hue == 360.0) {
        hue = 0.0;
    }
    const NoteColour tint = HueColour(hue);
    const double mix = options.colorPercent * 0.01;
    const HsvColour note = RgbToHsv(red, green, blue, 100.0);
    // A pure red note mixed half and half with hue 180 blends to grey; its saturation of 0 at the
    // note's full value comes out white.
    const HsvColour mixed =
        RgbToHsv(mix * tint.red + (1.0 - mix) * red, mix * tint.green + (1.0 - mix) * green,
                 mix * tint.blue + (1.0 - mix) * blue, 100.0);
    const RgbColour out = HsvToRgb(mixed.hue, mixed.saturation, note.value, 100.0);
    return {Byte(out.red), Byte(out.green), Byte(out.blue)};
}
