// The choose box: its face, the popup's place and rows, picks and the wheel.
#include <algorithm>

#include "tests/widgets/widget_fixture.h"
#include "widgets/choose_box.h"

using namespace wtest;

namespace {

constexpr COLORREF kFrame = RGB(60, 60, 90), kButton = RGB(200, 120, 0), kFrameOff = RGB(100, 100, 100);

struct ChooseBox : WidgetTest {
    // The box is given plain pointers to these pictures. They are declared before it and so are
    // destroyed after it.
    std::unique_ptr<YImage> piece = MakeBlock(kFrame, 8, 2);
    std::unique_ptr<YImage> pieceOff = MakeBlock(kFrameOff, 8, 2);
    std::unique_ptr<YImage> button = MakeBlock(kButton, 10, 14);
    YUIComboBtnWnd box;

    void SetUp() override {
        WidgetTest::SetUp();
        ASSERT_TRUE(box.Create("FPS", WS_CHILD | WS_VISIBLE, 10, 10, 90, 24, panel.m_hWnd, 0));
        // The frame takes nine pieces in each look. One picture serves for all nine, so any point
        // of the frame shows whether the normal or the disabled set was drawn.
        for (int i = 0; i < 9; ++i) {
            box.SetImage(YUIComboBtnWnd::kDisabledFrame + i, pieceOff.get());
            box.SetImage(YUIComboBtnWnd::kNormalFrame + i, piece.get());
        }
        box.SetImage(YUIComboBtnWnd::kDisabledButton, button.get());
        box.SetImage(YUIComboBtnWnd::kNormalButton, button.get());
        // An index outside the picture slots is refused and does not disturb the ones set above.
        EXPECT_FALSE(box.SetImage(30, piece.get()));
        box.SetFaceSize(60, 10);
        for (const char* text : {"15", "30", "60"}) {
            box.AddItem(text, PropValue(std::atoi(text)));
        }
        box.Select(1);
        box.SetEventHandler(&RecordEvent);
        box.Redraw();
        Pump();
        // Events from the setup are dropped, so each test counts only what it causes itself.
        Events().clear();
    }
    int Count(YUIEventTag tag) {
        return static_cast<int>(
            std::count_if(Events().begin(), Events().end(), [&](const Event& e) { return e.tag == tag; }));
    }
};

TEST_F(ChooseBox, FaceDrawsTheFrameAndButtonAtTheTextRectanglesEnd) {
    EXPECT_EQ(box.chosenText, "30");
    // 60 / 8 = 7 columns: the button starts at 8 + 7 * 8 + 1.
    EXPECT_EQ(Composed(box.m_hWnd, 0, 0), kFrame);
    // That start is x 65, and two pixels further in is x 67, well inside the 10 pixel wide button.
    EXPECT_EQ(Composed(box.m_hWnd, 8 + 7 * 8 + 1 + 2, 3), kButton);
    box.EnableWnd(FALSE);
    box.Redraw();
    Pump();
    EXPECT_EQ(Composed(box.m_hWnd, 0, 0), kFrameOff);
}

TEST_F(ChooseBox, PopupOpensUnderTheFaceAndAPickReportsTheChange) {
    Click(box.m_hWnd, 5, 5);
    EXPECT_EQ(box.popupOpen, 1);
    EXPECT_EQ(Count(YUIN_CHOOSE_CLICK), 1);
    ASSERT_TRUE(IsWindowVisible(box.popup.m_hWnd));
    RECT face, popup;
    GetWindowRect(box.m_hWnd, &face);
    GetWindowRect(box.popup.m_hWnd, &popup);
    EXPECT_EQ(box.popupExtraHeight, 32);
    EXPECT_EQ(popup.left, face.left + 8);
    // The popup starts level with the face's top and ends 62 pixels below its bottom. The box is
    // 14 high, so the popup is 76 high.
    EXPECT_EQ(popup.top, face.top + 2 - 2);
    EXPECT_EQ(popup.right, face.right - 10);
    EXPECT_EQ(popup.bottom, face.bottom + 62);
    // The chosen row is lit; the rows end 41 pixels below the popup's top.
    EXPECT_EQ(Composed(box.popup.m_hWnd, 2, 5 + 12 + 2), RGB(159, 218, 251));
    EXPECT_EQ(Composed(box.popup.m_hWnd, 2, 5 + 2), RGB(255, 255, 255));
    // The third row ends at y 40, so 40 still gives row 2 and 41 gives no row.
    EXPECT_EQ(box.popup.RowAt(5 + 3 * 12 - 1), 2);
    EXPECT_EQ(box.popup.RowAt(5 + 3 * 12), -1);

    // y 32 lies 27 pixels into the rows, and 27 / 12 gives row 2. Hovering only lights the row;
    // the click is what picks it.
    MoveTo(box.popup.m_hWnd, 20, 5 + 2 * 12 + 3);
    EXPECT_EQ(box.popup.highlightedRow, 2);
    Click(box.popup.m_hWnd, 20, 5 + 2 * 12 + 3);
    EXPECT_EQ(box.chosenText, "60");
    EXPECT_EQ(box.GetSelectedValue().AsInt(), 60);
    EXPECT_EQ(box.chosenIndex, 2);
    EXPECT_EQ(Count(YUIN_CHOOSE_CHANGED), 1);
    EXPECT_FALSE(IsWindowVisible(box.popup.m_hWnd));
    EXPECT_EQ(box.popupOpen, 0);
}

TEST_F(ChooseBox, WheelStepsFromThePopupHighlightAndReportsEvenAtTheEnd) {
    // Hovering a row and closing without a pick leaves the highlight there.
    Click(box.m_hWnd, 5, 5);
    MoveTo(box.popup.m_hWnd, 20, 5 + 3);
    box.popup.ClosePopup();
    EXPECT_EQ(box.chosenText, "30");
    // The step starts from the hovered row 0 and lands on row 1, which is the "30" already shown.
    // Starting from the chosen index 1 would have given "60".
    Wheel(box.m_hWnd, -1, 5, 5);
    EXPECT_EQ(box.chosenText, "30") << "from row 0 the next is row 1";
    Wheel(box.m_hWnd, -1, 5, 5);
    EXPECT_EQ(box.chosenText, "60");
    // Cleared so that the count covers the last step alone, the one that has nowhere to go.
    Events().clear();
    Wheel(box.m_hWnd, -1, 5, 5);
    EXPECT_EQ(box.chosenText, "60");
    EXPECT_EQ(Count(YUIN_CHOOSE_CHANGED), 1) << "the end stopped the step, the event still comes";

    // The index is stored as given, while text and value keep their last valid entry, so
    // chosenIndex may not be used to reach an entry without a range check.
    box.Select(7);
    EXPECT_EQ(box.chosenText, "60") << "past the last entry: text and value stay";
    EXPECT_EQ(box.chosenIndex, 7);
    box.OnNotifyFromChild(12345); // not a row of this box: ignored
    EXPECT_EQ(box.chosenText, "60");
}

} // namespace
