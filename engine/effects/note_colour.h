// The colour of a new shape: the note's colour mixed with the preset's hue, in the integer
// hue-saturation-value arithmetic the shapes were designed with.
#pragma once

#include <cstdint>

struct PresetOptions;

struct HsvColour {
    double hue, saturation, value;
};
struct RgbColour {
    double red, green, blue;
};
struct NoteColour {
    std::uint8_t red, green, blue;
};

// Saturation and value come out scaled to `scale` (capped at 255); hue in degrees 0..359.
HsvColour RgbToHsv(double r, double g, double b, double scale);
// Saturation and value given on `scale` (100 or 255).
RgbColour HsvToRgb(double hue, double saturation, double value, double scale);
// The fully saturated colour of a hue in degrees, in steps of 4.25 per degree within each sixth.
NoteColour HueColour(double hue);
// The note colour with the hue and saturation of its mixture with the options' hue (`color`, by
// `colorPercent`), at the note's brightness. Pure black and pure white stay as they are.
NoteColour MixNoteColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                         const PresetOptions& options);
// The same mixing of a colour whose channels may lie beyond 255 (a brightened note): each channel
// of the result keeps the low 8 bits of its integer part, so channels beyond 255 wrap.
NoteColour MixScaledColour(double red, double green, double blue, const PresetOptions& options);
