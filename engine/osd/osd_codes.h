// The codes of the on-screen texts: a panel, a key or the shell sets the live preset's OsdCode to one
// of them and the compositor draws its text (OsdText) until a main-window timer clears it again.
// Each name says which setting the text confirms; the comment gives the text as it shows.
#pragma once

enum OsdTextCode : int {
    kOsdNone = 0,

    // Fields of the live preset, from the display control panel and its keys.
    kOsdShapeSize = 10,           // "ShapeSize : %d%%"
    kOsdShapeNumber = 11,         // "ShapeNumber : %d ea"
    kOsdSizeContrast = 12,        // "SizeContrast : %d%%"
    kOsdWidth = 14,               // "Width : %d%%" (with the size guide in help mode)
    kOsdHeight = 15,              // "Height : %d%%" (with the size guide)
    kOsdMoveH = 16,               // "Move - H : %d%%", next to the move guide's cross
    kOsdMoveV = 17,               // "Move - V : %d%%", next to the cross
    kOsdShapeOpacity = 18,        // "Shape Opacity : %d%%"
    kOsdFadeOutTime = 20,         // "Fade-out Time : %.1f sec"
    kOsdZoomFlowSpeed = 21,       // "ZoomFlow Speed : %d%%"
    kOsdAnimateShapeSpeed = 22,   // "Animate Shape Speed: %d%%"
    kOsdAnimateResponseSens = 23, // "Animate Response Sens : %d%%"
    kOsdMixColor = 26,            // "Mix Color Mode On" / "Off"
    kOsdInvertColor = 27,         // "Invert Color Mode On" / "Off"
    kOsdOpacityColor = 28,        // "Opacity Color Mode On" / "Off"
    kOsdRotateScreen = 29,        // "Rotate Screen - Base" ... "- Leftward"
    kOsdZoomIn = 30,              // "Zoom In Mode On" / "Off"
    kOsdZoomOut = 31,             // "Zoom Out Mode On" / "Off"
    kOsdFlowLeftward = 32,        // "Flow Mode - Leftward" (or "Flow Mode Off")
    kOsdFlowRightward = 33,       // "Flow Mode - Rightward"
    kOsdFlowUpward = 34,          // "Flow Mode - Upward"
    kOsdFlowDownward = 35,        // "Flow Mode - Downward"
    kOsdHelpModeOn = 36,          // "Help Mode On"
    kOsdHelpModeOff = 37,         // "Help Mode Off", shown outside help mode too

    // The preference panel: transition, automatic preset change and FFT size.
    kOsdTransitionDelay = 38,    // "Transition Delay Time : %.1f sec"
    kOsdByTimeOn = 39,           // "Preset Change By Time Mode - On"
    kOsdByTimeOff = 40,          // "Preset Change By Time Mode - Off"
    kOsdByVolumeOn = 41,         // "Preset Change By Volume Change Mode - On"
    kOsdByVolumeOff = 42,        // "Preset Change By Volume Change Mode - Off"
    kOsdByTimeInterval = 43,     // "Preset Change By Time Mode - %d min %d sec"
    kOsdByVolumeThreshold = 44,  // "Preset Change By Volume Change Mode - %d %%"
    kOsdAutoPresetSequence = 45, // "AUTO PRESET PLAY - SEQUENCE MODE"
    kOsdAutoPresetRandom = 46,   // "AUTO PRESET PLAY - RANDOM MODE"
    kOsdAutoPresetBySong = 47,   // "AUTO PRESET PLAY - BY SONG MODE"
    kOsdAutoPresetBase = 48,     // "AUTO PRESET PLAY - BASE MODE"
    kOsdFftResolution = 49,      // "FFT Resoltion - %d"

    // The response-frequency range: the max or min handle moved, or the range as a whole.
    kOsdResponseMax = 50,   // "Response Frequency Rate - %d ~ %d "
    kOsdResponseMin = 51,   // the same text
    kOsdResponseRange = 52, // the same text, shown outside help mode too

    // The shell.
    kOsdCapture = 53,       // "Now Capture the current Image\n - %s"
    kOsdInvalidNumber = 54, // "Invalid Number ": the typed number names no preset
    kOsdTextureMemory = 55, // "ReleaseTexture - Now: ...": outlives a preset change
    kOsdCaptureFailed = 70, // "Capture failed": the quick capture wrote no file

    // Fields of the live preset's options, from the display control and add-on panels.
    kOsdFadeInTime = 56,         // "Fade-in Time : %.1f sec"
    kOsdScaleOut = 57,           // "Scale-out: %d%%"
    kOsdMainTone = 58,           // "Main Tone Mode On" / "Off"
    kOsdMainAxisNumber = 59,     // "Main Axis Number : %d%%"
    kOsdTotalShapeNumber = 60,   // "Total Shape Number : %d%%"
    kOsdAxisInternalNumber = 61, // "Axis Internal Number: %d%%"
    kOsdSameFrequency = 62,      // "Same Frequency Mode On" / "Off"
    kOsdPosition = 63,           // "Position : Sound" / "Random" / "Grid"
    kOsdColor = 64,              // "Color : (%d, %d, %d )"
    kOsdColorPercent = 65,       // "Color Percent : %d%%"
    kOsdSizeFreeze = 66,         // "Size Freeze Mode On" / "Off"
    kOsdWaveMode = 67,           // "Wave Mode : 1.7" / "Wave Mode: XP"
    kOsdFillInside = 68,         // "Fill Inside Mode On" / "Off"
    kOsdSmoothOutline = 69,      // "Smooth out line Mode On" / "Off"
};
