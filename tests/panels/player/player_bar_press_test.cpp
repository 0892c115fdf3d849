// Presses in the whole player: the player bar's buttons act when pressed, the Title button hands the
// product page to the desktop's opener (never through a shell), and a press on the bar or on the
// preview closes the preference panel's choice pop-ups.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "panels/player/product_page.h"
#include "platform/win/test_hooks.h"
#include "resources/player/player_ids.h"
#include "shell/render_windows.h"
#include "tests/panels/player/whole_player.h"
#include "tests/support/scoped_environment.h"

namespace {

using namespace wholeplayer;
namespace fs = std::filesystem;

// The program's resources with a product page address in string 3; everything else as shipped.
const plat::win::ResourceTable& ResourcesWithPage() {
    static const plat::win::StringResource strings[] = {
        {.id = res::kStringFrameClass, .text = "Kalevo v2.0 Frame"},
        // Characters a shell would act on: the opener must get them as they stand.
        {.id = res::kStringWebAddress, .text = "https://page.example/kalevo?a=1&b=$(x)"},
        {.id = res::kStringTitle, .text = "Kalevo v2.2 Player"},
    };
    static const plat::win::ResourceTable table = [] {
        plat::win::ResourceTable t = res::PlayerResources();
        t.strings = strings;
        return t;
    }();
    return table;
}

class PlayerBarPress : public WholePlayer {
protected:
    // A stand-in for the desktop's opener, first on PATH: it writes the arguments it was given.
    std::string InstallOpener() {
        const fs::path bin = fs::path(folder.Path()) / "bin";
        fs::create_directories(bin);
        const std::string written = (fs::path(folder.Path()) / "opened.txt").string();
        const fs::path script = bin / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << written << ".part'\nmv '"
                              << written << ".part' '" << written << "'\n";
        ::chmod(script.c_str(), 0755);
        const char* path = std::getenv("PATH");
        env_.Set("PATH", bin.string() + ":" + (path ? path : ""));
        return written;
    }
    // A left press (and, when asked, its release) at the middle of a window.
    static void Press(HWND window, bool release = true) {
        RECT r{};
        GetWindowRect(window, &r);
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        plat::win::InjectMouseMove(x, y);
        plat::win::InjectMouseButton(plat::win::MouseButton::Left, true, x, y);
        plat::win::PumpPending();
        if (release) {
            plat::win::InjectMouseButton(plat::win::MouseButton::Left, false, x, y);
            plat::win::PumpPending();
        }
    }
    HWND Button(UIMainFrame::Button b) { return player->Bar().Buttons[b].GetSafeHwnd(); }

private:
    testsupport::ScopedEnvironment env_;
};

TEST_F(PlayerBarPress, TheTitleButtonOpensTheProductPageItNames) {
    plat::win::InstallResources(&ResourcesWithPage());
    const std::string opened = InstallOpener();
    CKLV main;
    ASSERT_TRUE(Start(main));
    const std::string page = "https://page.example/kalevo?a=1&b=$(x)";
    EXPECT_EQ(main.ToolTip.GetText(Button(UIMainFrame::TitleButton)), page);
    Press(Button(UIMainFrame::TitleButton), false);
    // The opener ran with the address as its one argument.
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(opened); }));
    EXPECT_EQ(ReadText(opened), "1|" + page + "|");
    plat::win::InjectMouseButton(plat::win::MouseButton::Left, false, 0, 0);
    plat::win::PumpPending();
    EXPECT_EQ(GetCapture(), nullptr);
    Close(main);
}

TEST_F(PlayerBarPress, WithoutAProductPageTheTitleButtonHasNoTipAndOpensNothing) {
    static const plat::win::StringResource strings[] = {
        {.id = res::kStringFrameClass, .text = "Kalevo v2.0 Frame"},
        {.id = res::kStringTitle, .text = "Kalevo v2.2 Player"},
    };
    static const plat::win::ResourceTable table = [] {
        plat::win::ResourceTable t = res::PlayerResources();
        t.strings = strings;
        return t;
    }();
    plat::win::InstallResources(&table);
    const std::string opened = InstallOpener();
    CKLV main;
    ASSERT_TRUE(Start(main));
    EXPECT_EQ(main.ToolTip.GetText(Button(UIMainFrame::TitleButton)), "");
    Press(Button(UIMainFrame::TitleButton));
    // The opener would have been started at once; the close runs after anything it started.
    Close(main);
    EXPECT_FALSE(OpenProductPage());
    EXPECT_FALSE(fs::exists(opened));
}

TEST_F(PlayerBarPress, ButtonsActOnThePressNotTheRelease) {
    CKLV main;
    ASSERT_TRUE(Start(main));
    UIMainFrame& bar = player->Bar();
    bar.Repeat = RepeatOff;
    bar.Shuffle = 0;
    HWND repeat = Button(UIMainFrame::RepeatButton);
    Press(repeat, false);
    // Repeat off turns into repeat one while the button is still held; the release adds nothing.
    EXPECT_EQ(bar.Repeat, RepeatOne);
    RECT r{};
    GetWindowRect(repeat, &r);
    plat::win::InjectMouseButton(plat::win::MouseButton::Left, false, (r.left + r.right) / 2,
                                 (r.top + r.bottom) / 2);
    plat::win::PumpPending();
    EXPECT_EQ(bar.Repeat, RepeatOne);
    EXPECT_EQ(bar.Shuffle, 0);

    // Min keeps the place the window had for the close to store: a minimized one has none.
    RECT place{};
    GetWindowRect(main.Window(), &place);
    Press(Button(UIMainFrame::MinButton));
    EXPECT_TRUE(IsIconic(main.Window()));
    EXPECT_EQ(InfoSettings.PositionX, place.left);
    EXPECT_EQ(InfoSettings.PositionY, place.top);
    ShowWindow(main.Window(), SW_RESTORE);
    Close(main);
}

TEST_F(PlayerBarPress, APressOnTheBarOrThePreviewClosesThePreferencePopups) {
    CKLV main;
    ASSERT_TRUE(Start(main));
    YUIComboBtnWnd& box = player->Visual().Prefer().FpsBox;
    const auto openPopup = [&box] {
        SendMessage(box.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
        SendMessage(box.GetSafeHwnd(), WM_LBUTTONUP, 0, 0);
        return box.popupOpen == 1;
    };
    // The separator does nothing else.
    ASSERT_TRUE(openPopup());
    Press(Button(UIMainFrame::SeparatorButton));
    EXPECT_EQ(box.popupOpen, 0);

    ASSERT_TRUE(openPopup());
    ASSERT_NE(RenderSurfaceWindow, nullptr);
    HWND preview = RenderSurfaceWindow->Window();
    SendMessage(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    SendMessage(preview, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    EXPECT_EQ(box.popupOpen, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    Close(main);
}

} // namespace
