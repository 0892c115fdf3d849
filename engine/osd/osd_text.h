// The texts that confirm the setting changed last, by code, and the placement rules of the
// response-range handles: pure functions over the live preset, so the compositor only draws them.
#pragma once

#include <cstdint>
#include <string>

struct PresetData;
struct PresetOptions;

// Values of the texts that come from outside the preset.
struct OsdValues {
    int byTimeSeconds = 0;            // the automatic preset change's interval
    float volumeJumpThreshold = 0.0f; // percent
    int fftSize = 0;
    std::string captureFileName;
    std::uint32_t videoMemoryFree = 0, videoMemoryTotal = 0;
    int videoMemoryNeeded = 0;
};

// Outside help mode only "Help Mode Off" (kOsdHelpModeOff) and the response-frequency text
// (kOsdResponseRange) show.
bool OsdShown(int helpMode, int code);
// The text of a code (engine/osd/osd_codes.h), or empty for a code (or a value) that has none.
std::string OsdText(int code, const PresetData& preset, const PresetOptions& options,
                    const OsdValues& values);

struct OsdPoint {
    float x, y;
};
// Where a code's text goes on a view of width x height.
OsdPoint OsdTextPosition(int code, const PresetData& preset, float width, float height);

// Height of a frequency on the handle axis: 22050 Hz at the top, 40 Hz at the bottom.
float ResponseAxisY(float hertz, float height);
// A handle's label and the x it starts at.
struct HandleLabel {
    std::string text;
    float x;
};
HandleLabel FormatKHz(float hertz);

// The colour of the options' hue, given in percent of the circle (a full circle counts as none).
struct NoteColour;
NoteColour OptionHueColour(int percent);
