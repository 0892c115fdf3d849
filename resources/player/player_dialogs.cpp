// The player's dialog templates: the add-preset panel shown inside the preset save dialog (123) and the
// "Environment" dialog (140). Places and sizes are in dialog units.
#include "resources/player/player_parts.h"

#include "platform/win/controls.h"
#include "resources/player/player_ids.h"

namespace res {
namespace {

// Includes WS_VISIBLE, so a control that has to stay hidden either spells out its styles, as the
// marker 1119 does, or masks the bit off, as the "Tiled" button does.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// WS_GROUP makes a label end any radio group listed before it, as the "Save : " label would.
constexpr DWORD kLabel = kChild | WS_GROUP | SS_LEFT;
// Only a frame with a title: without WS_TABSTOP the keyboard passes it by, and the controls drawn
// inside it are its siblings, not its children.
constexpr DWORD kGroupBox = kChild | BS_GROUPBOX;
// Check boxes end the radio group before them.
constexpr DWORD kCheck = kChild | WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX;
// Opens a radio group that runs on in list order until the next control with WS_GROUP. The buttons
// 1016 to 1019 form one such group, ended by the check box 1060; choosing one of them clears the
// others.
constexpr DWORD kFirstRadio = kChild | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON;
// Has to follow a kFirstRadio or another kRadio directly in the list. With WS_GROUP it would start
// a set of its own, and two choices could then be marked at once. The arrow keys move within the
// group.
constexpr DWORD kRadio = kChild | BS_AUTORADIOBUTTON;
// ES_AUTOHSCROLL lets the text grow past the box. It also applies to the multi-line fields built
// on this style, where it turns word wrap off.
constexpr DWORD kEdit = kChild | WS_GROUP | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// ES_NUMBER refuses anything but digits while typing, a minus sign and a decimal point included,
// so the transition delay uses WC_FLOATEDIT with kEdit instead. It does not stop pasted text and
// sets no range.
constexpr DWORD kIntEdit = kEdit | ES_NUMBER;
// BS_PUSHBUTTON is zero, so adding BS_DEFPUSHBUTTON to this for the OK button gives a proper
// default button.
constexpr DWORD kButton = kChild | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON;

// The list order is the tab and group order, not the order on screen: the button 1015 stands
// leftmost, at 80, but comes last in its group. The marker ends at 7 + 99 = 106, just above the
// description label at 111, and the background check box ends at 238 + 196 = 434, as the
// description does at 11 + 423.
const DialogItemTemplate kAddPresetItems[] = {
    // Hidden: marks where the standard file dialog's own controls stand.
    {WC_BUTTON, "", 1119, WS_CHILD | BS_GROUPBOX, 7, 7, 430, 99},
    {WC_BUTTON, "Include the preset's shape images in the file", 1000, kCheck, 13, 150, 188, 10},
    // The English sentence is longer than the box the template gave it: the box reaches to the
    // description's right edge, so that a wider substitute face does not cut its end off.
    {WC_BUTTON, "Include the preset's background images in the file", 1002, kCheck, 238, 150, 196, 10},
    {WC_STATIC, "Description : ", -1, kLabel, 12, 111, 44, 8},
    {WC_EDIT, "", 1001, kEdit | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, 11, 122, 423, 23},
    {WC_STATIC, "Auto Select Input :", -1, kLabel, 14, 169, 64, 10},
    {WC_BUTTON, "File", 1011, kFirstRadio, 127, 168, 27, 10},
    {WC_BUTTON, "Line In", 1012, kRadio, 153, 168, 38, 10},
    {WC_BUTTON, "Mic In", 1013, kRadio, 190, 168, 36, 10},
    {WC_BUTTON, "Midi In", 1014, kRadio, 227, 168, 38, 10},
    {WC_BUTTON, "Don`t use", 1015, kRadio, 80, 168, 47, 10},
};

// WS_CHILD with DS_CONTROL makes the panel part of the dialog around it, and WS_EX_CONTROLPARENT
// lets the Tab key step into its controls. DS_SETFONT puts the face and size below to use; dialog
// units scale with that font, so changing it resizes the whole panel.
const DialogTemplate kAddPreset{
    .style = WS_CHILD | WS_CLIPSIBLINGS | DS_3DLOOK | DS_CONTROL | DS_SETFONT,
    .exStyle = WS_EX_CONTROLPARENT,
    .cx = 444,
    .cy = 193,
    .caption = "",
    .fontFace = "MS Sans Serif",
    .pointSize = 9,
    .items = kAddPresetItems,
};

// Each check box comes right before the values it goes with, which keeps the tab order sensible
// and closes the radio group above it. Ids are unique only within a dialog: 1001 is the play list
// file here and the description in the add-preset panel. The hidden "Tiled" button still belongs
// to the group of 1073 and 1074.
const DialogItemTemplate kEnvironmentItems[] = {
    {WC_BUTTON, "Audio Start Option", -1, kGroupBox, 5, 5, 215, 95},
    {WC_BUTTON, "Preset Start Option", -1, kGroupBox, 5, 105, 215, 135},
    {WC_BUTTON, "Video Start Option", -1, kGroupBox, 225, 5, 195, 95},
    {WC_BUTTON, "Other", -1, kGroupBox, 225, 105, 195, 135},
    // Audio start options.
    {WC_BUTTON, "Play Mode : ", 1057, kCheck, 10, 20, 57, 10},
    {WC_BUTTON, "File", 1016, kFirstRadio, 70, 20, 28, 10},
    {WC_BUTTON, "Line", 1017, kRadio, 100, 20, 28, 10},
    {WC_BUTTON, "Mic", 1018, kRadio, 130, 20, 28, 10},
    {WC_BUTTON, "Midi", 1019, kRadio, 160, 20, 28, 10},
    {WC_BUTTON, "Play List File :", 1060, kCheck, 10, 35, 59, 10},
    {WC_EDIT, "", 1001, kEdit | ES_MULTILINE | ES_AUTOVSCROLL, 70, 35, 108, 24},
    {WC_BUTTON, "Repeat : ", 1062, kCheck, 10, 65, 45, 10},
    {WC_BUTTON, "OFF", 1024, kFirstRadio, 70, 65, 28, 10},
    {WC_BUTTON, "ALL", 1025, kRadio, 100, 65, 28, 10},
    {WC_BUTTON, "1", 1026, kRadio, 130, 65, 20, 10},
    {WC_BUTTON, "Volume : ", 1061, kCheck, 10, 80, 46, 10},
    {WC_EDIT, "", 1038, kIntEdit, 70, 80, 38, 12},
    // Video start options.
    {WC_BUTTON, "FFT :", 1055, kCheck, 230, 20, 32, 10},
    {WC_BUTTON, "512", 1031, kFirstRadio, 266, 20, 28, 10},
    {WC_BUTTON, "1024", 1032, kRadio, 295, 20, 30, 10},
    {WC_BUTTON, "2048", 1033, kRadio, 326, 20, 29, 10},
    {WC_BUTTON, "4096", 1034, kRadio, 355, 20, 30, 10},
    {WC_BUTTON, "RES :", 1056, kCheck, 230, 35, 32, 10},
    {WC_EDIT, "", 1045, kIntEdit, 266, 35, 25, 12},
    {WC_STATIC, "*", -1, kLabel, 295, 37, 8, 8},
    {WC_EDIT, "", 1046, kIntEdit, 306, 35, 25, 12},
    {WC_BUTTON, "FPS :", 1058, kCheck, 230, 50, 33, 10},
    {WC_EDIT, "", 1044, kIntEdit, 266, 50, 28, 12},
    {WC_BUTTON, "CUE :", 1059, kCheck, 230, 65, 34, 10},
    {WC_BUTTON, "Preview", 1020, kFirstRadio, 266, 65, 38, 10},
    {WC_BUTTON, "VOut", 1021, kRadio, 306, 65, 28, 10},
    {WC_BUTTON, "Both", 1022, kRadio, 335, 65, 28, 10},
    {WC_BUTTON, "Full Screen", 1023, kRadio, 365, 65, 50, 10},
    // Preset start options.
    {WC_BUTTON, "Auto Play :", 1063, kCheck, 10, 120, 51, 10},
    {WC_BUTTON, "Sequence", 1028, kFirstRadio, 80, 120, 45, 10},
    {WC_BUTTON, "Random", 1029, kRadio, 130, 120, 40, 10},
    {WC_BUTTON, "by Song", 1030, kRadio, 175, 120, 40, 10},
    {WC_BUTTON, "By Time :", 1064, kCheck, 10, 135, 47, 10},
    {WC_EDIT, "", 1035, kIntEdit, 80, 135, 11, 12},
    {WC_STATIC, ":", -1, kLabel, 94, 137, 4, 8},
    {WC_EDIT, "", 1036, kIntEdit, 100, 135, 10, 12},
    {WC_BUTTON, "By Volume :", 1069, kCheck, 10, 150, 55, 10},
    {WC_EDIT, "", 1037, kIntEdit, 80, 150, 30, 12},
    {WC_BUTTON, "Preset : ", 1067, kCheck, 10, 165, 43, 10},
    {WC_BUTTON, "Full", 1039, kFirstRadio, 80, 165, 30, 10},
    {WC_BUTTON, "Only Added", 1040, kRadio, 115, 165, 55, 10},
    {WC_BUTTON, "by List", 1042, kRadio, 175, 165, 38, 10},
    {WC_BUTTON, "Preset List", 1065, kCheck, 10, 180, 51, 10},
    {WC_EDIT, "", 1043, kEdit, 80, 180, 115, 12},
    {WC_BUTTON, "Transition Delay :", 1066, kCheck, 10, 195, 70, 10},
    {WC_FLOATEDIT, "", 1048, kEdit, 80, 195, 28, 12},
    {WC_STATIC, "sec", -1, kLabel, 111, 197, 15, 8},
    {WC_BUTTON, "Quit Time:", 1068, kCheck, 10, 210, 49, 10},
    {WC_EDIT, "", 1050, kIntEdit, 80, 210, 23, 12},
    {WC_STATIC, "/", -1, kLabel, 106, 212, 6, 8},
    {WC_EDIT, "", 1051, kIntEdit, 115, 210, 23, 12},
    // Other settings.
    {WC_STATIC, "Save : ", -1, kLabel, 230, 120, 40, 8},
    {WC_BUTTON, "Include Shape Image", 1000, kCheck, 275, 120, 84, 10},
    {WC_BUTTON, "Include BG Image", 1002, kCheck, 275, 135, 74, 10},
    {WC_STATIC, "BG Style : ", -1, kLabel, 230, 150, 40, 8},
    {WC_BUTTON, "Original Size Rate", 1073, kFirstRadio, 275, 150, 68, 10},
    {WC_BUTTON, "Extended", 1074, kRadio, 345, 150, 43, 10},
    {WC_BUTTON, "Tiled", 1075, kRadio & ~WS_VISIBLE, 390, 150, 28, 10},
    {WC_STATIC, "Midi In Port : ", -1, kLabel, 230, 165, 45, 8},
    {WC_EDIT, "", 1070, kIntEdit, 275, 163, 25, 13},
    {WC_STATIC, "Midi In Port Information", -1, kLabel, 230, 185, 90, 8},
    {WC_EDIT, "", 1071, kEdit | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_VSCROLL, 230, 195, 185, 35},
    // Buttons.
    {WC_BUTTON, "OK", 1, kButton | BS_DEFPUSHBUTTON, 140, 250, 50, 14},
    {WC_BUTTON, "Cancel", 2, kButton, 195, 250, 50, 14},
    {WC_BUTTON, "Reset", 1052, kButton, 250, 250, 50, 14},
};

// A window of its own, centred by DS_CENTER, so no position is given. The lower frames end at 105
// + 135 = 240 and the buttons at 250 + 14 = 264, inside the height of 270. The ids 1 and 2 are
// IDOK and IDCANCEL, which Windows sends for Enter and Esc.
const DialogTemplate kEnvironment{
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER,
    .cx = 425,
    .cy = 270,
    .caption = "Environment",
    .fontFace = "MS Sans Serif",
    .pointSize = 8,
    .items = kEnvironmentItems,
};

// Ties each dialog id to its template; a new template can be found through PlayerDialogs only once
// it has a row here.
const plat::win::DialogResource kDialogs[] = {
    {.id = kDialogAddPreset, .dialog = &kAddPreset},
    {.id = kDialogEnvironment, .dialog = &kEnvironment},
};

} // namespace

// The span points at a constant table that lives as long as the program, so the caller may keep it
// and has nothing to free.
std::span<const plat::win::DialogResource> PlayerDialogs() {
    return kDialogs;
}

} // namespace res
