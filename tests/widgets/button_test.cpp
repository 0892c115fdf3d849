// Buttons, pictures and the grouping window: states, frames, presses and the group's highlight.
#include <algorithm>

#include "tests/widgets/widget_fixture.h"
#include "widgets/button_wnd.h"
#include "widgets/pic_wnd.h"
#include "widgets/region_wnd.h"

using namespace wtest;

namespace {

constexpr int kW = 20, kH = 10;
// Every look has its own colour, so one pixel of the face tells which block of the sheet was
// drawn.
constexpr COLORREF kN0 = RGB(200, 0, 0), kN1 = RGB(0, 200, 0), kN2 = RGB(200, 200, 0),
                   kHover = RGB(0, 200, 200), kOff = RGB(90, 90, 90);

struct Buttons : WidgetTest {
    // The button keeps a plain pointer to this sheet. Members are destroyed in reverse order, so
    // the sheet must stay declared before the button to outlive it.
    std::unique_ptr<YImage> sheet = MakeSheet({kN0, kN1, kN2, kHover, kOff}, kW, kH);
    YUIBtnWnd button;

    // Fills the three states from the sheet's five blocks: normal frames take blocks 0 upwards,
    // each hover frame takes block 3, and the disabled look takes block 4. More than three normal
    // frames would run into the hover block.
    void MakeButton(int normalFrames, int hoverFrames) {
        ASSERT_TRUE(button.Create("B", WS_CHILD | WS_VISIBLE, 10, 10, 10 + kW, 10 + kH, panel.m_hWnd, 0));
        button.sheet = sheet.get();
        for (int i = 0; i < normalFrames; ++i) {
            const RECT r = Block(i, kW, kH);
            // A last argument of -1 appends a frame, while an index replaces an existing one.
            button.AddStateRect(0, r.left, r.top, r.right, r.bottom, -1);
        }
        for (int i = 0; i < hoverFrames; ++i) {
            const RECT r = Block(3, kW, kH);
            button.AddStateRect(1, r.left, r.top, r.right, r.bottom, -1);
        }
        const RECT off = Block(4, kW, kH);
        button.AddStateRect(2, off.left, off.top, off.right, off.bottom, -1);
        // Forced, because the button is already in state 0 and an unforced call would not repaint
        // it with the frames just added.
        button.SetState(0, 0, TRUE);
        button.SetEventHandler(&RecordEvent);
        Pump();
    }
    COLORREF Face() { return Composed(button.m_hWnd, 5, 5); }
};

TEST_F(Buttons, SetStateRepaintsOnlyOnChangeUnlessForced) {
    MakeButton(1, 1);
    EXPECT_EQ(Face(), kN0);
    EXPECT_EQ(button.SetState(1, 0, FALSE), 1);
    // The same state and frame again give 0, while the forced call that follows gives 1 without
    // any change.
    EXPECT_EQ(button.SetState(1, 0, FALSE), 0);
    EXPECT_EQ(button.SetState(1, 0, TRUE), 1);
    Pump();
    EXPECT_EQ(Face(), kHover);
    // The states are 0 normal, 1 hover and 2 disabled; a fourth is refused.
    EXPECT_EQ(button.AddStateRect(3, 0, 0, 1, 1, -1), 0);
    EXPECT_EQ(button.AddStateRect(0, 0, 0, 1, 1, 5), 0) << "replacing a frame that does not exist";
}

TEST_F(Buttons, CyclingButtonShowsFramesInTurnAndReportsEachPressAfterTheChange) {
    MakeButton(3, 1); // fewer hover frames than normal frames
    // The button starts on frame 0, so the first press shows frame 1, the second frame 2, the
    // third wraps to frame 0 and the fourth shows frame 1 again.
    const COLORREF expected[] = {kN1, kN2, kN0, kN1};
    for (COLORREF colour : expected) {
        button.cycleOnClick = 1;
        Press(button.m_hWnd, 5, 5);
        EXPECT_EQ(Tags().back(), YUIN_BTN_DOWN);
        Release(button.m_hWnd, 5, 5);
        MoveTo(panel.m_hWnd, 300, 200); // off the button: the normal look of the frame
        EXPECT_EQ(Face(), colour);
    }
    // Hovering frame 1 has no hover frame of its own: the normal frame stands in, nothing is read
    // out of bounds.
    MoveTo(button.m_hWnd, 5, 5);
    // The state does become hover, and only the picture falls back. Frame 1 is current after four
    // presses, but the hover state holds frame 0 alone.
    EXPECT_EQ(button.state, 1);
    EXPECT_EQ(Face(), kN1);
}

TEST_F(Buttons, PressAndReleaseEventsByClickability) {
    struct Case {
        int clickable;
        int releaseX; // client x of the release; outside the button when past its width
        std::vector<YUIEventTag> tags;
    };
    const Case cases[] = {
        {1, 5, {YUIN_BTN_DOWN, YUIN_BTN_UP}},
        {1, 200, {YUIN_BTN_DOWN, YUIN_BTN_UP}}, // released outside: still reported
        {0, 5, {}},
    };
    MakeButton(1, 1);
    for (const Case& c : cases) {
        // Cleared for each case, so the tags compared belong to one press and release.
        Events().clear();
        button.clickable = c.clickable;
        Press(button.m_hWnd, 5, 5);
        Release(button.m_hWnd, c.releaseX, 5);
        // Tags() leaves the base's mouse events out, which is why the unclickable case can expect
        // an empty list here while the search through Tags(true) still finds the button press.
        EXPECT_EQ(Tags(), c.tags);
        const std::vector<YUIEventTag> all = Tags(true);
        EXPECT_NE(std::find(all.begin(), all.end(), YUIN_LBUTTONDOWN), all.end())
            << "the base always reports";
        // Moving away takes the button out of its hover state, so each case starts alike.
        MoveTo(panel.m_hWnd, 300, 200);
    }
    ASSERT_FALSE(Events().empty());
}

TEST_F(Buttons, DisabledLookIgnoresHoverUntilEnabled) {
    MakeButton(1, 1);
    MoveTo(button.m_hWnd, 5, 5);
    EXPECT_EQ(Face(), kHover);
    button.EnableWnd(FALSE);
    Pump();
    EXPECT_EQ(Face(), kOff);
    // A new position inside the button makes a real mouse move, which would bring the hover look
    // back if the disabled state did not hold it off.
    MoveTo(button.m_hWnd, 6, 6);
    EXPECT_EQ(Face(), kOff);
    button.EnableWnd(TRUE);
    MoveTo(panel.m_hWnd, 300, 200);
    EXPECT_EQ(Face(), kN0);
    // externalHighlight is not set on this button, so a highlight asked for from outside is not
    // taken. The group test sets the flag and sees the opposite.
    button.SetHighlight(TRUE);
    EXPECT_EQ(button.state, 0) << "no external highlight";
}

TEST_F(Buttons, CoveredPartOfAButtonTakesNoHover) {
    MakeButton(1, 1);
    YUIWnd popup;
    ASSERT_TRUE(popup.Create("Popup", WS_POPUP | WS_VISIBLE, 110 + 10, 110, 200, 200, panel.m_hWnd, 0));
    Pump();
    EXPECT_EQ(GetWindowLongPtr(popup.m_hWnd, GWL_STYLE) & WS_POPUP, WS_POPUP);
    // Screen (120, 110) and beyond lies under the popup; the button spans screen x 110 .. 130.
    SendMessage(button.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(15, 5));
    EXPECT_NE(button.state, 1);
    SendMessage(button.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(3, 5));
    EXPECT_EQ(button.state, 1);
}

// What a minimise button does when pressed: the window goes to the task bar under the pointer, so the
// release of that press reaches the desktop, never the button.
struct Minimiser {
    // The event handler is a plain function with no room for an object of its own, so what it
    // needs is kept in static members. The test must set them before each press.
    static inline HWND window = nullptr;
    static inline bool letsGo = false; // lets the mouse go first, as the player bar's buttons do
    static inline int minimised = 0;
    static int OnEvent(YUIEventRecord* record, YUIEventTag tag) {
        if (tag == YUIN_BTN_DOWN) {
            HWND self = static_cast<YUIWnd*>(record->sender)->m_hWnd;
            // Only a capture the button still holds is released, so the handler never takes the
            // mouse from another window.
            if (letsGo && GetCapture() == self) {
                ReleaseCapture();
            }
            ++minimised;
            ShowWindow(window, SW_MINIMIZE);
        }
        return 1;
    }
};

TEST_F(Buttons, PressThatMinimisedTheWindowLeavesNoPressBehindOnceRestored) {
    MakeButton(1, 1);
    button.SetEventHandler(&Minimiser::OnEvent);
    Minimiser::window = panel.m_hWnd;
    for (bool letsGo : {true, false}) {
        SCOPED_TRACE(letsGo ? "the press lets the mouse go" : "the button still holds the mouse");
        Minimiser::letsGo = letsGo;
        Minimiser::minimised = 0;
        MoveTo(button.m_hWnd, 5, 5);
        Press(button.m_hWnd, 5, 5);
        // Checked with ASSERT because the rest of the pass means nothing unless the press really
        // minimised the window.
        ASSERT_TRUE(IsIconic(panel.m_hWnd));
        EXPECT_NE(GetCapture(), button.m_hWnd) << "a minimised window holds no capture";
        ShowWindow(panel.m_hWnd, SW_RESTORE);
        Pump();
        // The pointer still rests on the button; the user moves off it and clicks the panel.
        MoveTo(button.m_hWnd, 5, 5);
        MoveTo(panel.m_hWnd, 300, 200);
        // If the button still thought it was pressed or held the mouse, this click could reach it
        // and run the handler again; the count of 1 shows that it did not.
        Click(panel.m_hWnd, 300, 200);
        EXPECT_FALSE(IsIconic(panel.m_hWnd));
        EXPECT_EQ(Minimiser::minimised, 1);
        EXPECT_NE(GetCapture(), button.m_hWnd);
        // The second pass needs a shown window, even if an expectation above has just failed.
        ShowWindow(panel.m_hWnd, SW_RESTORE);
        Pump();
    }
}

struct Group : WidgetTest {};

TEST_F(Group, HoverHighlightsEverySkinnedChildAndEnablingReachesThemOnce) {
    std::unique_ptr<YImage> sheet = MakeSheet({kN0, kHover, kOff}, kW, kH);
    YUIRegionWnd group;
    ASSERT_TRUE(group.Create("Shape_Rgn", WS_CHILD | WS_VISIBLE, 0, 0, 200, 50, panel.m_hWnd, 0));
    YUIPicWnd caption;
    ASSERT_TRUE(caption.Create("Caption", WS_CHILD | WS_VISIBLE, 0, 0, kW, kH, group.m_hWnd, 0));
    caption.sheet = sheet.get();
    caption.SetStateRect(0, 0, 0, kW, kH);
    // Block 1 is the lit look for both the picture and the button, so both turn the same colour
    // when the group lights up.
    const RECT lit = Block(1, kW, kH);
    caption.SetStateRect(1, lit.left, lit.top, lit.right, lit.bottom);
    YUIBtnWnd button;
    ASSERT_TRUE(button.Create("Btn", WS_CHILD | WS_VISIBLE, 50, 0, 50 + kW, kH, group.m_hWnd, 0));
    button.sheet = sheet.get();
    button.AddStateRect(0, 0, 0, kW, kH, -1);
    button.AddStateRect(1, lit.left, lit.top, lit.right, lit.bottom, -1);
    button.AddStateRect(2, 2 * kW, 0, 3 * kW, kH, -1);
    // Lets the group set the highlight from outside; without it SetHighlight leaves the state at
    // 0.
    button.externalHighlight = 1;
    button.SetState(0, 0, TRUE);
    YUIWnd plain; // not a toolkit control of the group: left alone
    ASSERT_TRUE(plain.Create("Plain", WS_CHILD | WS_VISIBLE, 100, 0, 120, 10, group.m_hWnd, 0));
    // Clearing the user data removes the skin marker, so the group no longer takes this child for
    // one of its own even though it is a YUIWnd.
    SetWindowLongPtr(plain.m_hWnd, GWL_USERDATA, 0);

    // A forced call reports 1 although the state stays 0. Without force only a real change gives
    // 1, which the next two calls show.
    EXPECT_EQ(caption.SetState(0, TRUE), 1);
    EXPECT_EQ(caption.SetState(1, FALSE), 1);
    EXPECT_EQ(caption.SetState(1, FALSE), 0);
    caption.SetState(0, TRUE);

    MoveTo(button.m_hWnd, 5, 5);
    // The pointer is on the button, not on the caption, so the caption can only have changed
    // through the group.
    EXPECT_EQ(caption.state, 1);
    EXPECT_EQ(button.state, 1);
    EXPECT_EQ(Composed(caption.m_hWnd, 3, 3), kHover);
    MoveTo(panel.m_hWnd, 300, 200);
    EXPECT_EQ(caption.state, 0);
    EXPECT_EQ(button.state, 0);

    group.groupHighlight = 0;
    MoveTo(button.m_hWnd, 5, 5);
    EXPECT_EQ(caption.state, 0) << "group highlight off";
    MoveTo(panel.m_hWnd, 300, 200);

    group.EnableWnd(FALSE);
    // Disabling twice must not need two enables: the single EnableWnd(TRUE) below brings the
    // button back to state 0.
    group.EnableWnd(FALSE);
    EXPECT_FALSE(IsWindowEnabled(button.m_hWnd));
    EXPECT_EQ(button.state, 2);
    EXPECT_TRUE(IsWindowEnabled(group.m_hWnd)) << "the group itself stays enabled";
    EXPECT_TRUE(IsWindowEnabled(plain.m_hWnd));
    group.EnableWnd(TRUE);
    EXPECT_TRUE(IsWindowEnabled(button.m_hWnd));
    EXPECT_EQ(button.state, 0);
}

} // namespace

namespace {

// A button holding ready pictures, as a derived class fills them.
struct PictureButton : YUIBtnWnd2 {
    // The window is created under a class name of its own, with the same place and size as the
    // sheet button, so the same sample point works for both.
    BOOL Make(HWND parent) {
        return CreateOfClass("PictureButton", "P", WS_CHILD | WS_VISIBLE, 10, 10, 10 + kW, 10 + kH, parent,
                             0);
    }
};

TEST_F(Buttons, PictureButtonFallsBackToItsFirstNormalPicture) {
    PictureButton pictures;
    ASSERT_TRUE(pictures.Make(panel.m_hWnd));
    pictures.normalImages.push_back(MakeBlock(kN0, kW, kH));
    pictures.normalImages.push_back(MakeBlock(kN1, kW, kH));
    pictures.hoverImages.push_back(MakeBlock(kHover, kW, kH));
    pictures.SetEventHandler(&RecordEvent);
    // The second argument picks the picture within the state, so this shows normal picture 1 and
    // the later fallback to picture 0 is visible as a change of colour.
    EXPECT_EQ(pictures.SetState(0, 1, FALSE), 1);
    Pump();
    EXPECT_EQ(Composed(pictures.m_hWnd, 5, 5), kN1);
    EXPECT_EQ(pictures.SetState(2, -1, FALSE), 1) << "no disabled picture: normal picture 0 stands in";
    Pump();
    EXPECT_EQ(Composed(pictures.m_hWnd, 5, 5), kN0);
    EXPECT_EQ(pictures.SetState(0, 5, FALSE), 1) << "a frame it does not hold: frame 0 instead";
    EXPECT_EQ(pictures.frame, 0);
    EXPECT_EQ(pictures.SetState(1, 1, FALSE), 0) << "no hover picture for frame 1";
    Click(pictures.m_hWnd, 5, 5);
    // This kind of button reports its release as YUIN_BTN2_UP, not as the YUIN_BTN_UP of the sheet
    // button, so a handler has to know both.
    EXPECT_EQ(Tags(), (std::vector<YUIEventTag>{YUIN_BTN_DOWN, YUIN_BTN2_UP}));
}

} // namespace
