/*
 * Converts frequencies to colours and to steps within an octave, and notes back to frequencies,
 * all over one logarithmic scale of twelve units per octave. NoteNumber takes hertz to that scale
 * and GetNoteToFreq applies the inverse formula. GetRGB and GetFreqToNote replace NaN and clamp
 * the result before casting it to an integer. No state is kept between calls.
 */
#include "libs/veltane/veltane.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kReferenceHz = 440.0;
constexpr double kReferenceNote = 69.0;
constexpr double kHighestNote = 131.0; // last note of octave 10

// Fractional note number of a frequency, or NaN when it has none.
double NoteNumber(double frequency) {
    // Written as a negated comparison so that NaN, which fails every comparison, is caught
    // together with zero and negative values.
    if (!(frequency > 0.0) || !std::isfinite(frequency)) {
        return std::nan("");
    }
    return kReferenceNote + 12.0 * std::log2(frequency / kReferenceHz);
}

struct Rgb {
    double r, g, b;
};

double HueChannel(double p, double q, double t) {
    // Wraps the hue into one turn, since callers pass a third more or less: -1/3 becomes 2/3.
    t -= std::floor(t);
    if (t < 1.0 / 6.0) {
        return p + (q - p) * 6.0 * t;
    }
    if (t < 0.5) {
        return q;
    }
    if (t < 2.0 / 3.0) {
        return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
    }
    return p;
}

// Colour of a whole note: its pitch class chooses the hue, its octave the lightness.
Rgb NoteColour(int note) {
    const double hue = (note % 12) / 12.0;
    // The integer division gives the octave: note 69 is in octave 5, so its lightness is 0.14 +
    // 0.36 = 0.5.
    const double lightness = 0.14 + 0.072 * (note / 12);
    const double q = lightness < 0.5 ? lightness * 2.0 : 1.0;
    const double p = 2.0 * lightness - q;
    return {HueChannel(p, q, hue + 1.0 / 3.0), HueChannel(p, q, hue), HueChannel(p, q, hue - 1.0 / 3.0)};
}

unsigned char ToByte(double v) {
    return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

} // namespace

CVeltane::CVeltane() = default;
CVeltane::~CVeltane() = default;

void CVeltane::GetRGB(double frequency, unsigned char* red, unsigned char* green, unsigned char* blue) {
    double m = NoteNumber(frequency);
    m = std::isnan(m) ? 0.0 : std::clamp(m, 0.0, kHighestNote);
    const int below = static_cast<int>(m);
    // At note 131 both neighbours are the same note, so the blend never asks for a colour beyond
    // the last octave.
    const int above = std::min(below + 1, static_cast<int>(kHighestNote));
    const double t = m - below;
    const Rgb a = NoteColour(below);
    const Rgb b = NoteColour(above);
    if (red) {
        *red = ToByte(a.r + (b.r - a.r) * t);
    }
    if (green) {
        *green = ToByte(a.g + (b.g - a.g) * t);
    }
    if (blue) {
        *blue = ToByte(a.b + (b.b - a.b) * t);
    }
}

void CVeltane::GetFreqToNote(float frequency, int* octave, int* step, int divisions) {
    if (divisions < 1) {
        divisions = 12;
    }
    const double m = NoteNumber(frequency);
    const double last = 11.0 * divisions - 1.0;
    // Rescales from twelve steps per octave to the requested number. With 24 divisions, 440 Hz
    // gives 69 * 24 / 12 = 138, which is octave 5, step 18.
    const double position = std::isnan(m) ? 0.0 : std::clamp(std::round(m * divisions / 12.0), 0.0, last);
    const long total = static_cast<long>(position);
    if (octave) {
        *octave = static_cast<int>(total / divisions);
    }
    if (step) {
        *step = static_cast<int>(total % divisions);
    }
}

void CVeltane::GetNoteToFreq(unsigned char octave, unsigned char pitchClass, double* frequency) {
    if (!frequency) {
        return;
    }
    const double note = octave * 12.0 + pitchClass;
    *frequency = kReferenceHz * std::exp2((note - kReferenceNote) / 12.0);
}
