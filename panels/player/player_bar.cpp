/*
 * Builds the player bar's window and turns its children's events into calls of the transport,
 * scale and input methods. OnCreate makes the buttons and the two sliders from tables of layout
 * and skin keys, then adds the tips, draws the standard layout and binds the CD library. The
 * children report to a static event procedure, which reaches the bar through the global MainFrame
 * and sends slider events to the master volume and button presses to the method for their index.
 * WindowProc serves the timers, the end of a song and the posted store of the play list, and saves
 * the list on destruction.
 */
#include "panels/player/player_bar.h"

#include <cstdio>

#include "panels/player/player_tips.h"
#include "panels/player/product_page.h"
#include "panels/player/set_frame.h"
#include "panels/player/set_play_list.h"
#include "platform/base/debug.h"
#include "platform/win/windows.h"
#include "shell/main_window.h"
#include "shell/shell_globals.h"
#include "sound/mixer/mixer_control.h"
#include "sound/plugin_api/audio_plugin.h"
#include "widgets/shell_seam.h"

UIMainFrame* MainFrame = nullptr;

namespace {

// One button: its layout key, its frames and what it moves with.
struct ButtonSpec {
    // Names the rectangle in the layout store and also the child window; the strings in normal and
    // hover are keys of the skin store.
    const char* key;
    // Frames in the order of the button's states. Names left out are null and are skipped on
    // creation, so only the repeat button fills all four places.
    const char* normal[4];
    const char* hover[4];
    bool hover_on;
    int rect; // slot in ChildRects, -1 for a button that never moves
};

// Indexed by UIMainFrame::Button, so the rows must keep the order of that enum; a row out of place
// would give a button another one's key, frames and moving rectangle.
constexpr ButtonSpec kButtons[UIMainFrame::kButtonCount] = {
    {.key = "Max_Btn",
     .normal = {"Max_Inact"},
     .hover = {"Max_Act"},
     .hover_on = true,
     .rect = UIMainFrame::kRectMax},
    {.key = "Title_Btn", .normal = {"Title_Inact"}, .hover = {"Title_Act"}, .hover_on = true, .rect = -1},
    {.key = "Help_Btn", .normal = {"Help_Inact"}, .hover = {"Help_Act"}, .hover_on = true, .rect = -1},
    {.key = "Min_Btn",
     .normal = {"Min_Inact"},
     .hover = {"Min_Act"},
     .hover_on = true,
     .rect = UIMainFrame::kRectMin},
    {.key = "Exit_Btn",
     .normal = {"Exit_Inact"},
     .hover = {"Exit_Act"},
     .hover_on = true,
     .rect = UIMainFrame::kRectExit},
    {.key = "Line_Btn",
     .normal = {"Line_Inact", "Line_Act"},
     .hover = {},
     .hover_on = false,
     .rect = UIMainFrame::kRectLine},
    {.key = "Mic_Btn",
     .normal = {"Mic_Inact", "Mic_Act"},
     .hover = {},
     .hover_on = false,
     .rect = UIMainFrame::kRectMic},
    {.key = "Open_Btn",
     .normal = {"Open_Inact"},
     .hover = {"Open_Act"},
     .hover_on = true,
     .rect = UIMainFrame::kRectOpen},
    {.key = "Repeat_Btn",
     .normal = {"Shuffle_Inact", "Repeat_Inact", "Repeat2_Inact", "Repeat3_Inact"},
     .hover = {"Shuffle_Act", "Repeat_Act", "Repeat2_Act", "Repeat3_Act"},
     .hover_on = true,
     .rect = UIMainFrame::kRectRepeat},
    {.key = "Prev_Btn",
     .normal = {"Prev_Inact"},
     .hover = {"Prev_Act"},
     .hover_on = true,
     .rect = UIMainFrame::kRectPrev},
    {.key = "PlayPause_Btn",
     .normal = {"PlayPause_Inact", "PlayPause_Act"},
     .hover = {},
     .hover_on = false,
     .rect = UIMainFrame::kRectPlayPause},
    {.key = "Next_Btn",
     .normal = {"Next_Inact"},
     .hover = {"Next_Act"},
     .hover_on = true,
     .rect = UIMainFrame::kRectNext},
    {.key = "Capture_Btn",
     .normal = {"Capture_Inact"},
     .hover = {"Capture_Act"},
     .hover_on = true,
     .rect = UIMainFrame::kRectCapture},
    {.key = "Mode_Btn",
     .normal = {"Mode_Inact"},
     .hover = {"Mode_Act"},
     .hover_on = true,
     .rect = UIMainFrame::kRectMode},
    {.key = "Seperate_Btn",
     .normal = {"Seperate_Inact"},
     .hover = {"Seperate_Inact"},
     .hover_on = true,
     .rect = UIMainFrame::kRectSeparator},
    {.key = "Bar_Btn", .normal = {}, .hover = {}, .hover_on = false, .rect = -1},
};

// The creation order of the children; -1 and -2 stand for the volume and position bars.
constexpr int kVolume = -1, kPosition = -2;
// Values from 0 up are Button indexes, which is why the two bars can use negative ones. A new
// button must be entered here as well as in kButtons, or its window is never created.
constexpr int kCreateOrder[] = {UIMainFrame::MaxButton,
                                kVolume,
                                UIMainFrame::LineButton,
                                UIMainFrame::MicButton,
                                UIMainFrame::OpenButton,
                                UIMainFrame::RepeatButton,
                                UIMainFrame::PrevButton,
                                UIMainFrame::PlayPauseButton,
                                UIMainFrame::NextButton,
                                UIMainFrame::CaptureButton,
                                UIMainFrame::ModeButton,
                                UIMainFrame::SeparatorButton,
                                kPosition,
                                UIMainFrame::BarButton,
                                UIMainFrame::HelpButton,
                                UIMainFrame::MinButton,
                                UIMainFrame::TitleButton,
                                UIMainFrame::ExitButton};

// An entry that is not a rectangle gives all zeros, so the callers go on without a check of their
// own.
RECT LayoutRect(const char* key) {
    const PropValue v = LayoutStore.GetEntry("NewPlayer", key);
    return v.GetType() == PROP_RECT ? v.AsRect() : RECT{};
}

RECT SkinRect(const char* key) {
    const PropValue v = ControlImageStore.GetEntry("NewPlayer", key);
    return v.GetType() == PROP_RECT ? v.AsRect() : RECT{};
}

} // namespace

UIMainFrame::UIMainFrame() {
    // Set here and not in Create, so that events the children send while OnCreate still runs
    // already find the bar.
    MainFrame = this;
}

UIMainFrame::~UIMainFrame() {
    // The window must go while the object is still a whole UIMainFrame: WM_DESTROY has to reach
    // this class's WindowProc, which saves the play list. Left to a base destructor, the override
    // would no longer be called.
    if (m_hWnd) {
        DestroyWindow(m_hWnd);
    }
    // A bar constructed later has taken the pointer over; it must not be cleared from under that
    // one.
    if (MainFrame == this) {
        MainFrame = nullptr;
    }
}

int UIMainFrame::Create(HWND parent) {
    // Created with no size of its own: the standard layout built at the end of OnCreate gives the
    // window its shape and size.
    return CreateOfClass("UIMainFrame Class", "UIMainFrame", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent, 0)
               ? 1
               : 0;
}

bool UIMainFrame::CreateButton(Button which) {
    const ButtonSpec& spec = kButtons[which];
    YUIBtnWnd& button = Buttons[static_cast<std::size_t>(which)];
    // The bar button takes its place and its two frames from numbers written here; the others look
    // theirs up in the stores.
    RECT r = which == BarButton ? RECT{115, 7, 124, 12} : LayoutRect(spec.key);
    // Keeps the place from the layout for the scale switches, which move the children by these
    // rectangles. Buttons with -1 have no slot to fill.
    if (spec.rect >= 0) {
        ChildRects[static_cast<std::size_t>(spec.rect)] = r;
    }
    button.sheet = &PlayerSkin;
    if (which == BarButton) {
        button.AddStateRect(0, 215, 0, 225, 6, -1);
        button.AddStateRect(0, 226, 0, 236, 6, -1);
    } else {
        // Group 0 takes the normal frames and group 1 the hover frames. The order of adding gives
        // each frame its number, which SetState picks later: number 1 of the line button is
        // "Line_Act".
        for (const char* key : spec.normal) {
            if (key) {
                const RECT f = SkinRect(key);
                button.AddStateRect(0, f.left, f.top, f.right, f.bottom, -1);
            }
        }
        for (const char* key : spec.hover) {
            if (key) {
                const RECT f = SkinRect(key);
                button.AddStateRect(1, f.left, f.top, f.right, f.bottom, -1);
            }
        }
    }
    if (!spec.hover_on) {
        button.hoverAllowed = 0;
        button.hoverAllowedWhenEnabled = 0;
    }
    if (which == TitleButton) {
        button.checkCovering = 0;
    }
    // Frames and hover flags are set before this call, so the window's first paint already finds
    // them.
    if (!button.Create(which == BarButton ? "Bar_Btn" : spec.key, WS_CHILD | WS_VISIBLE, r.left, r.top,
                       r.right, r.bottom, m_hWnd, 0)) {
        return false;
    }
    button.SetEventHandler(&UIMainFrame::MainFrameEventProc);
    button.SetHoverCursor(GetWidgetShell().LoadProgramCursor(kButtonHoverCursorId));
    button.SetState(0, 0, TRUE);
    if (which == BarButton) {
        ShowWindow(button.GetSafeHwnd(), SW_HIDE);
    }
    return true;
}

namespace {

// The common set-up of the two bars.
template <typename Bar>
bool SetUpBar(Bar& bar, const char* key, const char* name, HWND parent, RECT* slot, bool withThumb) {
    const RECT r = LayoutRect(key);
    *slot = r;
    if (!bar.Create(name, WS_CHILD | WS_VISIBLE, r.left, r.top, r.right, r.bottom, parent, 0)) {
        return false;
    }
    // Both bars run from 0 to 100, so the volume is converted to a percentage on its way in and
    // back on its way out.
    bar.SetRange(0.0f, 100.0f);
    bar.SetDecimals(0);
    bar.SetThumbSize(0, 0);
    bar.backgroundColour = 0x6D6F60;
    bar.SetTrackLength(r.right - r.left);
    bar.SetHorizontal(1);
    bar.step = 1.0f;
    bar.SetFontName("MS sans serif");
    bar.fillMode = 1;
    bar.SetEventHandler(&UIMainFrame::MainFrameEventProc);
    // The pictures are cut by the main window. Without one the bar still counts as set up, only
    // without images.
    if (!MainWindow) {
        return true;
    }
    auto& images = MainWindow->SkinStateImages;
    // Among the main window's cut images, the player bars' track pieces and thumb pieces.
    constexpr int kPlayerTrack = 21, kPlayerThumb = 24;
    // Slots 0 to 2 take images 21 to 23.
    for (int i = 0; i < 3; ++i) {
        bar.SetImage(i, &images[static_cast<std::size_t>(kPlayerTrack + i)]);
    }
    if (withThumb) {
        // The nine thumb images, 24 to 32, go in twice, into slots 3 to 11 and again into 12 to
        // 20, so both sets look the same.
        for (int i = 0; i < 9; ++i) {
            bar.SetImage(3 + i, &images[static_cast<std::size_t>(kPlayerThumb + i)]);
            bar.SetImage(12 + i, &images[static_cast<std::size_t>(kPlayerThumb + i)]);
        }
    }
    return true;
}

} // namespace

int UIMainFrame::OnCreate(CREATESTRUCT* create) {
    if (YUIWnd::OnCreate(create) == -1) {
        return -1;
    }
    for (int child : kCreateOrder) {
        bool ok = true;
        if (child == kVolume) {
            ok = SetUpBar(VolumeSlider, "Vol_Slider", "Vol", m_hWnd, &ChildRects[kRectVolume], false);
            if (ok) {
                VolumeSlider.wheelEnabled = 1;
                // The fader value as a percentage of its maximum: 0.5 of a maximum of 2 gives 25.
                // The test keeps a maximum of 0 from being divided by.
                SetVolume(MasterVolume.GetMaximum() > 0.0f
                              ? MasterVolume.GetFaderValue() * 100.0f / MasterVolume.GetMaximum()
                              : 0.0f);
                VolumeSlider.Redraw();
            }
        } else if (child == kPosition) {
            ok = SetUpBar(PosSlider, "Pos_Slider", "Pos", m_hWnd, &ChildRects[kRectPosition], true);
            if (ok) {
                PosSlider.wheelEnabled = 0;
                PosSlider.SetValue(0.0f, 1, 1);
                PosSlider.Redraw();
            }
        } else {
            ok = CreateButton(static_cast<Button>(child));
        }
        if (!ok) {
            plat::DebugOut("player: child %d of the player bar cannot be created\n", child);
            // A -1 answer to the creation message makes Windows destroy the half-made window, so
            // one missing child fails the whole bar.
            return -1;
        }
    }
    // The tips and the layout work on the children and their rectangles, so both wait until the
    // loop has made them all.
    AddPlayerBarTips(*this);
    BuildStandardLayout(0);
    // Dragging the bar anywhere but on a child moves the whole main window.
    dragMode = 2;
    // Comes last because binding starts the poll timer, which should find a complete bar. The
    // result is not looked at: a bar without a CD library is still created.
    BindCdLibrary(CdRipLibraryPath());
    return 0;
}

void UIMainFrame::SetVolume(float percent) {
    VolumeSlider.SetValue(percent, 1, 1);
}

int UIMainFrame::MainFrameEventProc(YUIEventRecord* record, YUIEventTag tag) {
    UIMainFrame* bar = MainFrame;
    if (!bar || !record) {
        return 1;
    }
    // The sender is not looked at: whichever child sends one of these tags sets the volume. This
    // is the reverse of the conversion in OnCreate, so 25 with a maximum of 2 sets 0.5.
    if (tag == YUIN_VSLIDER_CHANGING || tag == YUIN_VSLIDER_DRAG || tag == YUIN_VSLIDER_RELEASE ||
        tag == YUIN_VSLIDER_WHEEL) {
        const float v = static_cast<YUISliderEventRecord*>(record)->value;
        MasterVolume.SetFaderValue(MasterVolume.GetMaximum() * v * 0.01f);
        return 1;
    }
    // Such a press closes the pop-ups and then leaves at the next test, since the buttons act on
    // an event of their own, YUIN_BTN_DOWN.
    if (tag == YUIN_LBUTTONDOWN && bar->ClosePopups) {
        bar->ClosePopups();
    }
    // The buttons act when pressed, as every panel's do.
    if (tag != YUIN_BTN_DOWN) {
        return 1;
    }
    // The sender's address gives the button's index. A sender that is none of the buttons runs
    // through the loop without effect.
    for (int i = 0; i < kButtonCount; ++i) {
        YUIBtnWnd& button = bar->Buttons[static_cast<std::size_t>(i)];
        if (record->sender != &button) {
            continue;
        }
        // The buttons that change the window under the pointer, or leave it, let the mouse go first.
        const auto letGo = [&button] {
            // Compared first, so that a capture held by another window is left alone.
            if (GetCapture() == button.GetSafeHwnd()) {
                ReleaseCapture();
            }
        };
        switch (i) {
        case MaxButton:
            letGo();
            bar->ToggleMiniScale();
            // The switch can move the button away from the pointer, so it is put back to its
            // normal frames here and does not wait for the mouse to leave it.
            button.SetState(0, -1, TRUE);
            break;
        case TitleButton:
            letGo();
            OpenProductPage();
            button.SetState(0, -1, TRUE);
            break;
        case HelpButton:
            bar->ToggleHelpView();
            break;
        case MinButton: {
            letGo();
            button.SetState(0, -1, TRUE);
            // A minimized window has no usable place: the close stores this one.
            HWND main = GetAncestor(bar->m_hWnd, GA_ROOT);
            RECT r{};
            GetWindowRect(main, &r);
            InfoSettings.PositionX = r.left;
            InfoSettings.PositionY = r.top;
            ShowWindow(main, SW_MINIMIZE);
            break;
        }
        case ExitButton:
            // Posted and not sent, so that this handler and the button's own press handling have
            // returned before the close can destroy the button.
            PostMessage(GetAncestor(bar->m_hWnd, GA_ROOT), WM_CLOSE, 0, 0);
            break;
        case LineButton:
            bar->ToggleLineIn();
            break;
        case MicButton:
            bar->ToggleMicIn();
            break;
        case OpenButton:
            bar->OpenMediaFiles();
            break;
        case RepeatButton:
            bar->CycleRepeatMode();
            break;
        case PrevButton:
            bar->PlayPrev();
            break;
        case PlayPauseButton:
            bar->PlayPause();
            break;
        case NextButton:
            bar->PlayNext();
            break;
        case CaptureButton:
            bar->CaptureScreen();
            break;
        case ModeButton:
            bar->TogglePlayListPart();
            break;
        case BarButton:
            bar->ToggleSimpleScale();
            break;
        // The separator ends up here: it is made as a button but has no action.
        default:
            break;
        }
        break;
    }
    return 1;
}

LRESULT UIMainFrame::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // Every timer of this window ends in OnTimer; the base class does not get to see the message.
    case WM_TIMER:
        OnTimer(static_cast<UINT_PTR>(wParam));
        return 0;
    case WM_STREAM_END:
        return OnSongEnd();
    case kStorePlayListMessage:
        StorePlayListNow();
        return 0;
    // The look ends before the save because a shuffled look keeps the rows it found deleted in the
    // list until it ends; saved first, they would be stored again. The case breaks instead of
    // returning, so the base class handles the destruction too.
    case WM_DESTROY:
        EndWalk();
        SavePlayListDat();
        break;
    default:
        break;
    }
    return YUIWnd::WindowProc(msg, wParam, lParam);
}
