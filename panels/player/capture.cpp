/*
 * Takes a picture of the rendered view and offers to save it as a bitmap. CaptureScreen runs the
 * steps in a fixed order: pause drawing and analysis, hide the view, grab the picture, show it in
 * the view's place, ask for a file, then let EndCapture bring everything back. CaptureImage
 * carries the picture between the steps and is null after a failed grab, which the later steps
 * check. Once the analyzer is suspended, the sequence has to reach EndCapture, which resumes it.
 */
#include "panels/player/capture.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/dialogs/yfile_dialog.h"
#include "core/image/yimage.h"
#include "engine/compositor/screen_compositor.h"
#include "engine/effects/effect_globals.h"
#include "engine/engine_globals.h"
#include "engine/osd/osd_codes.h"
#include "engine/render_pause.h"
#include "engine/sequence/preset_sequence.h"
#include "engine/sequence/sequence_host.h"
#include "engine/sound_analyzer.h"
#include "panels/player/live_preset_reload.h"
#include "panels/player/player_bar.h"
#include "platform/base/clock.h"
#include "platform/base/paths.h"
#include "platform/media/play_sound.h"
#include "platform/sys/user_folders.h"
#include "platform/win/resource.h"
#include "platform/win/windows.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"
#include "shell/main_window.h"
#include "shell/quick_capture.h"
#include "shell/render_windows.h"
#include "shell/shell_globals.h"
#include "widgets/intro_wnd.h"

std::unique_ptr<YImage> CaptureImage;

namespace {

constexpr const char* kCaptureFilter = "32비트 비트맵(*.bmp)|*.bmp|";
constexpr UINT kCaptureSoundId = 142;
// How long the hidden view is given to leave the screen before the picture is taken.
constexpr std::uint32_t kHideDelayMs = 100;
constexpr UINT kCaptureOsdMs = 2000;

HWND RenderView() {
    return RenderSurfaceWindow ? RenderSurfaceWindow->Window() : nullptr;
}

// SND_ASYNC returns while the sound still plays from memory. That works because the bytes belong
// to the program's own resources, which stay loaded. If the resource is not found, the capture
// goes on silently.
void PlayCaptureSound() {
    HINSTANCE self = GetModuleHandle(nullptr);
    HRSRC found = FindResource(self, MAKEINTRESOURCE(kCaptureSoundId), "WAVE");
    if (const void* sound = found ? LockResource(LoadResource(self, found)) : nullptr) {
        sndPlaySoundA(static_cast<const char*>(sound), SND_MEMORY | SND_ASYNC);
    }
}

} // namespace

// For 5 March 2024, 14:07:09, tm_year is 124 and tm_mon is 2, giving 24 and 03 and the name
// "240305140709.bmp". Names therefore sort by time within a century.
std::string CaptureFileName(const std::tm& local) {
    char name[64];
    std::snprintf(name, sizeof(name), "%02d%02d%02d%02d%02d%02d.bmp", local.tm_year + 1900 - 2000,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return name;
}

std::string CaptureStartFolder() {
    const std::string documents = plat::UserDocumentsFolder();
    return documents.empty() ? plat::JoinPath(RootFolder, "Capture") : plat::JoinPath(documents, "Veltanix");
}

void UIMainFrame::CaptureScreen() {
    // Leaves before anything is paused or hidden, so there is nothing for EndCapture to undo.
    if (MiniScale == 1 || RenderViewShown == 0) {
        return;
    }
    // The view's picture stays frozen from the grab to the end of the save dialog; an operation that
    // already holds the engine keeps its pause.
    const CRenderPause pause("capture");
    if (Analyzer) {
        Analyzer->SuspendAnalysis.store(1);
    }
    if (HWND view = RenderView()) {
        ShowWindow(view, SW_HIDE);
    }
    plat::Sleep(kHideDelayMs);
    PlayCaptureSound();
    GrabRenderTarget();
    ShowCaptureImage();
    SaveCaptureBitmap();
    EndCapture();
}

void UIMainFrame::GrabRenderTarget() {
    CaptureImage = GrabScreenPicture(CaptureScreenIndex());
}

void UIMainFrame::ShowCaptureImage() {
    // A failed grab leaves the view empty rather than showing no picture at all.
    if (!MainWindow || !CaptureImage) {
        return;
    }
    // Used when there is no render window: an area of 400 by 300 in the frame's client
    // coordinates.
    RECT area{7, 18, 407, 318};
    if (HWND view = RenderView()) {
        GetWindowRect(view, &area);
        // GetWindowRect answers in screen coordinates, but a child window is placed in its
        // parent's client coordinates, so both corners are converted.
        POINT corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
        ScreenToClient(m_hWnd, &corners[0]);
        ScreenToClient(m_hWnd, &corners[1]);
        area = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
    // The window gets an image object of its own, because CaptureImage is still needed when
    // SaveCaptureBitmap writes the file.
    auto picture = std::make_unique<YImage>();
    auto cache = std::make_unique<YUIIntroWnd>();
    const RECT whole{0, 0, CaptureImage->Width(), CaptureImage->Height()};
    // The checks run in order and stop at the first failure. The picture is then not shown, but
    // the save dialog still follows.
    if (!picture->CreateFromImage(*CaptureImage, whole) ||
        !cache->Create("CacheWnd", WS_CHILD | WS_VISIBLE, area.left, area.top, area.right, area.bottom,
                       m_hWnd, 0) ||
        !cache->AddPicture(std::move(picture))) {
        return;
    }
    cache->Restart();
    ShowWindow(cache->m_hWnd, SW_SHOW);
    // MainWindow owns the window from here until CloseCaptureImage resets it.
    MainWindow->CacheWindow = std::move(cache);
}

int UIMainFrame::SaveCaptureBitmap() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string name = CaptureFileName(local);
    const std::string start = CaptureStartFolder();
    std::error_code ignored;
    // An existing folder is no error. Only the last folder of the path is created, and a failure
    // does not stop the dialog.
    std::filesystem::create_directory(start, ignored);
    YFileDialog dialog(FALSE, "bmp", name.c_str(), OFN_OVERWRITEPROMPT, kCaptureFilter, nullptr);
    // The dialog keeps only this pointer, so start has to live until DoModal returns.
    dialog.m_ofn.lpstrInitialDir = start.c_str();
    if (dialog.DoModal() == IDOK && CaptureImage) {
        CaptureImage->SaveBmp(dialog.GetPathName());
    }
    // The button is released whether the picture was saved or the dialog cancelled.
    Buttons[CaptureButton].SetState(0, 0, FALSE);
    return 1;
}

void UIMainFrame::EndCapture() {
    CloseCaptureImage();
    ShowCaptureOsd();
    if (Analyzer) {
        Analyzer->SuspendAnalysis.store(0);
    }
    if (HWND view = RenderView()) {
        ShowWindow(view, SW_SHOW);
    }
    // Inside the capture's pause, which CaptureScreen ends.
    const CRenderPause pause("capture end");
    KeepOutgoingPreset();
    // A result of 0 means the effects were not created: the output mode is entered again, and the
    // cross-fade and the colour reset below are skipped.
    if (PresetSequence.CreateEffects(CurrentPreset.strEqualizer, &CurrentPreset, &CurrentPresetOptions) ==
        0) {
        // Entering the output mode again makes the screens whole.
        SequenceHost().ReapplyOutputMode();
        return;
    }
    if (PreviousEffect[0]) {
        // The start time is set before the flag, so that whoever sees the flag finds the time of
        // this fade. Without a previous effect there is nothing to fade from.
        CrossFadeStartTime = static_cast<float>(TransitionTimer.Elapsed());
        CrossFadeActive.store(1);
    }
    CurrentPreset.nColorIndex = -1;
}

void UIMainFrame::CloseCaptureImage() {
    if (MainWindow) {
        MainWindow->CacheWindow.reset();
    }
    if (HWND view = RenderView()) {
        ShowWindow(view, SW_SHOW);
    }
}

void UIMainFrame::ShowCaptureOsd() {
    SetOsdCode(kOsdCapture);
    if (MainWindow) {
        SetTimer(MainWindow->Window(), kTimerOsdKey, kCaptureOsdMs, nullptr);
    }
}
