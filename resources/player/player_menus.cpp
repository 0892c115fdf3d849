// The context menus. The list menus 143 to 145 carry the MIDI channel sub-menu and "Environment
// Setting" at the positions the lists look them up (7, 10 and 13), like their full forms 141, 140 and
// 139; the channel items start checked.
#include "resources/player/player_parts.h"

#include <initializer_list>
#include <vector>

#include "platform/win/menu.h"
#include "resources/player/player_ids.h"

namespace res {
namespace {

using plat::win::MenuLine;

// Menus are flat lists: a popup owns the deeper lines that follow it, so the order and depth of
// lines make the tree.
constexpr MenuLine Popup(int depth, const char* text) {
    return {.depth = depth, .flags = MF_POPUP, .id = 0, .text = text};
}
constexpr MenuLine Item(int depth, UINT id, const char* text) {
    return {.depth = depth, .flags = MF_STRING, .id = id, .text = text};
}
constexpr MenuLine Separator(int depth) {
    return {.depth = depth, .flags = MF_SEPARATOR, .id = 0, .text = nullptr};
}
// Takes channels 1 to 16 only, as the number indexes kNames directly. Command ids run on from
// channel 1: channel 10 gets 40092 + 9 = 40101.
constexpr MenuLine Channel(int depth, int channel) {
    constexpr const char* kNames[] = {"Ch1", "Ch2",  "Ch3",  "Ch4",  "Ch5",  "Ch6",  "Ch7",  "Ch8",
                                      "Ch9", "Ch10", "Ch11", "Ch12", "Ch13", "Ch14", "Ch15", "Ch16"};
    return {.depth = depth,
            .flags = MF_STRING | MF_CHECKED,
            .id = kCmdMidiChannel1 + static_cast<UINT>(channel - 1),
            .text = kNames[channel - 1]};
}

// A list menu's lines followed by a separator, the channel sub-menu and "Environment Setting".
std::vector<MenuLine> WithChannelTail(std::initializer_list<MenuLine> head) {
    std::vector<MenuLine> lines(head);
    // A head holding just its root popup, as in kMidiChannels, gets no separator, so its channel
    // sub-menu stands at position 0.
    if (lines.size() > 1)
        lines.push_back(Separator(1));
    lines.push_back(Popup(1, "Midi Channel Setting"));
    for (int channel = 1; channel <= 16; ++channel)
        lines.push_back(Channel(2, channel));
    // Back at depth 1, so this line closes the channel sub-menu and stands beside it.
    lines.push_back(Item(1, kCmdEnvironment, "Environment Setting"));
    return lines;
}

// Positions count depth 1 lines from 0, separators included. Twelve lines here and the added
// separator at 12 put the channel sub-menu at 13; adding or removing a line moves it away from
// where the lists look.
const std::vector<MenuLine> kPresetList = WithChannelTail({
    Popup(0, "PresetList"),
    Item(1, kCmdCut, "Cut "),
    Item(1, kCmdCopy, "Copy "),
    Item(1, kCmdPaste, "Paste "),
    Separator(1),
    Item(1, kCmdUndo, "Undo"),
    Item(1, kCmdRedo, "Redo"),
    Separator(1),
    Item(1, kCmdDelete, "Delete"),
    Separator(1),
    Item(1, kCmdOpen, "Open"),
    Item(1, kCmdSave, "Save"),
    Item(1, kCmdSaveAs, "Save As (Add Preset)"),
});

// Nine lines, 0 to 8, then the separator at 9, so the channel sub-menu is at 10.
const std::vector<MenuLine> kThumbList = WithChannelTail({
    Popup(0, "List"),
    Item(1, kCmdCut, "Cut "),
    Item(1, kCmdCopy, "Copy "),
    Item(1, kCmdPaste, "Paste "),
    Separator(1),
    Item(1, kCmdUndo, "Undo"),
    Item(1, kCmdRedo, "Redo"),
    Separator(1),
    Item(1, kCmdOpen, "Open"),
    Item(1, kCmdDelete, "Delete"),
});

// Six lines, 0 to 5, then the separator at 6, so the channel sub-menu is at 7.
const std::vector<MenuLine> kPlayList = WithChannelTail({
    Popup(0, "PlayList"),
    Item(1, kCmdOpenFile, "Open File"),
    Item(1, kCmdOpenList, "Open List"),
    Item(1, kCmdSaveList, "Save List"),
    Item(1, kCmdSelectAll, "Select All"),
    Item(1, kCmdDeleteRows, "Delete"),
    Item(1, kCmdClear, "Clear"),
});

const std::vector<MenuLine> kMidiChannels = WithChannelTail({
    Popup(0, "Main"),
});

// Must stay below the four lists: objects in one file are initialised in order of declaration, and
// this array reads them. The full and plain ids of a list share the same lines, so an edit to a
// list changes both menus.
const plat::win::MenuResource kMenus[] = {
    {.id = kMenuPresetListFull, .lines = kPresetList}, {.id = kMenuThumbListFull, .lines = kThumbList},
    {.id = kMenuPlayListFull, .lines = kPlayList},     {.id = kMenuMidiChannels, .lines = kMidiChannels},
    {.id = kMenuPlayList, .lines = kPlayList},         {.id = kMenuThumbList, .lines = kThumbList},
    {.id = kMenuPresetList, .lines = kPresetList},
};

} // namespace

// The span points at the static array, so it must be called only after this file's statics have
// been initialised.
std::span<const plat::win::MenuResource> PlayerMenus() {
    return kMenus;
}

} // namespace res
