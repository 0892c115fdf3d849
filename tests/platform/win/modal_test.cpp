// Message boxes and popup menus: modal loops that keep timers and posted messages running, driven
// from a timer through injected input.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>

#include "tests/platform/win/visual_fixture.h"
#include "tests/support/scoped_environment.h"

using namespace wintest;
using plat::win::InjectKey;
using plat::win::InjectMouseButton;
using plat::win::InjectMouseMove;
using plat::win::MouseButton;

namespace {

constexpr UINT kPosted = WM_USER + 50;

void Press(UINT vk) {
    InjectKey(vk, true);
    InjectKey(vk, false);
}

void ClickCentre(HWND hwnd) {
    RECT rc;
    GetWindowRect(hwnd, &rc);
    const int x = (rc.left + rc.right) / 2, y = (rc.top + rc.bottom) / 2;
    InjectMouseMove(x, y);
    InjectMouseButton(MouseButton::Left, true, x, y);
    InjectMouseButton(MouseButton::Left, false, x, y);
}

// An owner window whose timer runs `step` with the tick number while a modal loop runs.
struct Modal : ::testing::Test {
    Recorder ownerRec;
    HWND owner = nullptr;
    int ticks = 0;
    bool ownerDisabledSeen = false;
    std::function<void(int)> step;
    // The timers below answer the boxes.
    plat::win::AnsweringBoxes answering;
    void SetUp() override {
        owner = MakePopup(&ownerRec, {100, 100, 500, 400});
        ownerRec.handler = [this](HWND hwnd, UINT msg, WPARAM, LPARAM, bool*) -> LRESULT {
            if (msg == WM_TIMER) {
                ownerDisabledSeen = ownerDisabledSeen || !IsWindowEnabled(hwnd);
                if (step)
                    step(++ticks);
            }
            return 0;
        };
        SetTimer(owner, 1, 10, nullptr);
        Pump();
    }
    void TearDown() override { DestroyWindow(owner); }
};

TEST_F(Modal, MessageBoxKeepsTimersAndPostsRunningAndAnswersKeys) {
    struct Case {
        UINT type;
        UINT key;
        int expected;
    };
    const Case cases[] = {
        {MB_OK | MB_ICONERROR, VK_RETURN, IDOK},
        {MB_OK, VK_ESCAPE, IDOK},
        {MB_YESNO, 'N', IDNO},
        {MB_YESNO, VK_RETURN, IDYES},
        {MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
    };
    for (const Case& c : cases) {
        ticks = 0;
        step = [&](int tick) {
            if (tick == 2)
                Press(c.key);
        };
        ownerRec.log.clear();
        PostMessage(owner, kPosted, 0, 0);
        EXPECT_EQ(MessageBox(owner, "Could not open the file.", "Kalevo", c.type), c.expected);
        EXPECT_GE(ticks, 2);
        EXPECT_EQ(Only(ownerRec, kPosted).size(), 1u) << "posted messages are dispatched meanwhile";
        EXPECT_TRUE(ownerDisabledSeen);
        EXPECT_TRUE(IsWindowEnabled(owner)) << "the owner is enabled again";
        EXPECT_EQ(FindWindow(kMessageBoxClass, nullptr), nullptr);
    }
}

// A box given no owner belongs to the window that is active when it comes up (that window is disabled
// meanwhile, so its keys start nothing behind the box); with no window active (an error at start-up)
// it stands on its own above every window.
TEST_F(Modal, OwnerlessBoxBelongsToTheActiveWindowAndAnswersAClick) {
    for (const bool ownerShown : {true, false}) {
        SCOPED_TRACE(ownerShown);
        ShowWindow(owner, ownerShown ? SW_SHOW : SW_HIDE);
        ownerDisabledSeen = false;
        bool clicked = false;
        // The owner's timer stops with the owner hidden: a thread timer steps instead.
        static std::function<void()> click;
        click = [&] {
            HWND box = FindWindow(kMessageBoxClass, "Error");
            if (!box || clicked)
                return;
            clicked = true;
            EXPECT_EQ(GetWindow(box, GW_OWNER), ownerShown ? owner : nullptr);
            EXPECT_EQ((GetWindowLong(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, !ownerShown);
            EXPECT_EQ(IsWindowEnabled(owner), ownerShown ? FALSE : TRUE);
            EXPECT_EQ(GetActiveWindow(), box);
            ClickCentre(GetDlgItem(box, IDOK));
        };
        const UINT_PTR timer = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) { click(); });
        EXPECT_EQ(MessageBox(nullptr, "Environmental data cannot be loaded.", "Error", MB_ICONERROR), IDOK);
        KillTimer(nullptr, timer);
        EXPECT_TRUE(clicked);
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_EQ(GetActiveWindow(), ownerShown ? owner : nullptr);
    }
}

// A process run unattended, as every test is, does not wait on a box nobody answers: the box's text
// goes to standard error and the process ends at once with a status of its own. A test that answers
// boxes (the fixture above) keeps them waiting for its answer.
TEST(UnattendedBoxDeathTest, EndsTheProcessAtOnceWithTheBoxsText) {
    testsupport::ScopedEnvironment env;
    env.Set("KALEVO_UNATTENDED", "1");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // A box that waited would be ended here, with a status that fails the test.
            SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR, DWORD) { std::_Exit(0); });
            MessageBox(nullptr, "Environmental data cannot be loaded.", "Error", MB_ICONERROR);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(plat::win::kUnansweredBoxStatus),
        "kalevo: a message box that nobody answers: \\[Error\\] Environmental data cannot be loaded\\.");
}

// A box that waits for its answer (a user's) still lets TERM end the process, as a program that shows
// no box ends.
TEST(UnattendedBoxDeathTest, TermEndsAProcessWhoseBoxWaits) {
    testsupport::ScopedEnvironment env;
    env.Set("KALEVO_UNATTENDED", "0");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static int ticks = 0;
            // TERM once the box is up; a box that took no notice of it is ended a while later, with a
            // status that fails the test.
            SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {
                if (++ticks == 1) {
                    raise(SIGTERM);
                } else if (ticks > 100) {
                    std::_Exit(0);
                }
            });
            MessageBox(nullptr, "Could not open the file.", "Kalevo", MB_OK);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

struct Menu : Modal {
    HMENU menu = nullptr, sub = nullptr;
    void SetUp() override {
        Modal::SetUp();
        menu = CreatePopupMenu();
        sub = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, 40001, "Cut");
        AppendMenu(menu, MF_STRING | MF_GRAYED, 40002, "Paste");
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenu(menu, MF_STRING, 40003, "Delete");
        for (UINT ch = 0; ch < 3; ++ch)
            AppendMenu(sub, MF_STRING | MF_CHECKED, 40091 + ch, "Channel");
        AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "MIDI channel");
    }
    void TearDown() override {
        DestroyMenu(menu);
        Modal::TearDown();
    }
    std::vector<Received> Commands() { return Only(ownerRec, WM_COMMAND); }
};

TEST_F(Menu, ItemsChecksAndSubmenus) {
    EXPECT_EQ(GetMenuItemCount(menu), 5);
    EXPECT_EQ(GetMenuItemID(menu, 3), 40003u);
    EXPECT_EQ(GetSubMenu(menu, 4), sub);
    EXPECT_EQ(CheckMenuItem(menu, 40092, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED) << "found in the submenu";
    EXPECT_EQ(CheckMenuItem(menu, 40092, MF_BYCOMMAND | MF_UNCHECKED), MF_UNCHECKED);
    EXPECT_EQ(GetMenuState(sub, 40091, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(menu, 99999, MF_BYCOMMAND), 0xFFFFFFFFu);
    char text[16];
    EXPECT_EQ(GetMenuString(menu, 3, text, sizeof text, MF_BYPOSITION), 6);
    EXPECT_STREQ(text, "Delete");
}

TEST_F(Menu, KeysChooseAnItemAndTheOwnerGetsWmCommand) {
    step = [&](int tick) {
        if (tick == 2) {
            Press(VK_DOWN); // Cut
            Press(VK_DOWN); // Paste (greyed, can be highlighted)
            Press(VK_DOWN); // Delete (the separator is skipped)
            Press(VK_RETURN);
        }
    };
    EXPECT_TRUE(TrackPopupMenu(menu, TPM_RIGHTBUTTON, 150, 150, 0, owner, nullptr));
    EXPECT_FALSE(FindWindow("#32768", nullptr));
    auto inits = Only(ownerRec, WM_INITMENUPOPUP);
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_EQ(inits[0].wParam, reinterpret_cast<WPARAM>(menu));
    Pump();
    auto commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(LOWORD(commands[0].wParam), 40003);
}

TEST_F(Menu, MouseChoosesInASubmenuAndClickOutsideDismisses) {
    step = [&](int tick) {
        if (tick != 2)
            return;
        HWND level = FindWindow("#32768", nullptr);
        ASSERT_TRUE(level);
        RECT rc;
        GetWindowRect(level, &rc);
        EXPECT_EQ(rc.left, 150);
        EXPECT_EQ(rc.top, 150);
        // The last item opens the submenu; its second item is chosen with the right button.
        const int subY = rc.bottom - 12;
        InjectMouseMove(rc.left + 30, subY);
        InjectMouseMove(rc.right + 30, subY + 20);
        InjectMouseButton(MouseButton::Right, true, rc.right + 30, subY + 20);
        InjectMouseButton(MouseButton::Right, false, rc.right + 30, subY + 20);
    };
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD, 150, 150, 0, owner, nullptr), 40092);
    EXPECT_EQ(Only(ownerRec, WM_INITMENUPOPUP).size(), 2u);
    Pump();
    EXPECT_TRUE(Commands().empty()) << "TPM_RETURNCMD returns the choice instead";

    ownerRec.log.clear();
    ticks = 0;
    step = [&](int tick) {
        if (tick == 2) {
            InjectMouseButton(MouseButton::Left, true, 450, 350);
            InjectMouseButton(MouseButton::Left, false, 450, 350);
        }
    };
    EXPECT_EQ(TrackPopupMenu(menu, 0, 150, 150, 0, owner, nullptr), 0);
    Pump();
    EXPECT_TRUE(Commands().empty());
    EXPECT_TRUE(Only(ownerRec, WM_LBUTTONDOWN).empty()) << "the dismissing click is used up";
}

TEST_F(Menu, MenuIsDrawnWithChecksAndHighlight) {
    COLORREF hotPixel = 0, plainPixel = 0;
    step = [&](int tick) {
        HWND level = FindWindow("#32768", nullptr);
        if (tick == 2) {
            Press(VK_DOWN);
        } else if (tick == 4) {
            Pump();
            hotPixel = plat::win::GetComposedPixel(level, 60, 2 + 10);
            plainPixel = plat::win::GetComposedPixel(level, 60, 2 + 20 * 3 + 7 + 2);
            Press(VK_ESCAPE);
        }
    };
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 0);
    EXPECT_EQ(hotPixel, RGB(0, 90, 200));
    EXPECT_EQ(plainPixel, RGB(250, 250, 250));
}

} // namespace
