// The six layouts of the player bar and the switches between the standard, mini and simple scales
// and the play-list part.
#include <array>
#include <cstddef>
#include <memory>

#include "core/image/image_helpers.h"
#include "panels/player/player_bar.h"
#include "panels/player/set_frame.h"
#include "platform/win/windows.h"
#include "shell/main_window.h"
#include "shell/render_windows.h"
#include "shell/shell_globals.h"
#include "shell/start_page_view.h"
#include "sound/mixer/mixer_control.h"
#include "widgets/intro_wnd.h"

namespace {

// A COLORREF holds blue in its high byte, so 0xFF0000 is pure blue, not red. BuildLayout passes it
// as the colour key from which the window's outline is made.
constexpr COLORREF kShapeKey = 0xFF0000;
constexpr int kStripLeft = 0, kStripMiddle = 1, kStripRight = 2;
// The display pieces are cut from the skin picture by left, top, right and bottom. The wide ones
// are 400 across, the 414 of the standard layouts less 14; the narrow one is 226, the 240 of the
// small layouts less the same 14.
constexpr RECT kWidePiece{0, 0, 400, 24};
constexpr RECT kWideListPiece{0, 0, 400, 23};
constexpr RECT kCollapsedPiece{0, 0, 400, 18};
constexpr RECT kNarrowPiece{0, 24, 226, 49};

// The bands of a layout, drawn from the top down; the slots a layout leaves unused are End bands,
// which draw nothing.
enum class BandKind {
    End,
    Rows,     // skin strip rows `first` to `last`, each at its own height
    View,     // the view area's sides, `height` high
    Display,  // the song display, `height` high, showing `piece` of the skin picture
    Fill,     // the plain fill, `height` high
    ListFill, // the fill above the play list: as high as strip 10's left part is wide, plus `height`
};

// One horizontal slice of a layout. Which fields count depends on the kind: Rows uses first and
// last, Display uses height and piece, and the others use height alone. The defaults make an empty
// slot an End band.
struct Band {
    BandKind kind = BandKind::End;
    int first = 0, last = 0;
    int height = 0;
    RECT piece{};
};

constexpr Band Rows(int first, int last) {
    return {.kind = BandKind::Rows, .first = first, .last = last};
}
constexpr Band Row(int number) {
    return Rows(number, number);
}
constexpr Band View(int height) {
    return {.kind = BandKind::View, .height = height};
}
constexpr Band Display(int height, RECT piece) {
    return {.kind = BandKind::Display, .height = height, .piece = piece};
}
constexpr Band Fill(int height) {
    return {.kind = BandKind::Fill, .height = height};
}
// The extra is added to a width that is only known once the skin is loaded, so the band's final
// height is worked out in BuildLayout and not in this constant table.
constexpr Band ListFill(int extra) {
    return {.kind = BandKind::ListFill, .height = extra};
}

// Size is the whole bar in pixels. BuildLayout does not check that the band heights add up to
// size.cy, so a changed band height needs the size and the child offsets further down changed with
// it.
struct LayoutPlan {
    SIZE size;
    std::array<Band, 8> bands;
};

// The six layouts, in the order of UIMainFrame::Layout: the standard scale with the play list closed
// and open, the collapsed standard bar, the mini scale with the list closed and open, and the simple
// scale.
constexpr std::array<LayoutPlan, 6> kLayouts = {{
    {{414, 381}, {Rows(1, 2), View(300), Rows(4, 7), Display(23, kWidePiece), Row(9), Fill(18), Row(10)}},
    {{414, 381},
     {Rows(1, 2), View(300), Rows(4, 7), Display(23, kWideListPiece), Row(9), ListFill(17), Row(6)}},
    {{414, 70}, {Row(1), Rows(6, 7), Display(18, kCollapsedPiece), Row(9), Fill(18), Row(10)}},
    {{240, 251}, {Rows(1, 2), View(170), Rows(4, 7), Display(23, kNarrowPiece), Row(9), Fill(18), Row(10)}},
    {{240, 251},
     {Rows(1, 2), View(170), Rows(4, 7), Display(23, kNarrowPiece), Row(9), ListFill(16), Row(6)}},
    {{240, 76}, {Row(1), Rows(6, 7), Display(23, kNarrowPiece), Row(9), Fill(18), Row(10)}},
}};
// BuildLayout indexes the table with the enum value, so a layout added before Simple without a
// plan fails here. The check covers the count only; the order of the plans must be kept by hand.
static_assert(kLayouts.size() == static_cast<std::size_t>(UIMainFrame::Layout::Simple) + 1,
              "one plan per layout");

void Shift(RECT& r, int dx, int dy) {
    OffsetRect(&r, dx, dy);
}

} // namespace

// Gives one part of a skin strip, or null without a main window. The image stays owned by the main
// window, so callers must not delete it or keep it past a change of skin strips.
YImage* UIMainFrame::Strip(int number, int part) {
    if (!MainWindow) {
        return nullptr;
    }
    // Strips are numbered from 1 and stored three parts to a strip: strip 8's right part is 3 * (8
    // - 1) + 2 = 23.
    return MainWindow->BackgroundStrips[static_cast<std::size_t>(3 * (number - 1) + part)].get();
}

// Draws one strip across the width, with left and right at their own size and the middle repeated
// between them. Each part may be null and is then left out.
void UIMainFrame::DrawStrip(int width, YImage* left, YImage* middle, YImage* right, int y) {
    // The space left for the middle, used below as a number of copies. It is zero or negative when
    // the two ends already fill the width, and then no middle is drawn.
    const int n = width - GetImageWidth(right) - GetImageWidth(left);
    if (left) {
        DrawImage(&displayBuffer, left, 0, y);
    }
    if (middle && n > 0) {
        TileImage(&displayBuffer, middle, GetImageWidth(left), y, n, 1);
    }
    if (right) {
        // The right part starts after the left one and n copies of the middle. With ends of 7, a
        // width of 414 and a middle one pixel wide, n is 400 and x is 407, so the strip ends
        // exactly at 414.
        DrawImage(&displayBuffer, right, GetImageWidth(middle) * (n > 0 ? n : 0) + GetImageWidth(left), y);
    }
}

// Draws a numbered strip at *y and moves *y below it. The left part's height alone sets the step,
// so the other two parts need the same height to line up with the next band.
void UIMainFrame::DrawRow(int width, int number, int* y) {
    DrawStrip(width, Strip(number, kStripLeft), Strip(number, kStripMiddle), Strip(number, kStripRight), *y);
    *y += GetImageHeight(Strip(number, kStripLeft));
}

// Draws only the two edges, as columns repeated downwards. The area between them is left unpainted
// here because MoveRenderView lays the render window over it.
void UIMainFrame::DrawViewBand(int width, int height, int* y) {
    YImage* left = Strip(3, kStripLeft);
    YImage* right = Strip(3, kStripRight);
    if (left) {
        TileImage(&displayBuffer, left, 0, *y, 1, height);
    }
    if (right) {
        TileImage(&displayBuffer, right, width - GetImageWidth(right), *y, 1, height);
    }
    *y += height;
}

// Like the view band, but with strip 8's sides and the skin picture between them. *y advances by
// the band height, not by the piece's: kNarrowPiece is 49 - 24 = 25 high in a band of 23, and the
// row drawn next goes over the two extra lines.
void UIMainFrame::DrawDisplayBand(int width, int height, RECT piece, int* y) {
    YImage* left = Strip(8, kStripLeft);
    YImage* right = Strip(8, kStripRight);
    if (left) {
        TileImage(&displayBuffer, left, 0, *y, 1, height);
    }
    if (StdSkin.HasPicture()) {
        // The cut is a separate image owned here; it is freed as soon as it has been drawn into
        // the buffer.
        if (std::unique_ptr<YImage> cut = CutImage(&StdSkin, piece)) {
            DrawImage(&displayBuffer, cut.get(), GetImageWidth(left), *y);
        }
    }
    if (right) {
        TileImage(&displayBuffer, right, width - GetImageWidth(right), *y, 1, height);
    }
    *y += height;
}

void UIMainFrame::DrawFillBand(int width, int height, int* y) {
    YImage* left = Strip(5, kStripLeft);
    YImage* middle = Strip(5, kStripMiddle);
    YImage* right = Strip(5, kStripRight);
    const int lw = GetImageWidth(left);
    const int rw = GetImageWidth(right);
    if (left) {
        TileImage(&displayBuffer, left, 0, *y, 1, height);
    }
    if (middle && width - lw - rw > 0) {
        TileImage(&displayBuffer, middle, lw, *y, width - lw - rw, height);
    }
    if (right) {
        TileImage(&displayBuffer, right, width - rw, *y, 1, height);
    }
    *y += height;
}

// Paints a whole layout into displayBuffer, then gives the window its shape and size. The child
// windows are not touched, so a caller that changes scale must move them itself. The value is
// handed back unchanged.
int UIMainFrame::BuildLayout(Layout which, int value) {
    const LayoutPlan& layout = kLayouts[static_cast<std::size_t>(which)];
    const int width = layout.size.cx;
    // The layouts differ in size, so the buffer is made anew each time and everything drawn in it
    // before is gone.
    displayBuffer.Release();
    displayBuffer.Create(width, layout.size.cy, 32);
    int y = 0;
    for (const Band& band : layout.bands) {
        switch (band.kind) {
        case BandKind::End:
            break;
        case BandKind::Rows:
            for (int number = band.first; number <= band.last; ++number) {
                DrawRow(width, number, &y);
            }
            break;
        case BandKind::View:
            DrawViewBand(width, band.height, &y);
            break;
        case BandKind::Display:
            DrawDisplayBand(width, band.height, band.piece, &y);
            break;
        case BandKind::Fill:
            DrawFillBand(width, band.height, &y);
            break;
        case BandKind::ListFill:
            // The strip's width is used as a height here: a left part 7 wide with an extra of 17
            // gives a band 24 high.
            DrawFillBand(width, GetImageWidth(Strip(10, kStripLeft)) + band.height, &y);
            break;
        }
    }
    // The region is read from the finished picture, so this must follow the drawing. Once
    // SetWindowRgn succeeds the system owns the region, and it must not be deleted here.
    SetWindowRgn(m_hWnd, displayBuffer.CreateRegion(kShapeKey, 0), TRUE);
    SetWindowPos(m_hWnd, nullptr, 0, 0, width, layout.size.cy, SWP_NOMOVE | SWP_NOZORDER);
    InvalidateRect(m_hWnd, nullptr, TRUE);
    return value;
}

// Puts a child where its entry in ChildRects says. The entry must be shifted first, as this only
// turns its right and bottom into a width and height.
void UIMainFrame::MoveChild(int rect, HWND child) {
    const RECT& r = ChildRects[static_cast<std::size_t>(rect)];
    MoveWindow(child, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

// The window is shown as well as moved, even if it was hidden before. To take it out of sight,
// ToggleSimpleScale therefore passes a size of zero.
void UIMainFrame::MoveRenderView(int x, int y, int width, int height) {
    if (RenderSurfaceWindow) {
        HWND view = RenderSurfaceWindow->Window();
        SetWindowPos(view, nullptr, x, y, width, height, SWP_NOZORDER | SWP_SHOWWINDOW);
    }
}

// Call this after BuildLayout has set the bar's new region; called earlier, the union would still
// hold the old outline.
void UIMainFrame::ShapeMainWindow() {
    // The main window is no skinned window itself: its outline is the union of its skinned children.
    UnionSkinChildRegions(GetParent(m_hWnd), TRUE, RGN_OR);
}

// Moves the children between the standard and mini scales; a negative dy means towards mini. The
// rects are shifted from where they stand, not set afresh, so calls must alternate in direction.
// Two calls the same way would push everything off by a whole step.
int UIMainFrame::MoveChildrenForScale(int dy, int dx) {
    const int sign = dy < 0 ? 1 : -1; // the offsets below are written towards the mini scale
    ShowWindow(Buttons[HelpButton].GetSafeHwnd(), dy >= 0 ? SW_SHOW : SW_HIDE);
    for (int r : {kRectMax, kRectExit, kRectMin}) {
        // dx already carries its direction from the caller, so it is not multiplied by sign as the
        // offsets below are.
        Shift(ChildRects[static_cast<std::size_t>(r)], dx, 0);
    }
    MoveChild(kRectMax, Buttons[MaxButton].GetSafeHwnd());
    MoveChild(kRectExit, Buttons[ExitButton].GetSafeHwnd());
    MoveChild(kRectMin, Buttons[MinButton].GetSafeHwnd());
    for (Button b : {LineButton, MicButton, SeparatorButton, CaptureButton}) {
        ShowWindow(Buttons[b].GetSafeHwnd(), dy > 0 ? SW_SHOW : SW_HIDE);
    }
    struct Move {
        int rect;
        Button button;
        int dx;
    };
    for (const Move& m : {Move{kRectOpen, OpenButton, -60}, Move{kRectRepeat, RepeatButton, -60},
                          Move{kRectPrev, PrevButton, -88}, Move{kRectPlayPause, PlayPauseButton, -88},
                          Move{kRectNext, NextButton, -88}, Move{kRectMode, ModeButton, -172}}) {
        // Towards mini with dy -130, the mode button goes 172 left and 130 up; on the way back
        // sign is -1 and it goes 172 right and 130 down, ending where it began.
        Shift(ChildRects[static_cast<std::size_t>(m.rect)], sign * m.dx, dy);
        MoveChild(m.rect, Buttons[m.button].GetSafeHwnd());
    }
    SongRect.left += sign * -166;
    SongRect.right += sign * -176;
    OffsetRect(&SongRect, 0, dy);
    Shift(TimeRect, sign * -175, dy);
    RECT& pos = ChildRects[kRectPosition];
    // The two edges move by different amounts, so the slider also changes length: 172 - 66 = 106
    // pixels shorter in the mini scale. The track length must be set again from the new rect.
    pos.left += sign * -66;
    pos.right += sign * -172;
    OffsetRect(&pos, 0, dy);
    MoveChild(kRectPosition, PosSlider.GetSafeHwnd());
    PosSlider.SetTrackLength(pos.right - pos.left);
    PosSlider.Redraw();
    RECT& vol = ChildRects[kRectVolume];
    vol.right += sign * -45;
    OffsetRect(&vol, 0, dy);
    MoveChild(kRectVolume, VolumeSlider.GetSafeHwnd());
    VolumeSlider.SetMiniMode(dy < 0 ? 0 : 1);
    VolumeSlider.SetTrackLength(vol.right - vol.left);
    // The level is applied again, as a percentage, now that the track has its new length: a fader
    // at a quarter of the maximum gives 25. The test keeps a mixer without a range from causing a
    // division by zero.
    if (MasterVolume.GetMaximum() > 0.0f) {
        SetVolume(MasterVolume.GetFaderValue() * 100.0f / MasterVolume.GetMaximum());
    }
    VolumeSlider.Redraw();
    return 1;
}

// Moves the children between the mini and simple scales; a negative dy means towards simple. The
// callers pass 175, the difference between the two layout heights, 251 - 76. As in
// MoveChildrenForScale, the shifts add up and must alternate.
void UIMainFrame::MoveChildrenForSimple(int dy) {
    ShowWindow(Buttons[MaxButton].GetSafeHwnd(), dy > 0 ? SW_SHOW : SW_HIDE);
    ShowWindow(Buttons[ModeButton].GetSafeHwnd(), dy > 0 ? SW_SHOW : SW_HIDE);
    Shift(ChildRects[kRectMin], dy < 0 ? 16 : -16, 0);
    MoveChild(kRectMin, Buttons[MinButton].GetSafeHwnd());
    struct Move {
        int rect;
        HWND child;
    };
    for (const Move& m :
         {Move{kRectOpen, Buttons[OpenButton].GetSafeHwnd()},
          Move{kRectRepeat, Buttons[RepeatButton].GetSafeHwnd()},
          Move{kRectPrev, Buttons[PrevButton].GetSafeHwnd()},
          Move{kRectPlayPause, Buttons[PlayPauseButton].GetSafeHwnd()},
          Move{kRectNext, Buttons[NextButton].GetSafeHwnd()}, Move{kRectPosition, PosSlider.GetSafeHwnd()},
          Move{kRectVolume, VolumeSlider.GetSafeHwnd()}}) {
        Shift(ChildRects[static_cast<std::size_t>(m.rect)], 0, dy);
        MoveChild(m.rect, m.child);
    }
    OffsetRect(&SongRect, 0, dy);
    OffsetRect(&TimeRect, 0, dy);
    VolumeSlider.Redraw();
}

// Shifts the lower controls and the text rects up or down without changing their widths or
// columns. A call with -dy undoes one with dy. The help button is hidden while the controls are
// moved up.
int UIMainFrame::ShiftLowerChildren(int dy) {
    ShowWindow(Buttons[HelpButton].GetSafeHwnd(), dy >= 0 ? SW_SHOW : SW_HIDE);
    struct Move {
        int rect;
        HWND child;
    };
    for (const Move& m :
         {Move{kRectOpen, Buttons[OpenButton].GetSafeHwnd()},
          Move{kRectRepeat, Buttons[RepeatButton].GetSafeHwnd()},
          Move{kRectPrev, Buttons[PrevButton].GetSafeHwnd()},
          Move{kRectPlayPause, Buttons[PlayPauseButton].GetSafeHwnd()},
          Move{kRectNext, Buttons[NextButton].GetSafeHwnd()},
          Move{kRectMode, Buttons[ModeButton].GetSafeHwnd()},
          Move{kRectSeparator, Buttons[SeparatorButton].GetSafeHwnd()},
          Move{kRectPosition, PosSlider.GetSafeHwnd()}, Move{kRectVolume, VolumeSlider.GetSafeHwnd()}}) {
        Shift(ChildRects[static_cast<std::size_t>(m.rect)], 0, dy);
        MoveChild(m.rect, m.child);
    }
    OffsetRect(&PresetNameRect, 0, dy);
    OffsetRect(&SongRect, 0, dy);
    OffsetRect(&TimeRect, 0, dy);
    return 1;
}

// Switches between the standard and mini scales, keeping the play list open or closed. The order
// matters: the background is rebuilt first, then the children and text rects move, then the song
// is drawn, and the main window's outline is taken last.
void UIMainFrame::ToggleMiniScale() {
    HWND main = GetParent(m_hWnd);
    RECT window{};
    GetWindowRect(main, &window);
    const int w = window.right - window.left;
    const int h = window.bottom - window.top;
    if (MiniScale == 0) {
        // The tip names the scale that the next click leads to, not the present one.
        MaxTip = "Standard Scale";
        MiniScale = 1;
        SetWindowPos(main, nullptr, 0, 0, w - 184, h - 95, SWP_NOMOVE | SWP_NOZORDER);
        if (ListClosed == 1) {
            BuildMiniLayout(0);
        } else {
            BuildMiniListLayout(0);
        }
        // The mini scale has no place for the start page, so it is dropped and the render view
        // counts as shown again.
        if (RenderViewShown == 0 && MainWindow) {
            MainWindow->HelpShown = 0;
            RenderViewShown = 1;
            MainWindow->StartPageView.reset();
        }
        if (MainWindow && MainWindow->HelpWindow) {
            ShowWindow(MainWindow->HelpWindow->m_hWnd, SW_HIDE);
        }
        HelpViewShown = 0;
        // The view is 170 high instead of 300, and that difference of 130 is the dy given to
        // MoveChildrenForScale. The width of 226 leaves 7 on each side of the 240 wide layout.
        MoveRenderView(7, 18, 226, 170);
        MoveChildrenForScale(-130, -176);
        DrawSongInfo(0);
        if (SetFrame) {
            SetFrame->FollowScale(1, ListClosed == 0);
        }
        ShowWindow(Buttons[BarButton].GetSafeHwnd(), SW_SHOW);
    } else {
        MaxTip = "Mini Scale";
        MiniScale = 0;
        SetWindowPos(main, nullptr, 0, 0, w + 184, h + 95, SWP_NOMOVE | SWP_NOZORDER);
        if (ListClosed == 1) {
            BuildStandardLayout(0);
        } else {
            BuildStandardListLayout(0);
        }
        MoveRenderView(7, 18, 400, 300);
        MoveChildrenForScale(130, 176);
        DrawSongInfo(0);
        if (SetFrame) {
            SetFrame->FollowScale(0, ListClosed == 0);
        }
        ShowWindow(Buttons[BarButton].GetSafeHwnd(), SW_HIDE);
    }
    ShapeMainWindow();
}

// Switches between the mini and simple scales. Leaving simple always builds a mini layout, so this
// is meant to be entered from the mini scale.
void UIMainFrame::ToggleSimpleScale() {
    YUIBtnWnd& bar = Buttons[BarButton];
    if (SimpleScale == 1) {
        BarTip = "Simple Scale";
        SimpleScale = 0;
        bar.SetFrame(0, 0, TRUE);
        MoveRenderView(7, 18, 226, 170);
        BuildMiniLayout(0);
        MoveChildrenForSimple(175);
    } else {
        BarTip = "Mini Scale";
        // The simple layout has no play list part. Closing the list here also lets the way back
        // use the closed mini layout without a test.
        if (ListClosed == 0) {
            ListClosed = 1;
            if (SetFrame) {
                SetFrame->FollowScale(1, false);
            }
        }
        SimpleScale = 1;
        bar.SetFrame(1, 0, TRUE);
        MoveRenderView(0, 0, 0, 0);
        BuildSimpleLayout(0);
        MoveChildrenForSimple(-175);
    }
    ShapeMainWindow();
    DrawSongInfo(0);
}

// Opens or closes the play list part within the present scale. The open and closed layouts of a
// scale have the same size and view height, so no child or main window needs moving, only the
// background and the outline.
void UIMainFrame::TogglePlayListPart() {
    if (RenderViewShown == 0) {
        if (MainWindow) {
            MainWindow->HelpShown = 0;
        }
        RenderViewShown = 1;
        if (RenderSurfaceWindow) {
            ShowWindow(RenderSurfaceWindow->Window(), SW_SHOW);
        }
        ReplaceStartPage();
    }
    // The flag is flipped before the layout is picked, because the choice below and FollowScale
    // both read the new state.
    ListClosed = ListClosed == 1 ? 0 : 1;
    if (MiniScale == 0) {
        if (ListClosed == 0) {
            BuildStandardListLayout(0);
        } else {
            BuildStandardLayout(0);
        }
    } else if (ListClosed == 0) {
        BuildMiniListLayout(0);
    } else {
        BuildMiniLayout(0);
    }
    DrawSongInfo(0);
    if (SetFrame) {
        SetFrame->FollowScale(MiniScale, ListClosed == 0);
    }
    ShapeMainWindow();
}
