/*
 * Builds the short on-screen message for a setting's code and works out where messages and
 * frequency labels are placed. OsdText switches on the code, reads the value from the preset, the
 * options or the OsdValues, and formats it through the small helpers at the top. The value is read
 * at the time of the call, so a setting must be stored before its text is asked for. OsdText does
 * not consult OsdShown; the two are separate questions for the caller. Nothing here keeps state
 * between calls.
 */
#include "engine/osd/osd_text.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "engine/effects/note_colour.h"
#include "engine/osd/osd_codes.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"

namespace {

// The result is cut to 511 characters plus the terminating zero, which matters for a long capture
// file name. Nothing converts the arguments to suit the format, so a caller must pass the type
// each specifier expects; hence the casts to int in OsdText.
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
    // N comes from the array, so a text added to a table widens the accepted range by itself. With
    // the four rotate texts, 3 gives the last one, while 4 or -1 gives an empty string instead of
    // reading outside the array.
    return value >= 0 && value < N ? texts[value] : "";
}

// Accepts four sizes and nothing between them: 2048 gives a text, while 0, the default in
// OsdValues, gives an empty string.
std::string FftText(int points) {
    const bool known = points == 512 || points == 1024 || points == 2048 || points == 4096;
    return known ? Format("FFT Resoltion - %d", points) : "";
}

} // namespace

// The help-off message has to pass while help mode is off, since otherwise the state it announces
// would hide it.
bool OsdShown(int helpMode, int code) {
    return helpMode == 1 || code == kOsdHelpModeOff || code == kOsdResponseRange;
}

// A new code needs its own case here, or the default leaves it without a text. Cases that index a
// table by code also rely on the numbering of their group of codes.
std::string OsdText(int code, const PresetData& p, const PresetOptions& o, const OsdValues& v) {
    static const char* const kRotate[] = {"Rotate Screen - Base", "Rotate Screen - Rightward",
                                          "Rotate Screen - Downward", "Rotate Screen - Leftward"};
    // Indexed by the distance of the code from kOsdFlowLeftward, not by a preset value, so the
    // four flow codes must be consecutive and in this order.
    static const char* const kFlow[] = {"Flow Mode - Leftward", "Flow Mode - Rightward", "Flow Mode - Upward",
                                        "Flow Mode - Downward"};
    static const char* const kAuto[] = {"AUTO PRESET PLAY - SEQUENCE MODE", "AUTO PRESET PLAY - RANDOM MODE",
                                        "AUTO PRESET PLAY - BY SONG MODE", "AUTO PRESET PLAY - BASE MODE"};
    static const char* const kPosition[] = {"Position : Sound", "Position : Random", "Position : Grid"};
    static const char* const kWave[] = {"Wave Mode : 1.7", "Wave Mode: XP"};
    constexpr std::uint32_t kMb = 1024 * 1024;

    switch (code) {
    case kOsdShapeSize:
        return Format("ShapeSize : %d%%", p.nShapeSize);
    case kOsdShapeNumber:
        return Format("ShapeNumber : %d ea", p.nShapeNumber);
    case kOsdSizeContrast:
        return Format("SizeContrast : %d%%", p.nSizeContrast);
    case kOsdWidth:
        return Format("Width : %d%%", p.nWidth);
    case kOsdHeight:
        return Format("Height : %d%%", p.nHeight);
    case kOsdMoveH:
        return Format("Move - H : %d%%", p.nPanningx);
    case kOsdMoveV:
        return Format("Move - V : %d%%", p.nPanningy);
    case kOsdShapeOpacity:
        return Format("Shape Opacity : %d%%", p.nFoStartValue);
    case kOsdFadeOutTime:
        return Format("Fade-out Time : %.1f sec", static_cast<double>(p.fFoTime));
    case kOsdZoomFlowSpeed:
        return Format("ZoomFlow Speed : %d%%", p.nFoSpeed);
    case kOsdAnimateShapeSpeed:
        return Format("Animate Shape Speed: %d%%", p.nShapeChangeSpeed);
    case kOsdAnimateResponseSens:
        return Format("Animate Response Sens : %d%%", p.nRespSensitivity);
    case kOsdMixColor:
        // Just the value 1 counts as on, here and in the other switches compared with 1; anything
        // else reads as off.
        return OnOff(p.bMixShape == 1, "Mix Color Mode On", "Mix Color Mode Off");
    case kOsdInvertColor:
        return OnOff(p.bInvertColor == 1, "Invert Color Mode On", "Invert Color Mode Off");
    case kOsdOpacityColor:
        return OnOff(p.bAlphaBlend == 1, "Opacity Color Mode On", "Opacity Color Mode Off");
    case kOsdRotateScreen:
        return Pick(kRotate, p.nRotateScr);
    case kOsdZoomIn:
        // Zoom in, zoom out and flow share the one field eDelayMode, so at most one of them can
        // read as on.
        return OnOff(p.eDelayMode == kDelayZoomIn, "Zoom In Mode On", "Zoom In Mode Off");
    case kOsdZoomOut:
        return OnOff(p.eDelayMode == kDelayZoomOut, "Zoom Out Mode On", "Zoom Out Mode Off");
    case kOsdFlowLeftward:
    case kOsdFlowRightward:
    case kOsdFlowUpward:
    case kOsdFlowDownward:
        // The direction comes from the code, while the preset decides whether flow is on at all.
        return p.eDelayMode == kDelayFlow ? kFlow[code - kOsdFlowLeftward] : "Flow Mode Off";
    case kOsdHelpModeOn:
        return "Help Mode On";
    case kOsdHelpModeOff:
        return "Help Mode Off";
    case kOsdTransitionDelay:
        return Format("Transition Delay Time : %.1f sec", static_cast<double>(p.fTransitionTime));
    case kOsdByTimeOn:
        return "Preset Change By Time Mode - On";
    case kOsdByTimeOff:
        return "Preset Change By Time Mode - Off";
    case kOsdByVolumeOn:
        return "Preset Change By Volume Change Mode - On";
    case kOsdByVolumeOff:
        return "Preset Change By Volume Change Mode - Off";
    case kOsdByTimeInterval:
        // The interval is split into minutes and the remaining seconds: 125 gives 2 min 5 sec.
        return Format("Preset Change By Time Mode - %d min %d sec", v.byTimeSeconds / 60,
                      v.byTimeSeconds % 60);
    case kOsdByVolumeThreshold:
        return Format("Preset Change By Volume Change Mode - %d %%", static_cast<int>(v.volumeJumpThreshold));
    case kOsdAutoPresetSequence:
    case kOsdAutoPresetRandom:
    case kOsdAutoPresetBySong:
    case kOsdAutoPresetBase:
        // The four automatic-play codes must stay consecutive and in the order of kAuto, because
        // no range check guards this index.
        return kAuto[code - kOsdAutoPresetSequence];
    case kOsdFftResolution:
        return FftText(v.fftSize);
    case kOsdResponseMax:
    case kOsdResponseMin:
    case kOsdResponseRange:
        return Format("Response Frequency Rate - %d ~ %d ", static_cast<int>(p.fRespFreqMin),
                      static_cast<int>(p.fRespFreqMax));
    case kOsdCapture:
        return Format("Now Capture the current Image\n - %s", v.captureFileName.c_str());
    case kOsdCaptureFailed:
        return "Capture failed";
    case kOsdInvalidNumber:
        return "Invalid Number ";
    case kOsdTextureMemory:
        // Bytes become whole megabytes, rounded down: 268435456 free bytes show as 256. The
        // unsigned counts are divided before the cast, so one above 2 GB does not turn negative.
        return Format("ReleaseTexture - Now: %d Need :%d First : %d ",
                      static_cast<int>(v.videoMemoryFree / kMb), v.videoMemoryNeeded / 1024 / 1024,
                      static_cast<int>(v.videoMemoryTotal / kMb));
    case kOsdFadeInTime:
        return Format("Fade-in Time : %.1f sec", static_cast<double>(o.fFadeInTime));
    case kOsdScaleOut:
        return Format("Scale-out: %d%%", static_cast<int>(o.cFadeSize));
    case kOsdMainTone:
        return OnOff(o.bMainTone == 1, "Main Tone Mode On", "Main Tone Mode Off");
    case kOsdMainAxisNumber:
        return Format("Main Axis Number : %d%%", o.nMainAxis);
    case kOsdTotalShapeNumber:
        return Format("Total Shape Number : %d%%", o.nTotalShape);
    case kOsdAxisInternalNumber:
        return Format("Axis Internal Number: %d%%", o.nAxisInternal);
    case kOsdSameFrequency:
        return OnOff(o.bSameFreq == 1, "Same Frequency Mode On", "Same Frequency Mode Off");
    case kOsdPosition:
        return Pick(kPosition, o.freqMode);
    case kOsdColor: {
        const NoteColour c = OptionHueColour(o.color);
        return Format("Color : (%d, %d, %d )", c.red, c.green, c.blue);
    }
    case kOsdColorPercent:
        return Format("Color Percent : %d%%", o.colorPercent);
    case kOsdSizeFreeze:
        return OnOff(o.bSizeFreeze == 1, "Size Freeze Mode On", "Size Freeze Mode Off");
    case kOsdWaveMode:
        return Pick(kWave, o.waveType);
    case kOsdFillInside:
        return OnOff(o.bFillInside == 1, "Fill Inside Mode On", "Fill Inside Mode Off");
    case kOsdSmoothOutline:
        return OnOff(o.bSmoothOutline == 1, "Smooth out line Mode On", "Smooth out line Mode Off");
    default:
        return "";
    }
}

// The move texts follow the panning values, where -50 to 50 spans the view. On a view of 801 x
// 601, panning 0, 0 gives 405, 305; panning 50, 50 gives 805, 5. The vertical value is negated
// because y grows downward, and the 5 pixels keep the text off the cross.
OsdPoint OsdTextPosition(int code, const PresetData& p, float width, float height) {
    if (code == kOsdMoveH || code == kOsdMoveV) {
        // Next to the move guide's cross.
        return {(width - 1.0f) * static_cast<float>(p.nPanningx * 0.02 + 1.0) * 0.5f + 5.0f,
                (height - 1.0f) * static_cast<float>(-p.nPanningy * 0.02 + 1.0) * 0.5f + 5.0f};
    }
    return {42.0f, 50.0f};
}

// The scale is logarithmic, so equal frequency ratios take equal distances: about 939 Hz, the
// geometric mean of the two ends, lies at half the height. The frequency must be above zero for
// the logarithm to be finite. Values outside 40 to 22050 Hz are not clamped and land outside the
// axis.
float ResponseAxisY(float hertz, float height) {
    return static_cast<float>(height * std::log(hertz / 22050.0) / std::log(40.0 / 22050.0));
}

// Both limits are exclusive: 10000 Hz still gives "10.0k" and 1000 Hz gives "1000", while 22050 Hz
// gives "22k".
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
    // Shorter labels start further right, to keep them roughly centred. "40" has two characters
    // and starts at 375, "1.5k" has four and starts at 369, and "10.0k" has five and starts at
    // 363.
    label.x = 363.0f + (n <= 1 ? 15.0f : n == 2 ? 12.0f : n <= 4 ? 6.0f : 0.0f);
    return label;
}

NoteColour OptionHueColour(int percent) {
    const double hue = percent * 3.6;
    // 50 percent gives a hue of 180 degrees. 100 percent gives exactly 360, which is replaced by
    // 0, the same point on the circle; other values pass through unchanged.
    return HueColour(hue == 360.0 ? 0.0 : hue);
}
