// The "Environment" dialog: the options map shown, its fields read back with their ranges, refused
// values, Reset, and one round through the real dialog.
#include <gtest/gtest.h>

#include "platform/win/dialog.h"
#include "platform/win/resource.h"
#include "platform/win/windows.h"
#include "resources/player/player_resources.h"
#include "shell/environment_dialog.h"

namespace {

// Options travel from a string map into EnvironmentValues through EnvironmentFromOptions and back
// through OptionsFromEnvironment, which returns 0 on success or the number of the refused edit
// field. The first four tests run this round trip without a window, and the last one drives the
// real dialog from a timer callback. An option that is not ticked has no key in the written map,
// so a missing key carries meaning just as its text does.
TEST(EnvironmentDialogTest, AnEmptyMapWritesOnlyTheAlwaysWrittenSettings) {
    OptionsMapType map;
    EnvironmentValues v = EnvironmentFromOptions(map);
    EXPECT_TRUE(v.shapeInclude);
    EXPECT_TRUE(v.bgInclude);
    EXPECT_EQ(v.bgType, "SAME");
    ASSERT_EQ(OptionsFromEnvironment(v, map), 0);
    EXPECT_EQ(map,
              (OptionsMapType{
                  {"BGTYPE", "SAME"}, {"BGINCLUDE", "TRUE"}, {"SHAPEINCLUDE", "TRUE"}, {"MIDIINPORT", "0"}}));
}

TEST(EnvironmentDialogTest, StoredOptionsComeBackAsTheyWereWritten) {
    OptionsMapType map = {{"PLAYMODE", "LINE"},
                          {"REPEAT", "1"},
                          {"FFT", "2048"},
                          {"MODE", "FULL"},
                          {"AUTOPLAY", "RANDOM"},
                          {"PRESET", "ONLYADDED"},
                          {"PLAYLIST", "(\"a.mp3\")"},
                          {"VOLUME", "100"},
                          {"FPS", "60"},
                          {"BYVOLUME", "1000"},
                          {"RES", "800*600"},
                          {"BYTIME", "1:30"},
                          {"QUITTIME", "23:5"},
                          {"TRANSITION", "2.5"},
                          {"BGTYPE", "MULTY"},
                          {"BGINCLUDE", "FALSE"},
                          {"SHAPEINCLUDE", "TRUE"},
                          {"MIDIINPORT", "2"},
                          {"PRESETLIST", "/p/set.psl"}};
    OptionsMapType expected = map;
    // The transition is the one value here whose text changes: it is written with six decimals, so
    // "2.5" returns as "2.500000", while "23:5" and "800*600" return unpadded.
    expected["TRANSITION"] = "2.500000";
    const EnvironmentValues v = EnvironmentFromOptions(map);
    EXPECT_EQ(v.bgType, "MULTY");
    EXPECT_FALSE(v.bgInclude);
    ASSERT_EQ(OptionsFromEnvironment(v, map), 0);
    EXPECT_EQ(map, expected);
}

TEST(EnvironmentDialogTest, OddStoredValues) {
    OptionsMapType map = {{"BYTIME", "OFF"},
                          {"PLAYMODE", "TAPE"},
                          {"BGTYPE", "ODD"},
                          {"BGINCLUDE", "true"},
                          {"SHAPEINCLUDE", ""}};
    EnvironmentValues v = EnvironmentFromOptions(map);
    // Only "TRUE" (or no key) ticks the include checks.
    EXPECT_FALSE(v.bgInclude);
    EXPECT_FALSE(v.shapeInclude);
    EXPECT_TRUE(v.ticked["BYTIME"]);
    // "OFF" holds no two numbers to split, so both edits fall to "0" while the option stays
    // ticked, and the write below turns it into "0:0".
    EXPECT_EQ(v.edits[1035], "0");
    EXPECT_EQ(v.edits[1036], "0");
    // A ticked option whose radio matches nothing writes no key; an unknown background type checks none.
    EXPECT_TRUE(v.ticked["PLAYMODE"]);
    EXPECT_EQ(v.radio["PLAYMODE"], "");
    EXPECT_EQ(v.bgType, "");
    // The map passed in still holds "TAPE" and "ODD", so the zero counts below show that a write
    // removes old keys and does not merely add new ones.
    ASSERT_EQ(OptionsFromEnvironment(v, map), 0);
    EXPECT_EQ(map.at("BYTIME"), "0:0");
    EXPECT_EQ(map.count("PLAYMODE"), 0u);
    EXPECT_EQ(map.count("BGTYPE"), 0u);
}

TEST(EnvironmentDialogTest, RefusedFieldsLeaveTheMapAsItWas) {
    struct Case {
        int field;
        const char* text;
        int refused;
    };
    // Limits are paired with the first value past them: 120 and 121, 100 and 101, 1000 and 1001.
    // Negative numbers and words are refused too, and in "6x" one trailing letter is enough.
    const std::vector<Case> cases = {
        {1044, "121", 1044},  {1044, "120", 0},     {1038, "101", 1038}, {1038, "100", 0},
        {1037, "1001", 1037}, {1037, "1000", 0},    {1038, "-1", 1038},  {1045, "wide", 1045},
        {1046, "6x", 1046},   {1048, "fast", 1048}, {1050, "25", 0},
    };
    for (const Case& c : cases) {
        OptionsMapType map = {{"KEEP", "1"}};
        // Built from an empty map, so these options are not ticked: an edit's text is checked even
        // while its option is off.
        EnvironmentValues v = EnvironmentFromOptions({});
        v.edits[c.field] = c.text;
        EXPECT_EQ(OptionsFromEnvironment(v, map), c.refused) << c.field << " " << c.text;
        if (c.refused != 0) {
            EXPECT_EQ(map.count("KEEP"), 1u);
        }
    }
}

TEST(EnvironmentDialogTest, ResetClearsEveryOptionButKeepsTheDefaults) {
    EnvironmentValues v = EnvironmentFromOptions({{"FPS", "30"}, {"BGINCLUDE", "FALSE"}, {"PLAYLIST", "x"}});
    // ResetEnvironment takes no argument, so nothing of the values loaded above can leak into the
    // result.
    v = ResetEnvironment();
    EXPECT_FALSE(v.ticked["FPS"]);
    EXPECT_EQ(v.edits[1044], "0");
    EXPECT_EQ(v.edits[1001], "");
    EXPECT_TRUE(v.bgInclude);
    EXPECT_EQ(v.bgType, "SAME");
    EXPECT_EQ(v.midiPort, "0");
}

// The dialog's own message loop dispatches this timer, so it runs while RunEnvironmentDialog is
// still waiting. The timer is killed first because it would otherwise keep firing, and the dialog
// is looked up by class and title because the callback receives no handle to it.
void PressOk(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    HWND dialog = FindWindow(kDialogClass, "Environment");
    // Untick the frame rate and tick the volume with a value of 55.
    CheckDlgButton(dialog, 1058, BST_UNCHECKED);
    CheckDlgButton(dialog, 1061, BST_CHECKED);
    SetDlgItemText(dialog, 1038, "55");
    SendMessage(dialog, WM_COMMAND, IDOK, 0);
}

TEST(EnvironmentDialogTest, TheDialogEditsTheMapOnOk) {
    plat::win::InstallResources(&res::PlayerResources());
    OptionsMapType map = {{"FPS", "30"}, {"MODE", "VOUT"}};
    // Set before the dialog opens, because the next call returns only once the dialog is closed
    // and nothing else here presses OK.
    SetTimer(nullptr, 0, 1, &PressOk);
    EXPECT_EQ(RunEnvironmentDialog(nullptr, map, "0 - Test port\r\n"), IDOK);
    EXPECT_EQ(map.count("FPS"), 0u);
    EXPECT_EQ(map.at("VOLUME"), "55");
    EXPECT_EQ(map.at("MODE"), "VOUT");
}

} // namespace
