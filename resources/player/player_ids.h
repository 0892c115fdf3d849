// The player's resource numbers.
#pragma once

#include "platform/base/types.h"

namespace res {

// Strings.
constexpr UINT kStringFrameClass = 2; // the main window's class name
constexpr UINT kStringWebAddress = 3; // the product web page
constexpr UINT kStringTitle = 5;      // the main window's title

// Icons, cursors and sounds.
constexpr UINT kIconPlayer = 126;
constexpr UINT kCursorHover = 107;
constexpr UINT kCursorDrag = 138;
constexpr UINT kWaveShutter = 142;

// Context menus. The first four end with the MIDI channel sub-menu and "Environment Setting".
constexpr UINT kMenuPresetListFull = 139;
constexpr UINT kMenuThumbListFull = 140;
constexpr UINT kMenuPlayListFull = 141;
constexpr UINT kMenuMidiChannels = 142;
constexpr UINT kMenuPlayList = 143;
constexpr UINT kMenuThumbList = 144;
constexpr UINT kMenuPresetList = 145;

// Dialogs.
constexpr UINT kDialogAddPreset = 123;
constexpr UINT kDialogEnvironment = 140;

// Menu commands.
constexpr UINT kCmdCopy = 40075;
constexpr UINT kCmdPaste = 40077;
constexpr UINT kCmdDelete = 40078;
constexpr UINT kCmdSave = 40081;
constexpr UINT kCmdSaveAs = 40082;
constexpr UINT kCmdCut = 40083;
constexpr UINT kCmdUndo = 40084;
constexpr UINT kCmdRedo = 40085;
constexpr UINT kCmdOpen = 40086;
constexpr UINT kCmdEnvironment = 40088;
constexpr UINT kCmdMidiChannel1 = 40092; // to 40107 for channel 16
constexpr UINT kCmdOpenFile = 40108;
constexpr UINT kCmdOpenList = 40109;
constexpr UINT kCmdSaveList = 40110;
constexpr UINT kCmdSelectAll = 40111;
constexpr UINT kCmdDeleteRows = 40112;
constexpr UINT kCmdClear = 40113;

} // namespace res
