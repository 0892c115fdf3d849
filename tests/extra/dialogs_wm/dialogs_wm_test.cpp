// The player's modal dialogs on a real X server with a real window manager (Xvfb and openbox), driven
// by real X input (XTest) as a user drives them: each dialog takes the keyboard focus from the window
// it belongs to, keeps it while the user types, clicks and even clicks that window or asks the window
// manager for it, answers its buttons, and none of the keys reaches the window behind it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/dialogs/ycolor_dialog.h"
#include "core/dialogs/yfile_dialog.h"
#include "panels/player/add_preset_wnd.h"
#include "platform/win/common_dialogs.h"
#include "platform/win/focus.h"
#include "platform/win/message_box.h"
#include "platform/win/present.h"
#include "platform/win/resource.h"
#include "platform/win/test_hooks.h"
#include "platform/win/window_pos.h"
#include "platform/win/window_tree.h"
#include "platform/win/windows.h"
#include "resources/player/player_resources.h"
#include "shell/environment_dialog.h"
#include "tests/extra/dialogs_wm/modal_driver.h"
#include "tests/extra/dialogs_wm/stall_watch.h"
#include "tests/extra/dialogs_wm/x_desktop.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace wmtest;

constexpr const char* kOwnerClass = "KalevoWmOwner";

// What reached the window that stands for the player's window while a dialog ran over it.
struct OwnerLog {
    int keys = 0;
    int activations = 0;
};
OwnerLog g_owner;

LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // What the player's shortcuts act on; the release of a key that closed a dialog comes after it.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_SYSCHAR:
        ++g_owner.keys;
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
            ++g_owner.activations;
        return 0;
    case WM_CLOSE:
        return 0; // only the test ends it
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

XId XOf(HWND top) {
    return top ? XWindowOf(plat::win::GetSdlWindow(top)) : 0;
}

// The window the user types into: the layer's active window, when the X keyboard focus is on it too.
HWND Focused() {
    HWND active = GetActiveWindow();
    return active && KeyboardFocus() == XOf(active) ? active : nullptr;
}

std::string ClassOf(HWND hwnd) {
    char name[64] = {};
    GetClassName(hwnd, name, sizeof name);
    return name;
}

std::string TextOf(HWND hwnd) {
    char text[512] = {};
    GetWindowText(hwnd, text, sizeof text);
    return text;
}

HWND Descendant(HWND root, int id) {
    struct Search {
        int id;
        HWND found;
    } search{id, nullptr};
    EnumChildWindows(
        root,
        [](HWND w, LPARAM p) {
            auto* s = reinterpret_cast<Search*>(p);
            if (GetDlgCtrlID(w) == s->id && !s->found)
                s->found = w;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A click in the middle of a control, where the window manager really put its window.
void ClickControl(HWND control) {
    ASSERT_TRUE(control);
    HWND top = GetAncestor(control, GA_ROOT);
    RECT c, t;
    GetWindowRect(control, &c);
    GetWindowRect(top, &t);
    int x = 0, y = 0;
    ASSERT_TRUE(ScreenOrigin(XOf(top), &x, &y));
    Click(x + (c.left + c.right) / 2 - t.left, y + (c.top + c.bottom) / 2 - t.top);
}

// Empties the focused field of a few characters with the keys a user takes.
void ClearField() {
    PressKey("End");
    for (int i = 0; i < 4; ++i)
        PressKey("BackSpace");
}

class ModalDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(StartDesktop(&why)) << why;
        Doing("the player's window shows and takes the focus");
        plat::win::InstallResources(&res::PlayerResources());
        WNDCLASS wc{};
        if (!GetClassInfo(nullptr, kOwnerClass, &wc)) {
            wc.lpfnWndProc = OwnerProc;
            wc.lpszClassName = kOwnerClass;
            RegisterClass(&wc);
        }
        owner_ = CreateWindowEx(0, kOwnerClass, "Kalevo", WS_POPUP, 20, 20, 960, 700, nullptr, nullptr,
                                nullptr, nullptr);
        ASSERT_TRUE(owner_);
        ShowWindow(owner_, SW_SHOW);
        SetForegroundWindow(owner_);
        ASSERT_TRUE(WaitUntil([&] { return Focused() == owner_; }))
            << "the player's window never had the focus";
        ASSERT_FALSE(folder_.empty());
        g_owner = OwnerLog{};
    }

    void TearDown() override {
        if (owner_)
            DestroyWindow(owner_);
        plat::win::PumpPending();
        Idle();
    }

    std::string In(const std::string& name) const { return temp_.File(name); }

    void Touch(const std::string& name) const { std::ofstream(In(name)) << "x"; }

    // Every tick while a dialog runs: neither the layer nor the X server may hand the keyboard to
    // the player's window, and that window stays disabled.
    void Watch() {
        if (GetActiveWindow() == owner_)
            Violation("the player's window was active");
        if (KeyboardFocus() == XOf(owner_))
            Violation("the X keyboard focus was on the player's window");
        if (IsWindowEnabled(owner_))
            Violation("the player's window was enabled");
    }

    void Violation(const std::string& what) {
        if (violations_.size() < 5)
            violations_.push_back(what);
    }

    // The dialog that has just come up over the player's window: it has the focus, it is disabled
    // behind it and the window manager knows it as that window's modal dialog.
    bool DialogUp(HWND* dialog, const char* cls) {
        HWND d = Focused();
        if (!d || d == owner_ || ClassOf(d) != cls)
            return false;
        *dialog = d;
        return true;
    }

    void ExpectModalTo(HWND dialog, HWND below) {
        EXPECT_FALSE(IsWindowEnabled(below));
        EXPECT_EQ(TransientFor(XOf(dialog)), XOf(below)) << "the window manager keeps it above its owner";
        EXPECT_TRUE(IsModal(XOf(dialog)));
    }

    // The user clicks the player's window and asks the window manager for it: the dialog keeps
    // the keyboard.
    std::vector<Step> TryThePlayerWindow(HWND* dialog) {
        return {
            {"a click on the player's window", nullptr,
             [this] {
                 int x = 0, y = 0;
                 ASSERT_TRUE(ScreenOrigin(XOf(owner_), &x, &y));
                 Click(x + 12, y + 680);
             }},
            {"the dialog has the focus after the click", [dialog] { return Focused() == *dialog; },
             [this] { RequestActivation(XOf(owner_)); }},
            {"the dialog has the focus after the activation request",
             [dialog] { return Focused() == *dialog; }, nullptr},
        };
    }

    // Runs the dialog that `run` opens through the user's steps. A step that waits in vain, or a
    // dialog that does not end after them, fails the test with its name (`failure` when a test asks
    // for it); either way the player's window has the focus again and got no key.
    template <typename Run>
    auto Drive(std::vector<Step> steps, Run run, const std::string& failure = "") {
        violations_.clear();
        watching_ = false;
        ModalDriver driver(std::move(steps), [this] {
            if (watching_)
                Watch();
        });
        auto result = run();
        driver.Stop();
        EXPECT_EQ(driver.Failure(), failure);
        watching_ = false;
        for (const std::string& v : violations_)
            ADD_FAILURE() << v;
        EXPECT_EQ(g_owner.keys, 0) << "keys reached the player's window";
        EXPECT_TRUE(IsWindowEnabled(owner_));
        Doing("the focus goes back to the player's window");
        EXPECT_TRUE(WaitUntil([&] { return Focused() == owner_; }))
            << "the focus went back to the player's window";
        return result;
    }

    // The first sight of a dialog of class `cls` (modal to `below` when one is given): from then on
    // the watch looks at every tick, and the user makes the first move, `act`.
    Step Appears(const char* what, HWND* dialog, const char* cls, HWND below, std::function<void()> act) {
        return {what, [this, dialog, cls] { return DialogUp(dialog, cls); },
                [this, dialog, below, act = std::move(act)] {
                    watching_ = true;
                    if (below)
                        ExpectModalTo(*dialog, below);
                    act();
                }};
    }

    // The file name field of the dialog shows `typed`; then `act`.
    static Step NameShows(HWND* dialog, std::string typed, std::function<void()> act) {
        return {
            "the name shows what was typed",
            [dialog, typed = std::move(typed)] { return TextOf(GetDlgItem(*dialog, kFileNameId)) == typed; },
            std::move(act)};
    }

    // The preset list's save dialog with the add-preset panel, starting in the test's folder.
    std::unique_ptr<CAddPresetDialog> PresetSaveDialog() const {
        AddPresetDialogSetup setup;
        setup.filter = "KLV 2.0 Preset File (*.KLV)|*.klv|";
        setup.defaultExtension = "KLV";
        setup.initialFolder = folder_;
        return MakeAddPresetWnd(setup);
    }

    HWND owner_ = nullptr;
    testsupport::TempFolder temp_;
    const std::string folder_ = temp_.Path().string();
    std::vector<std::string> violations_;
    bool watching_ = false;
};

TEST_F(ModalDialogs, OpenDialogTakesATypedNameAndItsOpenButton) {
    Touch("song.wav");
    Touch("other.wav");
    YFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       "Wave (*.wav)|*.wav|All Files (*.*)|*.*|", nullptr);
    dialog.m_ofn.lpstrInitialDir = folder_.c_str();
    HWND d = nullptr;
    const int result = Drive(
        {
            Appears("the open dialog has the focus", &d, kDialogClass, owner_, [] { TypeText("song.wav"); }),
            NameShows(&d, "song.wav", [&] { ClickControl(GetDlgItem(d, IDOK)); }),
        },
        [&] { return dialog.DoModal(); });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.GetPathName(), In("song.wav"));
}

TEST_F(ModalDialogs, SaveDialogAsksBeforeReplacingAFile) {
    Touch("list.m3u");
    YFileDialog dialog(FALSE, "m3u", nullptr, OFN_OVERWRITEPROMPT, "PlayList File (*.M3U)|*.M3U|", nullptr);
    dialog.m_ofn.lpstrInitialDir = folder_.c_str();
    HWND d = nullptr, box = nullptr;
    const int result = Drive(
        {
            Appears("the save dialog has the focus", &d, kDialogClass, owner_, [] { TypeText("list"); }),
            NameShows(&d, "list", [] { PressKey("Return"); }),
            Appears("the question has the focus", &box, kMessageBoxClass, d, [] { PressKey("n"); }),
            {"the save dialog has the focus again", [&] { return Focused() == d; },
             [&] { ClickControl(GetDlgItem(d, IDOK)); }},
            {"the question has the focus again", [&] { return DialogUp(&box, kMessageBoxClass); },
             [&] { PressKey("y"); }},
        },
        [&] { return dialog.DoModal(); });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.GetPathName(), In("list.m3u"));
}

// The preset list's "Save As (Add Preset)": the save dialog with the add-preset panel (template 123),
// made without a parent as the preset list makes it.
TEST_F(ModalDialogs, SaveAsPresetDialogKeepsTheKeyboardFromThePlayer) {
    std::unique_ptr<CAddPresetDialog> dialog = PresetSaveDialog();
    HWND d = nullptr;
    std::vector<Step> steps = {
        Appears("the save dialog has the focus", &d, kDialogClass, owner_, [] { TypeText("calm"); }),
        NameShows(&d, "calm", nullptr),
    };
    for (Step& s : TryThePlayerWindow(&d))
        steps.push_back(std::move(s));
    // Letters that are the player's shortcuts (repeat, stop) go on into the name.
    steps.push_back({"", nullptr, [&] { TypeText("rs"); }});
    steps.push_back(NameShows(&d, "calmrs", [&] { ClickControl(Descendant(d, 1001)); }));
    steps.push_back({"the description has the focus", [&] { return GetFocus() == Descendant(d, 1001); },
                     [&] { TypeText("slow waves"); }});
    steps.push_back({"the description shows what was typed",
                     [&] { return TextOf(Descendant(d, 1001)) == "slow waves"; },
                     [&] { ClickControl(Descendant(d, 1013)); }});
    steps.push_back({"the microphone is chosen",
                     [&] { return SendMessage(Descendant(d, 1013), BM_GETCHECK, 0, 0) == BST_CHECKED; },
                     [&] { ClickControl(GetDlgItem(d, IDOK)); }});
    const bool chosen = Drive(std::move(steps), [&] { return dialog->DoModal(); });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(dialog->PathName(), In("calmrs.KLV"));
    EXPECT_EQ(dialog->Description, "slow waves");
    EXPECT_EQ(dialog->AutoInput, 3);
}

TEST_F(ModalDialogs, CancelEndsTheSaveAsPresetDialog) {
    std::unique_ptr<CAddPresetDialog> dialog = PresetSaveDialog();
    HWND d = nullptr;
    const bool chosen = Drive(
        {
            Appears("the save dialog has the focus", &d, kDialogClass, nullptr, [] { TypeText("gone"); }),
            NameShows(&d, "gone", [&] { ClickControl(GetDlgItem(d, IDCANCEL)); }),
        },
        [&] { return dialog->DoModal(); });
    EXPECT_FALSE(chosen);
    EXPECT_FALSE(fs::exists(In("gone.KLV")));
}

// The Environment dialog refuses a number out of range with a message box over it, then takes the
// corrected one.
TEST_F(ModalDialogs, EnvironmentDialogTakesCorrectedNumber) {
    constexpr int kVolumeCheck = 1061, kVolumeEdit = 1038;
    OptionsMapType map;
    HWND d = nullptr, box = nullptr;
    const INT_PTR result = Drive(
        {
            Appears("the Environment dialog has the focus", &d, kDialogClass, owner_,
                    [&] { ClickControl(GetDlgItem(d, kVolumeCheck)); }),
            {"the volume is ticked", [&] { return IsDlgButtonChecked(d, kVolumeCheck) == BST_CHECKED; },
             [&] { ClickControl(GetDlgItem(d, kVolumeEdit)); }},
            {"the volume field has the focus", [&] { return GetFocus() == GetDlgItem(d, kVolumeEdit); },
             [&] {
                 ClearField();
                 TypeText("250");
             }},
            {"the field shows what was typed", [&] { return TextOf(GetDlgItem(d, kVolumeEdit)) == "250"; },
             [&] { ClickControl(GetDlgItem(d, IDOK)); }},
            Appears("the refusal has the focus", &box, kMessageBoxClass, d, [] { PressKey("Return"); }),
            {"the volume field has the focus again",
             [&] { return Focused() == d && GetFocus() == GetDlgItem(d, kVolumeEdit); },
             [&] {
                 ClearField();
                 TypeText("70");
             }},
            {"the field shows the correction", [&] { return TextOf(GetDlgItem(d, kVolumeEdit)) == "70"; },
             [&] { ClickControl(GetDlgItem(d, IDOK)); }},
        },
        [&] { return RunEnvironmentDialog(owner_, map, ""); });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(map["VOLUME"], "70");
}

TEST_F(ModalDialogs, ColourDialogTakesTypedValues) {
    YColorDialog dialog(RGB(0, 0, 0), CC_FULLOPEN, nullptr);
    HWND d = nullptr;
    const auto fields = [&] {
        return TextOf(GetDlgItem(d, kColorRedId)) + "," + TextOf(GetDlgItem(d, kColorGreenId)) + "," +
               TextOf(GetDlgItem(d, kColorBlueId));
    };
    const int result = Drive(
        {
            Appears("the colour dialog has the focus", &d, kDialogClass, owner_,
                    [&] { ClickControl(GetDlgItem(d, kColorRedId)); }),
            {"the red field has the focus", [&] { return GetFocus() == GetDlgItem(d, kColorRedId); },
             [&] {
                 ClearField();
                 TypeText("200");
                 // Tab selects the next field's text: typing replaces it.
                 PressKey("Tab");
                 TypeText("100");
                 PressKey("Tab");
                 TypeText("50");
             }},
            {"the fields show what was typed", [&] { return fields() == "200,100,50"; },
             [&] { ClickControl(GetDlgItem(d, IDOK)); }},
        },
        [&] { return dialog.DoModal(); });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.GetColor(), RGB(200, 100, 50));
}

// The player's message boxes are shown without an owner while its window is active: they are modal
// to it all the same.
TEST_F(ModalDialogs, MessageBoxAnswersItsKeysAndButtons) {
    HWND box = nullptr;
    std::vector<Step> steps = {
        Appears("the box has the focus", &box, kMessageBoxClass, owner_, [] {}),
    };
    for (Step& s : TryThePlayerWindow(&box))
        steps.push_back(std::move(s));
    steps.push_back({"", nullptr, [&] { PressKey("n"); }});
    EXPECT_EQ(Drive(std::move(steps), [] { return MessageBox(nullptr, "Replace it?", "Kalevo", MB_YESNO); }),
              IDNO);

    const int clicked = Drive(
        {
            Appears("the box has the focus", &box, kMessageBoxClass, nullptr,
                    [&] { ClickControl(GetDlgItem(box, IDOK)); }),
        },
        [&] { return MessageBox(owner_, "Fail to save preset.", "Kalevo", MB_OK | MB_ICONEXCLAMATION); });
    EXPECT_EQ(clicked, IDOK);
}

// The tests' own safety net, on the player's dialogs: a step that waits in vain ends every dialog the
// test opened, the question over the save dialog too (a Yes/No box answers no close request), and so
// does a dialog that does not end after the last step; the test learns the step's name.
TEST_F(ModalDialogs, AStepInVainEndsEveryDialogWithTheStepsName) {
    constexpr DWORD kShortMs = 300;
    Touch("list.m3u");
    YFileDialog save(FALSE, "m3u", nullptr, OFN_OVERWRITEPROMPT, "PlayList File (*.M3U)|*.M3U|", nullptr);
    save.m_ofn.lpstrInitialDir = folder_.c_str();
    HWND d = nullptr, box = nullptr;
    EXPECT_EQ(
        Drive(
            {
                Appears("the save dialog has the focus", &d, kDialogClass, owner_, [] { TypeText("list"); }),
                NameShows(&d, "list", [] { PressKey("Return"); }),
                Appears("the question has the focus", &box, kMessageBoxClass, d, [] {}),
                {"an answer that never comes", [] { return false; }, nullptr, kShortMs},
            },
            [&] { return save.DoModal(); }, "waited in vain: an answer that never comes"),
        IDCANCEL);

    YFileDialog open(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "All Files (*.*)|*.*|", nullptr);
    open.m_ofn.lpstrInitialDir = folder_.c_str();
    EXPECT_EQ(Drive(
                  {
                      Appears("the open dialog has the focus", &d, kDialogClass, owner_, [] {}),
                      {"nothing more", nullptr, nullptr, kShortMs},
                  },
                  [&] { return open.DoModal(); }, "the dialog did not end after the last step: nothing more"),
              IDCANCEL);
}

} // namespace
