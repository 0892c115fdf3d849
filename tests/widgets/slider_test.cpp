// The slider and the position and volume bars: value changes and vetoes, rounding, snapping, the
// wheel's acceleration, the pixel mapping and what they draw.
#include <algorithm>

#include "core/image/image_helpers.h"
#include "tests/widgets/widget_fixture.h"
#include "widgets/bar_slider_wnd.h"
#include "widgets/slider_wnd.h"

using namespace wtest;

namespace {

// Each kind of piece has its own colour, so one sampled pixel tells which picture was drawn there.
constexpr COLORREF kTrack = RGB(10, 60, 10), kThumb = RGB(200, 200, 200), kThumbOff = RGB(120, 120, 120),
                   kThumbLit = RGB(250, 250, 150);

// Counts from the last Events().clear() on, so a test clears just before the step it measures.
int Count(YUIEventTag tag) {
    return static_cast<int>(
        std::count_if(Events().begin(), Events().end(), [&](const Event& e) { return e.tag == tag; }));
}

// 1-pixel track pieces and 2 x 2 thumb pieces for every look.
struct SliderSkin {
    // Apply hands out plain pointers and one picture fills many slots, while ownership stays here.
    // The fixtures declare the skin ahead of the slider, or outside the test body, so it is
    // destroyed after the slider.
    std::unique_ptr<YImage> track = MakeBlock(kTrack, 1, 5);
    std::unique_ptr<YImage> normal = MakeBlock(kThumb, 2, 2);
    std::unique_ptr<YImage> disabled = MakeBlock(kThumbOff, 2, 2);
    std::unique_ptr<YImage> lit = MakeBlock(kThumbLit, 2, 2);

    void Apply(YUISliderWnd& s) {
        for (int i = 0; i < 3; ++i) {
            s.SetImage(i, track.get());
        }
        for (int i = 0; i < 9; ++i) {
            s.SetImage(YUISliderWnd::kDisabledThumb + i, disabled.get());
            s.SetImage(YUISliderWnd::kNormalThumb + i, normal.get());
            if (i < 8) {
                s.SetImage(YUISliderWnd::kHighlightThumb + i, lit.get());
            }
        }
    }
};

struct Slider : WidgetTest {
    SliderSkin skin;
    YUISliderWnd slider;

    // A 200-pixel track over 0 .. 100 whose thumb is 4 + 20 + 2 = ... pieces of 2: outer width 24.
    void Make(float minimum = 0.0f, float maximum = 100.0f) {
        // The four numbers are edges, not a size: 10 to 210 makes it 200 wide, and 10 to 30 makes
        // it 20 high.
        ASSERT_TRUE(slider.Create("S", WS_CHILD | WS_VISIBLE, 10, 10, 210, 30, panel.m_hWnd, 0));
        slider.SetRange(minimum, maximum);
        // The face of 20 with a 2-pixel piece at either side makes 24. Half of that, 12, is where
        // the thumb's centre sits at the minimum, and 200 - 24 = 176 pixels are left for its
        // travel.
        slider.SetThumbSize(20, 10);
        slider.step = 1.0f;
        slider.SetTrackLength(200);
        slider.SetEventHandler(&RecordEvent);
        skin.Apply(slider);
        // Forced and without notify, so the handler is not asked about the starting value.
        slider.SetValue(minimum, 0, 1);
        slider.Redraw();
        Pump();
        Events().clear();
    }
};

TEST_F(Slider, SetValueByNotifyForceCallbackAndVeto) {
    // The answer is what the handler returns, and 0 refuses the change. The fifth case shows that
    // force does not override a refusal once notify has asked. A forced change without notify must
    // record no request at all.
    struct Case {
        int notify, force, handler, answer;
        float asked, expected;
        int changing;
    };
    const Case cases[] = {
        {0, 0, 1, 1, 40.0f, 0.0f, 0},    // neither: nothing
        {1, 0, 0, 1, 40.0f, 0.0f, 0},    // notify without a callback: nothing
        {0, 1, 1, 1, 40.0f, 40.0f, 0},   // forced: set without events
        {1, 0, 1, 1, 40.0f, 40.0f, 1},   // asked and allowed
        {1, 1, 1, 0, 40.0f, 0.0f, 1},    // vetoed
        {0, 1, 1, 1, 250.0f, 100.0f, 0}, // clamped to the maximum
        {0, 1, 1, 1, -5.0f, 0.0f, 0},    // and the minimum
        {0, 1, 1, 1, 40.6f, 41.0f, 0},   // rounded to whole numbers
    };
    Make();
    for (const Case& c : cases) {
        // Back to 0 without asking, so a value left by the case before cannot pass for this one's
        // result.
        slider.SetValue(0.0f, 0, 1);
        Events().clear();
        slider.SetEventHandler(c.handler ? &RecordEvent : nullptr);
        Answer() = c.answer;
        slider.SetValue(c.asked, c.notify, c.force);
        EXPECT_EQ(slider.value, c.expected)
            << "asked " << c.asked << " notify " << c.notify << " force " << c.force;
        EXPECT_EQ(Count(YUIN_SLIDER_CHANGING), c.changing);
    }
    slider.SetDecimals(2);
    slider.SetValue(1.23456f, 0, 1);
    EXPECT_FLOAT_EQ(slider.value, 1.23f);
}

TEST_F(Slider, WheelAcceleratesCapsAndFallsBackAfterAPause) {
    // The wide range keeps the first six notches, 1 + 2 + 4 + 8 + 16 + 1 = 32 steps, well clear of
    // the end.
    Make(0.0f, 1000.0f);
    const double times[] = {0, 10, 20, 30, 40, 290};
    const int expected[] = {1, 2, 4, 8, 16, 1};
    for (std::size_t i = 0; i < 6; ++i) {
        // The clock is set by hand: notches 10 apart double the steps, and the gap of 250 before
        // the last one brings them back to one. Each step asks separately, so the CHANGING count
        // is the number of steps, while the WHEEL event comes once a notch.
        shell.now = 200000.0 + times[i];
        Events().clear();
        Wheel(slider.m_hWnd, 1, 20, 5);
        EXPECT_EQ(Count(YUIN_SLIDER_CHANGING), expected[i]) << "notch " << i;
        EXPECT_EQ(Count(YUIN_SLIDER_WHEEL), 1);
    }
    EXPECT_EQ(slider.value, 32.0f);
    // A smooth-scrolling wheel: many notches at once never pass the cap, and stop at the end.
    for (int i = 0; i < 200; ++i) {
        // 968 are left to go. At 16 steps a notch that takes a little over 60 notches, so 200 are
        // sure to reach the end.
        shell.now += 1;
        Events().clear();
        Wheel(slider.m_hWnd, 1, 20, 5);
        ASSERT_LE(Count(YUIN_SLIDER_CHANGING), 16);
    }
    EXPECT_EQ(slider.value, 1000.0f);
    EXPECT_LE(slider.wheelMultiplier, YUISliderWnd::kMaxWheelMultiplier);
    Events().clear();
    Wheel(slider.m_hWnd, 1, 20, 5);
    EXPECT_EQ(Count(YUIN_SLIDER_CHANGING), 1) << "at the end one request, then no more steps";
}

TEST_F(Slider, VetoedWheelNotchKeepsTheValueButStillReportsTheWheel) {
    Make();
    slider.SetValue(50.0f, 0, 1);
    Answer() = 0;
    // A long pause, so the notch counts as a single step: 49 is asked for and refused, and the
    // WHEEL event carries the 50 that was kept.
    shell.now += 1000;
    Wheel(slider.m_hWnd, -1, 20, 5);
    EXPECT_EQ(slider.value, 50.0f);
    ASSERT_EQ(Count(YUIN_SLIDER_WHEEL), 1);
    EXPECT_EQ(Events().back().value, 50.0f);
}

TEST_F(Slider, ReleaseSnapsToTheNearestPointAndReportsItsData) {
    Make();
    for (float p : {0.0f, 25.0f, 50.0f, 75.0f, 100.0f}) {
        slider.AddSnapPoint(p, p, "");
    }
    slider.SetSnapMode(1);
    // Half the thumb is 12: value 60 sits at 12 + 0.6 * 176.
    const int x = 12 + static_cast<int>(0.6 * 176);
    // The cast cuts 105.6 to 105, so x is 117 and reads back as about 59.7. From there 50 is 10
    // away and 75 is 15, so the release settles on 50.
    Press(slider.m_hWnd, x, 5);
    Release(slider.m_hWnd, x, 5);
    EXPECT_EQ(slider.value, 50.0f);
    ASSERT_GE(Count(YUIN_SLIDER_RELEASE), 1);
    const Event& release = Events().back();
    EXPECT_EQ(release.tag, YUIN_SLIDER_RELEASE);
    EXPECT_EQ(release.value, 50.0f);
    EXPECT_EQ(release.data, 50.0f);
    // The call moves the slider as well as returning the point, which the next check relies on.
    EXPECT_EQ(slider.NextSnapPoint(), 75.0f);
    EXPECT_EQ(slider.value, 75.0f);
    slider.SetValue(100.0f, 0, 1);
    EXPECT_EQ(slider.NextSnapPoint(), 100.0f) << "no point after the last";
}

TEST_F(Slider, EmptyRangeOrTrackGivesTheMinimumAtTheStart) {
    Make(5.0f, 5.0f);
    slider.SetValue(5.0f, 0, 1);
    // Maximum equals minimum, so a share worked out as (value - minimum) / range would divide by
    // zero. The thumb stays half its width from the start.
    EXPECT_EQ(slider.thumbPos, 12);
    // Now the range is sound but the track has no pixels, which puts the other direction, from
    // mouse x to value, to the test. The window keeps its width, so the press still reaches the
    // slider.
    slider.SetTrackLength(0);
    slider.SetRange(5.0f, 9.0f);
    Press(slider.m_hWnd, 50, 5);
    Release(slider.m_hWnd, 50, 5);
    EXPECT_EQ(slider.value, 5.0f);
    EXPECT_EQ(slider.thumbPos, 12);
}

TEST_F(Slider, LeaveDuringADragEndsIt) {
    Make();
    Press(slider.m_hWnd, 50, 5);
    EXPECT_EQ(slider.dragging, 1);
    // A leave alone does not prove that the drag is over; the slider goes by whether the button is
    // still down. The second leave, sent after the button went up elsewhere, is what ends it.
    SendMessage(slider.m_hWnd, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(slider.dragging, 1) << "the button is still held";
    // Another window takes the mouse and the button goes up there: the slider never sees it.
    SetCapture(panel.m_hWnd);
    Release(panel.m_hWnd, 300, 200);
    SendMessage(slider.m_hWnd, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(slider.dragging, 0);
    Events().clear();
    MoveTo(slider.m_hWnd, 80, 5);
    EXPECT_EQ(Count(YUIN_SLIDER_DRAG), 0) << "no drag goes on with the button up";
}

TEST_F(Slider, APopupOverTheSliderEndsItsHover) {
    Make();
    // The slider spans screen x 110 .. 310; the popup covers it from x 200 on.
    YUIWnd popup;
    ASSERT_TRUE(popup.Create("Popup", WS_POPUP | WS_VISIBLE, 200, 100, 400, 300, panel.m_hWnd, 0));
    Pump();
    // This is screen x 160, left of the popup, while 150 further down is 260 and lies under it.
    // That second move is sent straight to the slider, as a real one would go to the popup.
    MoveTo(slider.m_hWnd, 50, 5);
    EXPECT_EQ(GetCapture(), slider.m_hWnd) << "the hover holds the mouse";
    // The move itself lets it go, before any leave the pointer's way over the popup brings.
    SendMessage(slider.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(150, 5));
    EXPECT_NE(GetCapture(), slider.m_hWnd) << "a covered point lets it go";
}

TEST_F(Slider, ThumbShowsMinutesAndSecondsWithoutHours) {
    Make(0.0f, 10000.0f);
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. The hour is dropped, not carried into the
    // minutes, so the text is 2:05 and not 62:05.
    slider.SetValue(3725.0f, 0, 1);
    // What the slider draws, against the same face without text plus the expected text.
    auto render = [&](int mode) {
        auto image = std::make_unique<YImage>();
        image->Create(200, 20, 32);
        slider.textMode = mode;
        slider.Render(image.get(), 0, 0, 200, 20);
        return image;
    };
    std::unique_ptr<YImage> drawn = render(1);
    std::unique_ptr<YImage> expected = render(2);
    std::unique_ptr<YImage> blank = render(2);
    const int thumbX = slider.thumbPos - 12;
    // Steps over the 2-pixel border to a face of 10 by 5 pieces, then lifts the box by one pixel.
    // The clip below is one pixel lower again, so it lies exactly on the face.
    const RECT text{thumbX + 2, 2 + 2 - 1, thumbX + 2 + 10 * 2, 2 + 2 + 5 * 2 - 1};
    expected->SetBkMode(TRANSPARENT);
    expected->SetTextColor(0x00010101);
    expected->SetClipRect(text.left, text.top + 1, text.right, text.bottom + 1);
    DrawTextFitted(expected.get(), "2:05", text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, "", 500, 10);
    expected->ResetClip();
    int differing = 0, inked = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 200; ++x) {
            differing += PixelOf(*drawn, x, y) != PixelOf(*expected, x, y);
            // Guards against an empty match: if drawing text put down nothing, the other two
            // pictures would still agree.
            inked += PixelOf(*drawn, x, y) != PixelOf(*blank, x, y);
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(inked, 0) << "the text was drawn";
    EXPECT_EQ(PixelOf(*drawn, 0, 3), kTrack);
    EXPECT_EQ(PixelOf(*drawn, thumbX, 2), kThumb);
}

TEST_F(Slider, DisabledThumbAndHighlightLooks) {
    Make();
    slider.SetValue(50.0f, 0, 1);
    slider.hoverAllowedWhenEnabled = 1;
    // At 50 the centre is 12 + 88 = 100, so the corner piece sampled below starts at x 88.
    const int thumbX = slider.thumbPos - 12;
    slider.EnableWnd(FALSE);
    Pump();
    EXPECT_EQ(Composed(slider.m_hWnd, thumbX, 2), kThumbOff);
    slider.EnableWnd(TRUE);
    slider.SetHighlight(TRUE);
    Pump();
    EXPECT_EQ(Composed(slider.m_hWnd, thumbX, 2), kThumbLit);
}

struct Bars : WidgetTest {
    SliderSkin skin;
};

TEST_F(Bars, PositionRoundsToThePixelWhereVolumeTruncates) {
    struct Case {
        float value;
        int position, volume;
    };
    // 33.3 of 100 on 200 pixels is 66.6, which becomes 67 on one bar and 66 on the other. No half
    // thumb is added here, so 50 lands on 100.
    const Case cases[] = {{50.0f, 100, 100}, {33.0f, 66, 66}, {33.3f, 67, 66}, {100.0f, 200, 200}};
    // Has to be in place before the volume bar is created, since creation fails without its
    // picture.
    shell.entries["volume.bmp"] = BmpBytes(*MakeBlock(RGB(1, 2, 3), 89, 4));
    YUIPSliderWnd position;
    YUIVSliderWnd volume;
    ASSERT_TRUE(position.Create("P", WS_CHILD | WS_VISIBLE, 0, 0, 200, 5, panel.m_hWnd, 0));
    ASSERT_TRUE(volume.Create("V", WS_CHILD | WS_VISIBLE, 0, 50, 200, 54, panel.m_hWnd, 0));
    for (YUISliderWnd* s : {static_cast<YUISliderWnd*>(&position), static_cast<YUISliderWnd*>(&volume)}) {
        s->SetRange(0.0f, 100.0f);
        s->SetTrackLength(200);
        // With whole numbers 33.3 would become 33, and the two bars would agree.
        s->SetDecimals(1);
    }
    for (const Case& c : cases) {
        position.SetValue(c.value, 0, 1);
        volume.SetValue(c.value, 0, 1);
        EXPECT_EQ(position.thumbPos, c.position) << c.value;
        EXPECT_EQ(volume.thumbPos, c.volume) << c.value;
    }
    position.SetEventHandler(&RecordEvent);
    Click(position.m_hWnd, -10 + 0, 2); // lands on the panel, not the bar
    // Each press starts inside the bar and is released beyond one end, which holds the value at
    // that end. The final count of 2 also shows that the click on the panel added no release.
    Press(position.m_hWnd, 5, 2);
    Release(position.m_hWnd, -10, 2);
    EXPECT_EQ(position.value, 0.0f);
    Press(position.m_hWnd, 5, 2);
    Release(position.m_hWnd, 260, 2);
    EXPECT_EQ(position.value, 100.0f);
    EXPECT_EQ(Count(YUIN_PSLIDER_RELEASE), 2);
    EXPECT_EQ(Events().back().tag, YUIN_PSLIDER_RELEASE) << Events().back().tag->name;
}

TEST_F(Bars, PlayerPositionBarFillsThePlayedPartAndIgnoresTheWheel) {
    YUIPSliderWnd bar;
    ASSERT_TRUE(bar.Create("Pos", WS_CHILD | WS_VISIBLE, 0, 0, 200, 5, panel.m_hWnd, 0));
    bar.SetRange(0.0f, 100.0f);
    bar.SetThumbSize(0, 0);
    bar.fillMode = 1;
    bar.backgroundColour = 0x006D6F60;
    bar.wheelEnabled = 0;
    bar.step = 1.0f;
    bar.SetTrackLength(200);
    skin.Apply(bar);
    // Must come before SetValue: with notify set and force not, that call does nothing unless
    // there is a handler to ask.
    bar.SetEventHandler(&RecordEvent);
    bar.SetValue(50.0f, 1, 0);
    bar.Redraw();
    Pump();
    // Value 50 puts the border at pixel 100, with the samples at 60 and 140 on either side.
    // Neither shows kTrack, though the track pictures are set.
    EXPECT_EQ(Composed(bar.m_hWnd, 0, 2), 0x006D6F60u) << "the mark";
    EXPECT_EQ(Composed(bar.m_hWnd, 60, 2), 0x006D6F60u) << "played";
    EXPECT_EQ(Composed(bar.m_hWnd, 140, 2), 0x00DBDEC0u) << "still to play";
    Events().clear();
    Wheel(bar.m_hWnd, 1, 50, 2);
    EXPECT_EQ(Count(YUIN_PSLIDER_WHEEL) + Count(YUIN_PSLIDER_CHANGING), 0);
    EXPECT_EQ(bar.value, 50.0f);
}

TEST_F(Bars, VolumeBarTakesItsShapeFromTheSkinAndSwitchesScale) {
    YUIVSliderWnd missing;
    EXPECT_FALSE(missing.Create("V", WS_CHILD | WS_VISIBLE, 0, 0, 89, 4, panel.m_hWnd, 0))
        << "no picture in the package: creation fails";

    auto large = MakeBlock(RGB(200, 100, 0), 89, 4);
    const RECT keyed{80, 0, 89, 4};
    large->FillSolidRect(&keyed, kKey);
    shell.entries["volume.bmp"] = BmpBytes(*large);
    shell.entries["volumemini.bmp"] = BmpBytes(*MakeBlock(RGB(0, 100, 200), 39, 4));
    YUIVSliderWnd volume;
    ASSERT_TRUE(volume.Create("V", WS_CHILD | WS_VISIBLE, 0, 0, 89, 4, panel.m_hWnd, 0));
    // GetWindowRgn copies into a region that must already exist. The test owns this one, reuses it
    // for each query and deletes it at the end.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(volume.m_hWnd, region), ERROR);
    EXPECT_TRUE(PtInRegion(region, 10, 1));
    EXPECT_FALSE(PtInRegion(region, 85, 1)) << "the blue key is cut away";

    // Mode 0 shows volumemini.bmp, 39 wide, and mode 1 shows volume.bmp, 89 wide. The shape has to
    // change with the picture: x 38 is the small one's last column, and x 85 is keyed out of the
    // large one.
    volume.SetMiniMode(0);
    EXPECT_EQ(volume.displayBuffer.Width(), 39);
    GetWindowRgn(volume.m_hWnd, region);
    EXPECT_TRUE(PtInRegion(region, 38, 1));
    volume.SetMiniMode(1);
    EXPECT_EQ(volume.displayBuffer.Width(), 89);
    GetWindowRgn(volume.m_hWnd, region);
    EXPECT_FALSE(PtInRegion(region, 85, 1));
    EXPECT_EQ(PixelOf(volume.displayBuffer, 10, 1), RGB(200, 100, 0));

    // With the small picture gone there is nothing to cut a new shape from, yet the buffer still
    // changes to the small width.
    shell.entries.erase("volumemini.bmp");
    volume.SetMiniMode(0);
    EXPECT_EQ(volume.displayBuffer.Width(), 39) << "a blank picture stays";
    GetWindowRgn(volume.m_hWnd, region);
    EXPECT_FALSE(PtInRegion(region, 85, 1)) << "and the old shape";
    DeleteObject(region);
}

} // namespace
