/*
 * Pins down the on-screen messages: when a code is shown, its exact wording, where it is placed,
 * and the labels and hue colours that go with it. Most tests walk a table of cases through one
 * pure-looking call and name the failing case in the message. Text is built from a preset, its
 * options and a set of runtime values together, so the wording test fills all three with values
 * that expose rounding and on/off choices.
 */
#include <gtest/gtest.h>

#include "engine/effects/note_colour.h"
#include "engine/osd/osd_codes.h"
#include "engine/osd/osd_text.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"

namespace {

// In help mode even the empty code counts as shown; it is harmless because its text is empty.
// Outside it, turning help off must still be announced, while turning it on is not in the allowed
// pair.
TEST(OsdText, ShownOutsideHelpModeOnlyForHelpOffAndResponseRate) {
    struct Case {
        int help, code;
        bool shown;
    };
    for (const Case c :
         {Case{0, kOsdShapeSize, false}, Case{0, kOsdNone, false}, Case{0, kOsdHelpModeOn, false},
          Case{0, kOsdHelpModeOff, true}, Case{0, kOsdResponseRange, true}, Case{0, kOsdResponseMax, false},
          Case{1, kOsdShapeSize, true}, Case{1, kOsdNone, true}}) {
        EXPECT_EQ(OsdShown(c.help, c.code), c.shown) << c.help << " " << c.code;
    }
}

TEST(OsdText, TextsOfTheCodes) {
    PresetData p;
    p.nShapeSize = 80;
    p.nShapeNumber = 30;
    p.nPanningx = -20;
    p.nPanningy = 10;
    // 2.25 is exact in binary and so a tie at one decimal; the expected 2.2 would become 2.3 under
    // rounding half up.
    p.fFoTime = 2.25f;
    p.bMixShape = 1;
    p.bInvertColor = 0;
    p.nRotateScr = 2;
    p.eDelayMode = kDelayFlow;
    p.fTransitionTime = 1.5f;
    // The fractions are there to show truncation: 40.7 and 16000.9 must read 40 and 16000, just as
    // the 42.9 threshold below reads 42.
    p.fRespFreqMin = 40.7f;
    p.fRespFreqMax = 16000.9f;
    PresetOptions o;
    o.cFadeSize = -12;
    o.freqMode = 2;
    o.color = 50;
    o.waveType = 1;
    o.bSmoothOutline = 0;
    OsdValues v;
    v.byTimeSeconds = 150;
    v.volumeJumpThreshold = 42.9f;
    v.fftSize = 1024;
    v.captureFileName = "/home/u/Capture/00003.bmp";
    v.videoMemoryFree = 100u * 1024 * 1024 + 5;
    // Memory is shown in whole units of 1048576 bytes, rounded down: this is about 53.58 and reads
    // 53, and the 5 spare bytes above do not alter 100.
    v.videoMemoryNeeded = 56179456;
    v.videoMemoryTotal = 256u * 1024 * 1024;

    struct Case {
        int code;
        const char* text;
    };
    // Compared whole, including trailing spaces and the line break in the capture text. For the
    // flow codes the direction comes from the code itself, whereas on or off comes from the
    // preset's delay mode; that is why zoom reads Off here.
    const Case cases[] = {
        {kOsdShapeSize, "ShapeSize : 80%"},
        {kOsdShapeNumber, "ShapeNumber : 30 ea"},
        {kOsdMoveH, "Move - H : -20%"},
        {kOsdMoveV, "Move - V : 10%"},
        {kOsdFadeOutTime, "Fade-out Time : 2.2 sec"},
        {kOsdMixColor, "Mix Color Mode On"},
        {kOsdInvertColor, "Invert Color Mode Off"},
        {kOsdRotateScreen, "Rotate Screen - Downward"},
        {kOsdZoomIn, "Zoom In Mode Off"},
        {kOsdFlowLeftward, "Flow Mode - Leftward"},
        {kOsdFlowDownward, "Flow Mode - Downward"},
        {kOsdHelpModeOff, "Help Mode Off"},
        {kOsdTransitionDelay, "Transition Delay Time : 1.5 sec"},
        {kOsdByTimeInterval, "Preset Change By Time Mode - 2 min 30 sec"},
        {kOsdByVolumeThreshold, "Preset Change By Volume Change Mode - 42 %"},
        {kOsdAutoPresetRandom, "AUTO PRESET PLAY - RANDOM MODE"},
        {kOsdFftResolution, "FFT Resoltion - 1024"},
        {kOsdResponseRange, "Response Frequency Rate - 40 ~ 16000 "},
        {kOsdCapture, "Now Capture the current Image\n - /home/u/Capture/00003.bmp"},
        {kOsdCaptureFailed, "Capture failed"},
        {kOsdInvalidNumber, "Invalid Number "},
        {kOsdTextureMemory, "ReleaseTexture - Now: 100 Need :53 First : 256 "},
        {kOsdScaleOut, "Scale-out: -12%"},
        {kOsdPosition, "Position : Grid"},
        {kOsdColor, "Color : (0, 255, 255 )"},
        {kOsdWaveMode, "Wave Mode: XP"},
        {kOsdSmoothOutline, "Smooth out line Mode Off"},
        // Codes without a text, and values outside an enumeration, draw nothing.
        {kOsdNone, ""},
        {13, ""},
        {19, ""},
        {71, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OsdText(c.code, p, o, v), c.text) << c.code;
    }

    // The same records are reused with values just outside the named choices, so an index taken
    // straight from them would run past a table. Changing the delay mode also flips the zoom and
    // flow texts checked at the end.
    p.nRotateScr = 4;
    p.eDelayMode = kDelayZoomIn;
    o.freqMode = 3;
    o.waveType = -1;
    v.fftSize = 8192;
    for (int code : {kOsdRotateScreen, kOsdPosition, kOsdWaveMode, kOsdFftResolution}) {
        EXPECT_EQ(OsdText(code, p, o, v), "") << code;
    }
    EXPECT_EQ(OsdText(kOsdZoomIn, p, o, v), "Zoom In Mode On");
    EXPECT_EQ(OsdText(kOsdFlowRightward, p, o, v), "Flow Mode Off");
}

TEST(OsdText, MoveTextsSitBesideTheCrossOthersAtTheCorner) {
    PresetData p;
    p.nPanningx = 50;
    p.nPanningy = -50;
    // Sizes of 401 and 301 make the last pixel 400 and 300. A horizontal panning of 50 reaches the
    // right edge and a vertical one of -50 the bottom, so the vertical sign runs against y; the
    // text then sits 5 pixels further on both axes.
    const OsdPoint move = OsdTextPosition(kOsdMoveH, p, 401.0f, 301.0f);
    EXPECT_FLOAT_EQ(move.x, 400.0f * 1.0f + 5.0f);
    EXPECT_FLOAT_EQ(move.y, 300.0f * 1.0f + 5.0f);
    const OsdPoint other = OsdTextPosition(kOsdShapeSize, p, 401.0f, 301.0f);
    EXPECT_FLOAT_EQ(other.x, 42.0f);
    EXPECT_FLOAT_EQ(other.y, 50.0f);
}

TEST(OsdText, HandleAxisAndLabels) {
    // The axis is upside down relative to frequency: the top, 0, is 22050 Hz and the full height
    // is 40 Hz.
    EXPECT_NEAR(ResponseAxisY(22050.0f, 600.0f), 0.0f, 1e-3);
    EXPECT_NEAR(ResponseAxisY(40.0f, 600.0f), 600.0f, 1e-3);
    struct Case {
        float hertz;
        const char* text;
        float x;
    };
    // From the thousands up, labels take a k, and 10000 keeps its decimal while 16000 drops it.
    // The x offset does not follow from text length alone: "16k" and "2.5k" share 369.
    for (const Case c :
         {Case{16000.0f, "16k", 369.0f}, Case{2500.0f, "2.5k", 369.0f}, Case{800.0f, "800", 369.0f},
          Case{40.0f, "40", 375.0f}, Case{5.0f, "5", 378.0f}, Case{10000.0f, "10.0k", 363.0f}}) {
        const HandleLabel label = FormatKHz(c.hertz);
        EXPECT_EQ(label.text, c.text);
        EXPECT_FLOAT_EQ(label.x, c.x) << c.text;
    }
}

TEST(OsdText, HueColourBySector) {
    struct Case {
        int percent;
        int red, green, blue;
    };
    // The hue circle has six sectors of 100/6 percent each. 10 lies 0.6 into the first, so green
    // is 0.6 * 255 = 153; 25 lies halfway through the second, so red falls to 127.5 and is cut to
    // 127; 90 lies 0.4 into the last, leaving blue at 153. 100 wraps to red, and 101 is out of
    // range and gives black.
    for (const Case c :
         {Case{0, 255, 0, 0}, Case{50, 0, 255, 255}, Case{100, 255, 0, 0}, Case{10, 255, 153, 0},
          Case{25, 127, 255, 0}, Case{90, 255, 0, 153}, Case{101, 0, 0, 0}}) {
        const NoteColour rgb = OptionHueColour(c.percent);
        EXPECT_EQ(rgb.red, c.red) << c.percent;
        EXPECT_EQ(rgb.green, c.green) << c.percent;
        EXPECT_EQ(rgb.blue, c.blue) << c.percent;
    }
}

} // namespace
