// The add-preset save dialog driven by injected input: the panel opens with the include options
// given, and what the user set in it comes back with the chosen file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "panels/player/add_preset_wnd.h"
#include "platform/win/focus.h"
#include "platform/win/input.h"
#include "platform/win/test_hooks.h"
#include "platform/win/window_tree.h"
#include "platform/win/windows.h"
#include "resources/player/player_resources.h"
#include "tests/panels/player/dialog_keys.h"
#include "tests/support/modal_steps.h"

namespace {

namespace fs = std::filesystem;
using namespace dialogkeys;
using namespace testsupport;

TEST(AddPresetDialog, ThePanelGivesDescriptionImagesAndInputWithTheChosenFile) {
    plat::win::InstallResources(&res::PlayerResources());
    // A folder of this process's own: the program may run whole beside its tests run one by one.
    const fs::path folder = fs::temp_directory_path() / ("kalevo-add-preset-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    AddPresetDialogSetup setup;
    setup.filter = "KLV 2.0 Preset File(*.KLV)|*.KLV|";
    setup.defaultExtension = "KLV";
    setup.initialFolder = fs::canonical(folder).string();
    setup.includeShape = 1;
    setup.includeBG = 0;
    std::unique_ptr<CAddPresetDialog> dialog = MakeAddPresetWnd(setup);

    int shapeAtStart = -1, bgAtStart = -1;
    Steps steps = {
        [&] {
            HWND panel = AddPresetPanel();
            ASSERT_NE(panel, nullptr);
            shapeAtStart = static_cast<int>(IsDlgButtonChecked(panel, 1000));
            bgAtStart = static_cast<int>(IsDlgButtonChecked(panel, 1002));
            SetFocus(GetDlgItem(panel, 1001));
            // One letter past the limit of 99.
            Type(std::string(100, 'a').c_str());
        },
        [&] {
            HWND panel = AddPresetPanel();
            SendDlgItemMessage(panel, 1013, BM_CLICK, 0, 0);
            SendDlgItemMessage(panel, 1002, BM_CLICK, 0, 0);
            SetFocus(GetDlgItem(GetActiveWindow(), kFileNameId));
            Type("mine");
            Press(VK_RETURN);
        },
    };
    const bool chosen = WithSteps(steps, [&] { return dialog->DoModal(); });

    ASSERT_TRUE(chosen);
    EXPECT_EQ(shapeAtStart, BST_CHECKED);
    EXPECT_EQ(bgAtStart, BST_UNCHECKED);
    EXPECT_EQ(dialog->PathName(), (fs::canonical(folder) / "mine.KLV").string());
    EXPECT_EQ(dialog->FileExt(), "KLV");
    EXPECT_EQ(dialog->Description, std::string(99, 'a'));
    EXPECT_EQ(dialog->IncludeShape, 1);
    EXPECT_EQ(dialog->IncludeBG, 1);
    EXPECT_EQ(dialog->AutoInput, 3);
    fs::remove_all(folder);
}

} // namespace
