// The numbered key commands: the shortcut chain (shell/shortcuts.cpp) and the start options send them
// through CPanelHost, and each panel's DoKeyCommand decodes them. One enum per panel, so the sender
// and the receiver spell a command the same way. "Up" and "Down" step a slider by one step.
#pragma once

// UIControlFrame::DoKeyCommand: the display control panel (ControlKey).
enum ControlKeyCommand : int {
    kCtlShapeSizeUp = 1,
    kCtlShapeSizeDown = 2,
    kCtlShapeNumberUp = 3,
    kCtlShapeNumberDown = 4,
    kCtlSizeContrastNext = 5, // to the next snap point
    kCtlSizeContrastPrevious = 6,
    kCtlWidthUp = 7,
    kCtlWidthDown = 8,
    kCtlHeightUp = 9,
    kCtlHeightDown = 10,
    kCtlMoveHUp = 11,
    kCtlMoveHDown = 12,
    kCtlMoveVUp = 13,
    kCtlMoveVDown = 14,
    kCtlFadeStartUp = 15, // the fade-out start opacity
    kCtlFadeStartDown = 16,
    kCtlFadeOutTimeUp = 17,
    kCtlFadeOutTimeDown = 18,
    kCtlAniShapeSpeedUp = 19, // the two animated-shape sliders act only while shapes animate
    kCtlAniShapeSpeedDown = 20,
    kCtlAniResponseSensUp = 21,
    kCtlAniResponseSensDown = 22,
    kCtlZoomFlowSpeedUp = 23,
    kCtlZoomFlowSpeedDown = 24,
    kCtlMixColor = 25, // the buttons' actions, refused while the button is disabled
    kCtlInvertColor = 26,
    kCtlOpacColor = 27,
    kCtlRotateScreen = 28,
    kCtlZoomIn = 29,
    kCtlZoomOut = 30,
    kCtlFlowLeft = 31,
    kCtlFlowRight = 32,
    kCtlFlowTop = 33,
    kCtlFlowBottom = 34,
    kCtlResponseMaxUp = 35, // the response range's bounds, one frequency step, with several shapes
    kCtlResponseMaxDown = 36,
    kCtlResponseMinUp = 37,
    kCtlResponseMinDown = 38,
    kCtlFadeInTimeUp = 39,
    kCtlFadeInTimeDown = 40,
    kCtlFadeSizeUp = 41,
    kCtlFadeSizeDown = 42,
    kCtlHelpMode = 100, // help mode on or off
};

// UIAddonFrame::DoKeyCommand: the add-on options panel (AddonKey).
enum AddonKeyCommand : int {
    kAddonMainTone = 1, // toggles
    kAddonMainAxisUp = 2,
    kAddonMainAxisDown = 3,
    kAddonTotalShapeUp = 4,
    kAddonTotalShapeDown = 5,
    kAddonAxisInternalUp = 6,
    kAddonAxisInternalDown = 7,
    kAddonSameFrequency = 8,
    kAddonNextPosition = 9, // sound, random, grid, round again
    kAddonHueUp = 10,
    kAddonHueDown = 11,
    kAddonColorPercentDown = 12,
    kAddonColorPercentUp = 13,
    kAddonSizeFreeze = 14,
    kAddonNextWaveMode = 15, // none, 1.7, XP, round again
    kAddonFillInside = 16,
    kAddonSmoothOutline = 17,
};

// UIPreferFrame::DoKeyCommand: the preference panel (PreferKey, ApplyFftOption).
enum PreferKeyCommand : int {
    kPrefFft512 = 1,
    kPrefFft1024 = 2,
    kPrefFft2048 = 3,
    kPrefFft4096 = 4,
    kPrefPreviewMode = 5,
    kPrefVideoOutMode = 6,
    kPrefBothMode = 7,
    kPrefAutoPresetOff = 9,
    kPrefSequenceMode = 10, // these three switch their mode on, or the change off when it is on
    kPrefRandomMode = 11,
    kPrefTransitionUp = 12,
    kPrefTransitionDown = 13,
    kPrefBySongMode = 14,
    kPrefByTimeUp = 15,
    kPrefByTimeDown = 16,
    kPrefByVolumeUp = 17,
    kPrefByVolumeDown = 18,
    kPrefNextMode = 19, // sequence, random, by song, off, round again
};

// UIMainFrame::DoKeyCommand: the player bar (MainKey).
enum MainKeyCommand : int {
    kMainPlay = 0, // only a shown song that is paused or stopped
    kMainStop = 1,
    kMainPlayPause = 2,
    kMainNext = 3,
    kMainPrevious = 4,
    kMainSeekBack = 5, // five seconds
    kMainSeekForward = 6,
    kMainVolumeUp = 7,
    kMainVolumeDown = 8,
    kMainMute = 9,
    kMainNextInput = 10, // line in, microphone, MIDI in, the play list
};
