// The dialog manager: controls placed from dialog units, the keyboard (Tab, groups and arrows, Enter,
// Escape), modal dialogs and data exchange with refused fields.
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "platform/base/arith.h"
#include "platform/win/dialog_data.h"
#include "platform/win/input.h"
#include "tests/platform/win/dialog_fixture.h"
#include "tests/platform/win/visual_fixture.h"

using namespace wintest;

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// WS_GROUP opens a group that runs until the next control with that style. Radios 102 to 104 form
// one because 103 and 104 lack it and the label after them has it; without it on the label the
// arrows would run on past "Three". The array order is the tab order.
const DialogItemTemplate kItems[] = {
    {WC_EDIT, "start", 100, kChild | WS_GROUP | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 80, 12},
    {WC_BUTTON, "Check", 101, kChild | WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX, 10, 30, 60, 10},
    {WC_BUTTON, "One", 102, kChild | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 10, 45, 40, 10},
    {WC_BUTTON, "Two", 103, kChild | BS_AUTORADIOBUTTON, 60, 45, 40, 10},
    {WC_BUTTON, "Three", 104, kChild | BS_AUTORADIOBUTTON, 110, 45, 40, 10},
    {WC_STATIC, "Label", -1, kChild | WS_GROUP, 10, 60, 40, 8},
    {WC_EDIT, "", 105, kChild | WS_TABSTOP | WS_BORDER | ES_NUMBER, 60, 60, 40, 12},
    {WC_BUTTON, "OK", IDOK, kChild | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 110, 50, 14},
    {WC_BUTTON, "Cancel", IDCANCEL, kChild | WS_TABSTOP, 70, 110, 50, 14},
};

// The caption matters beyond looks: a modal test below finds its dialog by the title "Test".
const DialogTemplate kDialog{
    .style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    .cx = 200,
    .cy = 130,
    .caption = "Test",
    .fontFace = "MS Sans Serif",
    .pointSize = 8,
    .items = kItems,
};

RECT ScreenRect(HWND hwnd) {
    RECT rc;
    GetWindowRect(hwnd, &rc);
    return rc;
}

struct Dialog : DialogTest {
    Dialog() : DialogTest(kDialog) {}
};

// No absolute position is assumed. The first control yields the origin of the client area, and the
// others must agree with it once their mapped units are subtracted.
TEST_F(Dialog, ControlsStandWhereTheirDialogUnitsMapWithTheTemplateFont) {
    EXPECT_EQ(Log().initCount, 1);
    // A dialog unit is a quarter of the base width and an eighth of the base height, so mapping 4
    // by 8 yields the base units in pixels. They come from the font's metrics, hence the ranges
    // below.
    RECT unit{0, 0, 4, 8};
    ASSERT_TRUE(MapDialogRect(dialog, &unit));
    EXPECT_GE(unit.right, 4); // one base unit across: an average letter of an 8-point face
    EXPECT_LE(unit.right, 10);
    EXPECT_GE(unit.bottom, 10);
    EXPECT_LE(unit.bottom, 18);

    const RECT frame = ScreenRect(dialog);
    std::optional<POINT> origin;
    for (const DialogItemTemplate& item : kItems) {
        // The label's -1 is the customary id for a control that is not looked up, so there is
        // nothing to ask Item() for.
        if (item.id == -1)
            continue;
        SCOPED_TRACE(item.id);
        RECT expected{item.x, item.y, item.x + item.cx, item.y + item.cy};
        MapDialogRect(dialog, &expected);
        const RECT actual = ScreenRect(Item(item.id));
        EXPECT_EQ(actual.right - actual.left, expected.right - expected.left);
        EXPECT_EQ(actual.bottom - actual.top, expected.bottom - expected.top);
        // Every control sits at its mapped place from one origin below the caption.
        const POINT at{actual.left - frame.left - expected.left, actual.top - frame.top - expected.top};
        if (!origin)
            origin = at;
        EXPECT_EQ(at.x, origin->x);
        EXPECT_EQ(at.y, origin->y);
    }
    EXPECT_GT(origin->y, 0) << "the caption strip stays free";
    RECT body{0, 0, kDialog.cx, kDialog.cy};
    MapDialogRect(dialog, &body);
    // The frame is wider than the mapped body by one border on each side, and the origin's x is
    // the width of the left one.
    EXPECT_EQ(frame.right - frame.left - body.right, 2 * origin->x);
}

// One continuous walk: each key starts from the focus and the checked radio that the key before it
// left, so the order of the steps matters.
TEST_F(Dialog, TabAndShiftTabFollowTheTabStopsAndArrowsMoveInsideARadioGroup) {
    SetFocus(Item(100));
    PressKey(dialog, VK_TAB);
    EXPECT_EQ(GetFocus(), Item(101));
    PressKey(dialog, VK_TAB);
    EXPECT_EQ(GetFocus(), Item(102)) << "no radio checked: the group's tab stop";
    PressKey(dialog, VK_RIGHT);
    EXPECT_EQ(GetFocus(), Item(103));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 103), BST_CHECKED) << "arrows check the radio they reach";
    // From 103, the first Down reaches 104 and the second goes round to 102.
    PressKey(dialog, VK_DOWN);
    PressKey(dialog, VK_DOWN);
    EXPECT_EQ(GetFocus(), Item(102)) << "the group wraps";
    EXPECT_EQ(IsDlgButtonChecked(dialog, 102), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 103), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 104), BST_UNCHECKED);
    // The wrap works backwards too: Up from the first radio reaches the last.
    PressKey(dialog, VK_UP);
    EXPECT_EQ(GetFocus(), Item(104));
    PressKey(dialog, VK_TAB);
    EXPECT_EQ(GetFocus(), Item(105)) << "the label takes no focus";
    PressShifted(dialog, VK_TAB);
    EXPECT_EQ(GetFocus(), Item(104)) << "tabbing back lands on the group's checked radio";
    // The three presses go from 104 to the number edit, then OK, then Cancel.
    PressKey(dialog, VK_TAB);
    PressKey(dialog, VK_TAB);
    PressKey(dialog, VK_TAB);
    EXPECT_EQ(GetFocus(), Item(IDCANCEL));
    PressKey(dialog, VK_TAB);
    EXPECT_EQ(GetFocus(), Item(100)) << "the order wraps";
    // Both start at 9, a value the text cannot yield, so a message that wrote nothing would fail
    // the checks.
    DWORD start = 9, end = 9;
    SendMessage(Item(100), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 5u) << "an edit reached by Tab has its text selected";

    EnableWindow(Item(101), FALSE);
    ShowWindow(Item(102), SW_HIDE);
    PressKey(dialog, VK_TAB);
    EXPECT_EQ(GetFocus(), Item(105))
        << "a disabled control and a group whose tab stop is hidden are passed over";

    // BN_CLICKED reached the dialog for each radio the arrows checked; the space bar toggles the check.
    int clicks = 0;
    // Four clicks are expected, one per arrow key: Right to 103, Down to 104, Down to 102, Up to
    // 104. Reaching a radio with Tab must not add one.
    for (const Command& c : Log().commands)
        clicks += c.code == BN_CLICKED && c.id >= 102 && c.id <= 104;
    EXPECT_EQ(clicks, 4);
    // A disabled window takes no keyboard input, so the check box is enabled again before it gets
    // the focus.
    EnableWindow(Item(101), TRUE);
    SetFocus(Item(101));
    PressKey(dialog, VK_SPACE);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 101), BST_CHECKED);
}

TEST_F(Dialog, ItemHelpersReadAndWriteTheControls) {
    // The value travels as unsigned, and the TRUE makes the helper write it with its sign.
    // ES_NUMBER filters typed characters, not text set by the program, so "-42" can stand in this
    // edit.
    EXPECT_TRUE(SetDlgItemInt(dialog, 105, static_cast<UINT>(-42), TRUE));
    BOOL ok = FALSE;
    EXPECT_EQ(static_cast<int>(GetDlgItemInt(dialog, 105, &ok, TRUE)), -42);
    EXPECT_TRUE(ok);
    GetDlgItemInt(dialog, 105, &ok, FALSE);
    EXPECT_FALSE(ok) << "unsigned refuses a minus sign";
    SetDlgItemText(dialog, 105, "12x");
    // Trailing letters fail the whole conversion instead of yielding 12.
    GetDlgItemInt(dialog, 105, &ok, TRUE);
    EXPECT_FALSE(ok);
    char text[16];
    // The returned length leaves out the terminator.
    EXPECT_EQ(GetDlgItemText(dialog, 100, text, sizeof text), 5u);
    EXPECT_STREQ(text, "start");
    // Checks the last argument and clears the rest of the range 102..104, so the second call has
    // to uncheck 103.
    CheckRadioButton(dialog, 102, 104, 103);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 103), BST_CHECKED);
    CheckRadioButton(dialog, 102, 104, 104);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 103), BST_UNCHECKED);
    EXPECT_EQ(GetDlgCtrlID(Item(104)), 104);
    // The default button is the one the template marks with BS_DEFPUSHBUTTON. The low word holds
    // its id; the high word carries a flag.
    EXPECT_EQ(LOWORD(SendMessage(dialog, DM_GETDEFID, 0, 0)), IDOK);
}

// Modal runs driven by a thread timer that presses keys while the dialog's loop runs.
struct ModalRun {
    std::function<void(int)> step;
    int tick = 0;
};
// The timer callback has no parameter for user data, so it finds the current run here. Null
// outside RunModal, which makes a late tick harmless to ignore.
ModalRun* gRun = nullptr;
// Steps count from 1, because the tick is raised before the call.
void RunStep(HWND, UINT, UINT_PTR, DWORD) {
    if (gRun && gRun->step)
        gRun->step(++gRun->tick);
}

// DialogBoxIndirectParam does not return until the dialog ends, so a test cannot press keys after
// calling it. The timer's ticks are dispatched by the dialog's own loop and call `step` from
// there. The step has to bring about the end of the dialog, or this call does not return.
INT_PTR RunModal(const DialogTemplate& t, HWND owner, std::function<void(int)> step) {
    ModalRun run{std::move(step)};
    // The steps answer the boxes the dialog raises.
    const plat::win::AnsweringBoxes answering;
    gRun = &run;
    // Without a window the system picks the timer's id, and KillTimer needs that returned id.
    const UINT_PTR timer = SetTimer(nullptr, 0, 5, RunStep);
    const INT_PTR result = DialogBoxIndirectParam(nullptr, &t, owner, RecordingProc, 0);
    KillTimer(nullptr, timer);
    // `run` is a local, so the pointer must not outlast this call.
    gRun = nullptr;
    return result;
}

// Ends with 10 or 20 rather than the button ids, so that the result proves this callback ended the
// dialog.
void EndOnOkCancel(HWND hwnd, int id, int) {
    if (id == IDOK || id == IDCANCEL)
        EndDialog(hwnd, id == IDOK ? 10 : 20);
}

TEST(ModalDialog, EnterTakesTheDefaultOrFocusedButtonAndEscapeCancels) {
    struct Case {
        std::vector<std::pair<UINT, bool>> keys; // key, with Shift
        INT_PTR expected;
    };
    const Case cases[] = {
        {{{VK_RETURN, false}}, 10},
        {{{VK_ESCAPE, false}}, 20},
        {{{VK_TAB, true}, {VK_RETURN, false}}, 20}, // Shift+Tab from the edit reaches Cancel
        {{{VK_TAB, true}, {VK_TAB, true}, {VK_RETURN, false}}, 10},
    };
    for (const Case& c : cases) {
        // These tests do not use the DialogTest fixture, so they clear the log themselves. The
        // callback is set afterwards, since the assignment would wipe it.
        Log() = DialogLog{};
        Log().onCommand = EndOnOkCancel;
        char activeClass[32] = "";
        // The class is read one tick before the keys, because the keys end the dialog and its
        // window is gone afterwards. The step does not pump: the dialog's own loop takes the keys
        // it queues.
        const INT_PTR result = RunModal(kDialog, nullptr, [&](int tick) {
            if (tick == 1)
                GetClassName(GetActiveWindow(), activeClass, sizeof activeClass);
            if (tick == 2) {
                for (auto [vk, shift] : c.keys) {
                    if (shift)
                        plat::win::InjectKey(VK_SHIFT, true);
                    plat::win::InjectKey(vk, true);
                    plat::win::InjectKey(vk, false);
                    if (shift)
                        plat::win::InjectKey(VK_SHIFT, false);
                }
            }
        });
        EXPECT_EQ(result, c.expected);
        EXPECT_STREQ(activeClass, kDialogClass);
    }

    // Closing the window is Cancel; an owner is disabled while the dialog runs, and the activation goes
    // straight back to it, never to another window on the way.
    Log() = DialogLog{};
    Log().onCommand = EndOnOkCancel;
    Recorder otherRec, ownerRec;
    HWND other = MakeWindow(&otherRec, WS_POPUP | WS_VISIBLE, nullptr, {400, 50, 500, 150});
    HWND owner = MakeWindow(&ownerRec, WS_POPUP | WS_VISIBLE, nullptr, {50, 50, 300, 300});
    // Creating the windows may already have activated this one; clearing the log leaves what
    // happens during the modal run.
    otherRec.log.clear();
    bool ownerDisabled = false;
    EXPECT_EQ(RunModal(kDialog, owner,
                       [&](int tick) {
                           if (tick == 2) {
                               ownerDisabled = !IsWindowEnabled(owner);
                               // Posted, not sent, so that the dialog's loop handles the close
                               // after this step has returned. The close arrives at the callback
                               // as IDCANCEL, which gives 20.
                               PostMessage(GetActiveWindow(), WM_CLOSE, 0, 0);
                           }
                       }),
              20);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    // Being deactivated is allowed here; any other WM_ACTIVATE would mean the activation passed
    // through this window.
    for (const Received& r : Only(otherRec, WM_ACTIVATE))
        EXPECT_EQ(LOWORD(r.wParam), WA_INACTIVE) << "the other window was activated";
    DestroyWindow(owner);
    DestroyWindow(other);
}

// The steps run by tick: 1 fills the fields, 2 types 121 and Enter, 4 answers the warning, 6 types
// 55 and Enter. Ticks 3 and 5 do nothing, which leaves the loops time to work through the keys.
TEST(ModalDialog, RefusedFieldWarnsTakesTheFocusAndKeepsTheDialogOpen) {
    Log() = DialogLog{};
    int volume = 7;
    float delay = 2.5f;
    Log().onCommand = [&](HWND hwnd, int id, int) {
        if (id == IDOK) {
            // The flag sets the direction: true reads the controls into the variables, false
            // writes the variables to the controls. The dialog ends just when no field was
            // refused.
            plat::win::DataExchange dx(hwnd, true);
            dx.Int(105, volume, 0, 100);
            dx.Float(100, delay);
            if (!dx.Failed())
                EndDialog(hwnd, IDOK);
        } else if (id == IDCANCEL) {
            EndDialog(hwnd, IDCANCEL);
        }
    };
    HWND boxSeen = nullptr;
    int focusAfterWarning = 0;
    int killFocus = 0;
    const INT_PTR result = RunModal(kDialog, nullptr, [&](int tick) {
        // The dialog is created inside RunModal, so the step looks it up by class and caption.
        HWND dlg = FindWindow(kDialogClass, "Test");
        switch (tick) {
        case 1: {
            plat::win::DataExchange load(dlg, false);
            load.Int(105, volume);
            load.Float(100, delay);
            SetFocus(GetDlgItem(dlg, 105));
            // Selects the loaded "7", so that the typed digits replace it instead of joining it.
            SendMessage(GetDlgItem(dlg, 105), EM_SETSEL, 0, -1);
            break;
        }
        case 2:
            // The key codes of digits equal their characters. Enter in the edit presses the
            // default button, OK, which starts the saving exchange.
            for (UINT vk : {UINT('1'), UINT('2'), UINT('1'), VK_RETURN}) {
                plat::win::InjectKey(vk, true);
                plat::win::InjectKey(vk, false);
            }
            break;
        case 4:
            // The warning box runs its own loop; this timer keeps ticking inside it.
            boxSeen = FindWindow(kMessageBoxClass, nullptr);
            plat::win::InjectKey(VK_RETURN, true);
            plat::win::InjectKey(VK_RETURN, false);
            break;
        case 6:
            // Noted before more keys are typed, so it shows where the focus came back to once the
            // warning closed.
            focusAfterWarning = GetDlgCtrlID(GetFocus());
            for (const Command& c : Log().commands)
                killFocus += c.id == 105 && c.code == EN_KILLFOCUS;
            for (UINT vk : {UINT('5'), UINT('5'), VK_RETURN}) {
                plat::win::InjectKey(vk, true);
                plat::win::InjectKey(vk, false);
            }
            break;
        default:
            break;
        }
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_NE(boxSeen, nullptr) << "121 is out of 0..100";
    EXPECT_EQ(focusAfterWarning, 105);
    EXPECT_GE(killFocus, 1) << "the warning box took the focus from the field";
    EXPECT_EQ(volume, 55) << "the refused field was selected, so typing replaced it";
    EXPECT_FLOAT_EQ(delay, 2.5f);
    int changes = 0;
    for (const Command& c : Log().commands)
        changes += c.id == 105 && c.code == EN_CHANGE;
    // Five digits are typed in all, 1, 2, 1 and 5, 5, with at least one change each.
    EXPECT_GE(changes, 5);
}

TEST(DataExchange, ChecksTextsAndNumbersInBothDirections) {
    Log() = DialogLog{};
    HWND dialog = CreateDialogIndirectParam(nullptr, &kDialog, nullptr, RecordingProc, 0);
    int checked = 1;
    std::string text = "abcdef";
    float number = 0.25f;
    {
        // A block per exchange ends the loading one before the controls are changed and read back.
        plat::win::DataExchange load(dialog, false);
        load.Check(101, checked);
        // The 4 becomes the edit's text limit, as the check below reads back.
        load.Text(100, text, 4);
    }
    EXPECT_EQ(IsDlgButtonChecked(dialog, 101), BST_CHECKED);
    EXPECT_EQ(SendDlgItemMessage(dialog, 100, EM_GETLIMITTEXT, 0, 0), 4);
    // Five characters go in despite the limit of 4, which holds for typing and not for text set by
    // the program. The exponent form must be understood: 1.5e1 is 15.
    SetDlgItemText(dialog, 100, "1.5e1");
    // The click toggles the loaded check mark, so saving turns `checked` from 1 to 0.
    SendDlgItemMessage(dialog, 101, BM_CLICK, 0, 0);
    {
        plat::win::DataExchange save(dialog, true);
        save.Check(101, checked);
        save.Float(100, number, 0.0f, 100.0f);
        EXPECT_FALSE(save.Failed());
    }
    EXPECT_EQ(checked, 0);
    EXPECT_FLOAT_EQ(number, 15.0f);
    DestroyWindow(dialog);
}

} // namespace
