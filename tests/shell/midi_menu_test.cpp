// The MIDI channel menu of the list panels: choosing "Ch n" toggles channel n out of the picture and
// back; the check marks follow the excluded channels.
#include <gtest/gtest.h>

#include "platform/win/windows.h"
#include "shell/main_window.h"
#include "sound/midi/midi_note_state.h"
#include "tests/support/engine_state.h"
#include "tests/support/shell_state.h"

namespace {

TEST(MidiMenuTest, ExcludedChannelsLoseTheirCheckMark) {
    // The main window sets the shell's and the engine's flags of a new player.
    const testsupport::ShellState shellState;
    const testsupport::EngineState engineState;
    CKLV main;
    HMENU menu = CreatePopupMenu();
    for (UINT c = 1; c <= 16; ++c) {
        AppendMenu(menu, MF_STRING | MF_CHECKED, kCmdMidiChannelFirst - 1 + c,
                   ("Ch" + std::to_string(c)).c_str());
    }
    main.OnMidiChannel(kCmdMidiChannelFirst + 1);
    main.OnMidiChannel(kCmdMidiChannelFirst + 9);
    EXPECT_TRUE(MidiNotes.IsChannelExcluded(2));
    EXPECT_TRUE(MidiNotes.IsChannelExcluded(10));
    main.CheckMidiChannelMenu(menu);
    for (UINT c = 1; c <= 16; ++c) {
        const bool checked =
            (GetMenuState(menu, kCmdMidiChannelFirst - 1 + c, MF_BYCOMMAND) & MF_CHECKED) != 0;
        EXPECT_EQ(checked, c != 2 && c != 10) << "Ch" << c;
    }
    // Choosing "Ch2" again takes channel 2 back.
    main.OnMidiChannel(kCmdMidiChannelFirst + 1);
    EXPECT_FALSE(MidiNotes.IsChannelExcluded(2));
    main.OnMidiChannel(kCmdMidiChannelFirst + 9);
    DestroyMenu(menu);
}

} // namespace
