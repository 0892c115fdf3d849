#include "engine/osd/osd_text.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "engine/effects/note_colour.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"

namespace {

std::string Format(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

const char* OnOff(bool on, const char* onText, const char* offText) {
    return on ? onText : offText;
}

// One text per value 0..count-1; other values have none.
template <int N>
std::string Pick(const char* const (&texts)[N], int value) {
    return value >= 0 && value < N ? texts[value] : "";
}

std::string FftText(int points) {
    const bool known = points == 512 || points == 1024 || points == 2048 || points == 4096;
    return known ? Format("FFT Resoltion - %d", points) : "";
}

} // namespace

bool OsdShown(int helpMode, int code) {
    return helpMode == 1 || code == 37 || code == 52;
}

std::string OsdText(int code, const PresetData& p, const PresetOptions& o, const OsdValues& v) {
    static const char* const kRotate[] = {"Rotate Screen - Base", "Rotate Screen - Rightward",
                                          "Rotate Screen - Downward", "Rotate Screen - Leftward"};
    static const char* const kFlow[] = {"Flow Mode - Leftward", "Flow Mode - Rightward", "Flow Mode - Upward",
                                        "Flow Mode - Downward"};
    static const char* const kAuto[] = {"AUTO PRESET PLAY - SEQUENCE MODE", "AUTO PRESET PLAY - RANDOM MODE",
                                        "AUTO PRESET PLAY - BY SONG MODE", "AUTO PRESET PLAY - BASE MODE"};
    static const char* const kPosition[] = {"Position : Sound", "Position : Random", "Position : Grid"};
    static const char* const kWave[] = {"Wave Mode : 1.7", "Wave Mode: XP"};
    constexpr std::uint32_t kMb = 1024 * 1024;

    switch (code) {
    case 10:
        return Format("ShapeSize : %d%%", p.nShapeSize);
    case 11:
        return Format("ShapeNumber : %d ea", p.nShapeNumber);
    case 12:
        return Format("SizeContrast : %d%%", p.nSizeContrast);
    case 14:
        return Format("Width : %d%%", p.nWidth);
    case 15:
        return Format("Height : %d%%", p.nHeight);
    case 16:
        return Format("Move - H : %d%%", p.nPanningx);
    case 17:
        return Format("Move - V : %d%%", p.nPanningy);
    case 18:
        return Format("Shape Opacity : %d%%", p.nFoStartValue);
    case 20:
        return Format("Fade-out Time : %.1f sec", static_cast<double>(p.fFoTime));
    case 21:
        return Format("ZoomFlow Speed : %d%%", p.nFoSpeed);
    case 22:
        return Format("Animate Shape Speed: %d%%", p.nShapeChangeSpeed);
    case 23:
        return Format("Animate Response Sens : %d%%", p.nRespSensitivity);
    case 26:
        return OnOff(p.bMixShape == 1, "Mix Color Mode On", "Mix Color Mode Off");
    case 27:
        return OnOff(p.bInvertColor == 1, "Invert Color Mode On", "Invert Color Mode Off");
    case 28:
        return OnOff(p.bAlphaBlend == 1, "Opacity Color Mode On", "Opacity Color Mode Off");
    case 29:
        return Pick(kRotate, p.nRotateScr);
    case 30:
        return OnOff(p.eDelayMode == kDelayZoomIn, "Zoom In Mode On", "Zoom In Mode Off");
    case 31:
        return OnOff(p.eDelayMode == kDelayZoomOut, "Zoom Out Mode On", "Zoom Out Mode Off");
    case 32:
    case 33:
    case 34:
    case 35:
        return p.eDelayMode == kDelayFlow ? kFlow[code - 32] : "Flow Mode Off";
    case 36:
        return "Help Mode On";
    case 37:
        return "Help Mode Off";
    case 38:
        return Format("Transition Delay Time : %.1f sec", static_cast<double>(p.fTransitionTime));
    case 39:
        return "Preset Change By Time Mode - On";
    case 40:
        return "Preset Change By Time Mode - Off";
    case 41:
        return "Preset Change By Volume Change Mode - On";
    case 42:
        return "Preset Change By Volume Change Mode - Off";
    case 43:
        return Format("Preset Change By Time Mode - %d min %d sec", v.byTimeSeconds / 60,
                      v.byTimeSeconds % 60);
    case 44:
        return Format("Preset Change By Volume Change Mode - %d %%", static_cast<int>(v.volumeJumpThreshold));
    case 45:
    case 46:
    case 47:
    case 48:
        return kAuto[code - 45];
    case 49:
        return FftText(v.fftSize);
    case 50:
    case 51:
    case 52:
        return Format("Response Frequency Rate - %d ~ %d ", static_cast<int>(p.fRespFreqMin),
                      static_cast<int>(p.fRespFreqMax));
    case 53:
        return Format("Now Capture the current Image\n - %s", v.captureFileName.c_str());
    case 54:
        return "Invalid Number ";
    case 55:
        return Format("ReleaseTexture - Now: %d Need :%d First : %d ",
                      static_cast<int>(v.videoMemoryFree / kMb), v.videoMemoryNeeded / 1024 / 1024,
                      static_cast<int>(v.videoMemoryTotal / kMb));
    case 56:
        return Format("Fade-in Time : %.1f sec", static_cast<double>(o.fFadeInTime));
    case 57:
        return Format("Scale-out: %d%%", static_cast<int>(o.cFadeSize));
    case 58:
        return OnOff(o.bMainTone == 1, "Main Tone Mode On", "Main Tone Mode Off");
    case 59:
        return Format("Main Axis Number : %d%%", o.nMainAxis);
    case 60:
        return Format("Total Shape Number : %d%%", o.nTotalShape);
    case 61:
        return Format("Axis Internal Number: %d%%", o.nAxisInternal);
    case 62:
        return OnOff(o.bSameFreq == 1, "Same Frequency Mode On", "Same Frequency Mode Off");
    case 63:
        return Pick(kPosition, o.freqMode);
    case 64: {
        const NoteColour c = OptionHueColour(o.color);
        return Format("Color : (%d, %d, %d )", c.red, c.green, c.blue);
    }
    case 65:
        return Format("Color Percent : %d%%", o.colorPercent);
    case 66:
        return OnOff(o.bSizeFreeze == 1, "Size Freeze Mode On", "Size Freeze Mode Off");
    case 67:
        return Pick(kWave, o.waveType);
    case 68:
        return OnOff(o.bFillInside == 1, "Fill Inside Mode On", "Fill Inside Mode Off");
    case 69:
        return OnOff(o.bSmoothOutline == 1, "Smooth out line Mode On", "Smooth out line Mode Off");
    default:
        return "";
    }
}

OsdPoint OsdTextPosition(int code, const PresetData& p, float width, float height) {
    if (code == 16 || code == 17) {
        // Next to the move guide's cross.
        return {(width - 1.0f) * static_cast<float>(p.nPanningx * 0.02 + 1.0) * 0.5f + 5.0f,
                (height - 1.0f) * static_cast<float>(-p.nPanningy * 0.02 + 1.0) * 0.5f + 5.0f};
    }
    return {42.0f, 50.0f};
}

float ResponseAxisY(float hertz, float height) {
    return static_cast<float>(height * std::log(hertz / 22050.0) / std::log(40.0 / 22050.0));
}

HandleLabel FormatKHz(float hertz) {
    HandleLabel label;
    if (hertz > 10000.0f) {
        label.text = Format("%.0fk", hertz / 1000.0);
    } else if (hertz > 1000.0f) {
        label.text = Format("%.1fk", hertz / 1000.0);
    } else {
        label.text = Format("%.0f", static_cast<double>(hertz));
    }
    const size_t n = label.text.size();
    label.x = 363.0f + (n <= 1 ? 15.0f : n == 2 ? 12.0f : n <= 4 ? 6.0f : 0.0f);
    return label;
}

NoteColour OptionHueColour(int percent) {
    const double hue = percent * 3.6;
    return HueColour(hue == 360.0 ? 0.0 : hue);
}
