// The song display below the view area, the position bar's drag and release, and the help view.
#include <algorithm>

#include "core/image/image_helpers.h"
#include "engine/engine_globals.h"
#include "engine/sequence/preset_sequence.h"
#include "panels/player/play_list_text.h"
#include "panels/player/player_bar.h"
#include "panels/player/preset_list_wnd.h"
#include "panels/player/set_frame.h"
#include "panels/player/set_play_list.h"
#include "platform/win/windows.h"
#include "shell/main_window.h"
#include "shell/render_windows.h"
#include "shell/shell_globals.h"
#include "shell/start_page_view.h"
#include "sound/audio_plugins.h"
#include "sound/midi/midi_player_module.h"
#include "widgets/intro_wnd.h"

namespace {

constexpr COLORREF kDisplayColour = 0xDBDEC0;

// The preset's text as the display shows it: the part after the last folder separator.
std::string LastPart(const std::string& text) {
    const std::size_t cut = text.find_last_of("\\/");
    return cut == std::string::npos ? text : text.substr(cut + 1);
}

// The length of what plays, in milliseconds.
DWORD CurrentLengthMs() {
    if (CurrentIsMidi.load() == 1) {
        return MidiPlayer.GetTimeLength();
    }
    DWORD len = 0;
    if (CurrentAudioOut) {
        CurrentAudioOut->getLength_Time(&len);
    }
    return len;
}

} // namespace

void UIMainFrame::DrawText(const RECT& rect, const std::string& text) {
    if (!displayBuffer.HasPicture()) {
        return;
    }
    displayBuffer.FillSolidRect(&rect, kDisplayColour);
    DrawTextFitted(&displayBuffer, text, rect, DT_SINGLELINE | DT_VCENTER, "Gulim", 500, 11);
    InvalidateRect(m_hWnd, &rect, TRUE);
}

int UIMainFrame::DrawSongInfo(int seconds) {
    if (MiniScale == 0 && SetFrame && SetFrame->PresetList.GetSafeHwnd()) {
        const int index = PresetSequence.CurrentIndex();
        if (index >= 0 && index < SetFrame->PresetList.GetCount()) {
            const YUIListItem item = SetFrame->PresetList.GetItemAt(index);
            DrawText(PresetNameRect, LastPart(item.secondText.empty() ? item.name : item.secondText));
        }
    }
    switch (seconds) {
    case -1:
        DrawText(SongRect, "");
        SongShown = 0;
        return 0;
    case -2:
        DrawText(SongRect, "Live performance - Line In");
        return 0;
    case -3:
        DrawText(SongRect, "Live performance - Mic In");
        return 0;
    case -4:
        DrawText(SongRect, "Live performance - Midi In");
        return 0;
    default:
        break;
    }
    const YUIChooseItem entry = PlayList ? PlayList->GetCurrentItem() : YUIChooseItem{};
    DrawText(SongRect, SongText(PlayList ? PlayList->currentRow : -1, entry.text));
    DrawText(TimeRect, SongTimeText(seconds, entry.secondText));
    SongShown = 1;
    return 1;
}

void UIPosSlider::OnMouseMove(UINT flags, POINT point) {
    if (dragging && MainFrame) {
        const RECT client = ClientRect();
        const int width = client.right - client.left;
        point.x = std::clamp<LONG>(point.x, 0, width);
        MainFrame->SeekDragging = 1;
        const float percent =
            width > 0 ? static_cast<float>(point.x) / static_cast<float>(width) * 100.0f : 0.0f;
        const double ms = percent * 0.01 * static_cast<double>(CurrentLengthMs());
        MainFrame->DrawSongInfo(static_cast<int>(ms) / 1000);
    }
    YUIPSliderWnd::OnMouseMove(flags, point);
}

void UIPosSlider::OnLButtonUp(UINT flags, POINT point) {
    const bool wasDragging = dragging != 0;
    YUIPSliderWnd::OnLButtonUp(flags, point);
    if (!MainFrame || !wasDragging) {
        return;
    }
    MainFrame->SeekDragging = 0;
    const DWORD length = CurrentLengthMs();
    const auto target = static_cast<DWORD>(value * 0.01 * static_cast<double>(length));
    const bool midi = CurrentIsMidi.load() == 1;
    if (midi) {
        MidiPlayer.SetTimePos(target);
    } else if (CurrentAudioOut) {
        CurrentAudioOut->setPos_Time(target);
    }
    // The release plays on from the new place, so a paused song goes on too.
    if (PlayState.load() == Paused) {
        MainFrame->Buttons[UIMainFrame::PlayPauseButton].SetFrame(1, 0, TRUE);
        if (midi) {
            MidiPlayer.Resume();
        } else if (CurrentAudioOut) {
            CurrentAudioOut->resume();
        }
    }
    MainFrame->SetPlayState(Playing, 1);
}

namespace {

HWND ViewWindow(const YUIWnd* window) {
    return window ? window->m_hWnd : nullptr;
}

// What the help pictures cover: the last capture, else the start page while the render view has not
// replaced it, else the render view.
HWND CoveredView() {
    if (!MainWindow) {
        return nullptr;
    }
    if (MainWindow->CacheWindow) {
        return ViewWindow(MainWindow->CacheWindow.get());
    }
    if (RenderViewShown == 0 && MainWindow->StartPageView) {
        return MainWindow->StartPageView->Window();
    }
    return RenderSurfaceWindow ? RenderSurfaceWindow->Window() : nullptr;
}

} // namespace

void UIMainFrame::ReplaceStartPage() {
    if (!MainWindow) {
        return;
    }
    if (MainWindow->StartPageView) {
        MainWindow->StartPageView.reset();
    } else if (MainWindow->HelpWindow) {
        ShowWindow(MainWindow->HelpWindow->m_hWnd, SW_HIDE);
    }
    // The next Help press shows the pictures again.
    HelpViewShown = 0;
}

void UIMainFrame::ToggleHelpView() {
    if (MiniScale == 1 || !MainWindow || !MainWindow->HelpWindow) {
        return;
    }
    HWND help = MainWindow->HelpWindow->m_hWnd;
    if (HelpViewShown == 1) {
        // The help standing in for a missing start page is not put away with the Help button.
        if (MainWindow->HelpShown == 1) {
            return;
        }
        HelpViewShown = 0;
        ShowWindow(help, SW_HIDE);
        if (HWND view = CoveredView()) {
            ShowWindow(view, SW_SHOW);
        }
        return;
    }
    HelpViewShown = 1;
    if (HWND view = CoveredView()) {
        ShowWindow(view, SW_HIDE);
    }
    ShowWindow(help, SW_SHOW);
    MainWindow->HelpWindow->Restart();
    // Hiding the view left the player bar an area to repaint, and the bar paints over its children:
    // painting the help alone first would let the bar's black view area cover it again. The bar
    // first, then the help over it.
    UpdateWindow(GetParent(help));
}
