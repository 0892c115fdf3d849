/*
 * Answers the visual panels' requests from the running player's globals, main window, adapter
 * table and sound engine. The main window, the render surface and the analyzer can each be absent,
 * and the calls that use them then do nothing or return a neutral value such as 0, null or an
 * empty list. Most calls only pass a request on; the display-mode list, the engine restart and the
 * reading of package entries do real work here.
 */
#include "panels/visual/visual_services.h"

#include <algorithm>

#include "core/d3d/enumeration.h"
#include "core/infi/infi_archive.h"
#include "engine/analysis/analysis_tables.h"
#include "engine/compositor/screen_compositor.h"
#include "engine/effects/effect_globals.h"
#include "engine/engine_globals.h"
#include "engine/osd/osd_globals.h"
#include "engine/outputs/output_globals.h"
#include "engine/render_pause.h"
#include "engine/sequence/preset_sequence.h"
#include "engine/sound_analyzer.h"
#include "platform/win/message.h"
#include "platform/win/window_pos.h"
#include "shell/display_host.h"
#include "shell/info_settings.h"
#include "shell/main_window.h"
#include "shell/render_windows.h"
#include "shell/shell_globals.h"

// The code is set even without a window; only the timer needs one. SetTimer with the same id
// replaces a pending timer, so a second call after 600 ms moves the expiry to 1600 ms after the
// first.
void CVisualServices::ShowOsd(int code) {
    SetOsdCode(code);
    if (MainWindow && MainWindow->Window()) {
        SetTimer(MainWindow->Window(), kTimerOsdPanel, 1000, nullptr);
    }
}

// Two places hold the number: the digits in the main window and the shared value, where -1 stands
// for none.
void CVisualServices::ClearTypedNumber() {
    if (MainWindow) {
        MainWindow->Typed.Reset();
    }
    TypedPresetNumber.store(-1, std::memory_order_relaxed);
}

void CVisualServices::PresetNext() {
    PresetSequence.Next();
}

void CVisualServices::PresetRandom() {
    PresetSequence.Random();
}

bool CVisualServices::RenderPaused() {
    return RenderPauseBusy.load() == 1;
}

int CVisualServices::CurrentPlayState() {
    return PlayState.load(std::memory_order_relaxed);
}

int CVisualServices::AdapterCount() {
    // The leading colons are needed: without them the name would find this member function instead
    // of the global.
    return ::AdapterCount;
}

int CVisualServices::OutputMode() {
    return MainWindow ? MainWindow->Display().OutputMode() : ::OutputMode.load();
}

int CVisualServices::EnterFullScreen() {
    if (!MainWindow) {
        return 0;
    }
    MainWindow->Display().EnterFullScreen(1, 1);
    // Success is read back from the output mode, where 8 is full screen, not taken from the call
    // itself.
    return MainWindow->Display().OutputMode() == 8 ? 1 : 0;
}

int CVisualServices::EnterVOutMode() {
    return MainWindow ? MainWindow->Display().EnterVOutMode() : 0;
}

int CVisualServices::EnterBothMode() {
    return MainWindow ? MainWindow->Display().EnterBothMode() : 0;
}

void CVisualServices::FallBackToPreview() {
    if (MainWindow) {
        MainWindow->Display().FallBackToPreview();
    }
}

void CVisualServices::ReturnToPreview() {
    if (MainWindow) {
        MainWindow->Display().PreviewButton();
    }
}

bool CVisualServices::AlphaTargetsSupported() {
    // Asked of screen 0's device: the adapter table lets its Direct3D object go once it has listed
    // the adapters, and a check without one would turn every preset's opacity mode on.
    return CheckRenderTargetFormat(ScreenDevices[0].d3d, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8);
}

// Rows follow the mode table's order and are not merged, so two modes of one size that differ in
// another field give two equal rows. A missing device or an empty adapter table gives an empty
// list.
std::vector<DisplayModeRow> CVisualServices::DisplayModes() {
    std::vector<DisplayModeRow> rows;
    YDXDeviceInfo* devices = AdapterTable.GetDevices();
    if (!devices || AdapterTable.GetAdapterCount() == 0) {
        return rows;
    }
    // The index is capped at the last slot of the device array, and the loop below is likewise
    // bounded by the mode array's size as well as its count.
    const YDXDeviceInfo& device =
        devices[std::min<UINT>(AdapterTable.GetDeviceIndex(), kMaxDevicesPerAdapter - 1)];
    for (UINT i = 0; i < device.modeCount && i < kMaxModesPerDevice; ++i) {
        const YDXDisplayMode& m = device.modes[i];
        const bool format =
            m.format == D3DFMT_X8R8G8B8 || m.format == D3DFMT_A8R8G8B8 || m.format == D3DFMT_R8G8B8;
        if (format && m.width <= device.caps.MaxTextureWidth && m.height <= device.caps.MaxTextureHeight) {
            rows.push_back({static_cast<int>(m.width), static_cast<int>(m.height)});
        }
    }
    return rows;
}

// Asks for X8R8G8B8 with a 16-bit depth buffer, whichever listed format the row came from.
bool CVisualServices::SelectDisplayMode(int width, int height) {
    YDXDisplayMode mode;
    mode.width = static_cast<UINT>(width);
    mode.height = static_cast<UINT>(height);
    mode.format = D3DFMT_X8R8G8B8;
    mode.depthFormat = D3DFMT_D16;
    return AdapterTable.SelectMode(&mode) != 0;
}

// Without a render surface the range is 40 to 22050.
float CVisualServices::MinHandleFrequency() {
    return RenderSurfaceWindow ? RenderSurfaceWindow->GetMinFrequency() : 40.0f;
}

float CVisualServices::MaxHandleFrequency() {
    return RenderSurfaceWindow ? RenderSurfaceWindow->GetMaxFrequency() : 22050.0f;
}

void CVisualServices::HideFrequencyTip() {
    if (RenderSurfaceWindow) {
        RenderSurfaceWindow->ShowFrequencyTip(0);
    }
}

// The start time is written before the flag, so a thread that sees the flag set by this store also
// finds the new time.
void CVisualServices::RestartCrossFade() {
    if (PreviousEffect[0]) {
        CrossFadeStartTime = static_cast<float>(TransitionTimer.Elapsed());
        CrossFadeActive.store(1);
    }
}

void CVisualServices::RestartEngine(int fftSize) {
    // The engine only posts its volume-jump notice, so stopping it here cannot wait on this thread.
    const bool running = Analyzer && Analyzer->IsRunning();
    if (Analyzer) {
        Analyzer->Destroy();
    }
    // The size and its matching table change together while the engine is stopped, so it never
    // works with one new and one old. Whether it ran was noted before Destroy, which ends that
    // state; an engine that was stopped stays stopped but still gets the new size.
    FftSize = fftSize;
    CurrentAthTable = AthTableFor(fftSize);
    InfoSettings.FFT = fftSize;
    if (running) {
        Analyzer->Create();
        Analyzer->SetPriority(-1);
    }
}

// The result points into the main window's own array, so the caller must not delete it or keep it
// longer than that window.
YImage* CVisualServices::SkinImage(const char* key) {
    const int index = SkinStateImageIndex(key);
    if (!MainWindow || index < 0) {
        return nullptr;
    }
    YImage& image = MainWindow->SkinStateImages[static_cast<std::size_t>(index)];
    return image.HasPicture() ? &image : nullptr;
}

std::vector<std::uint8_t> CVisualServices::ImageEntry(const char* name) {
    std::vector<std::uint8_t> bytes;
    if (!MainWindow) {
        return bytes;
    }
    InFiStream* stream = MainWindow->ImageArchive.OpenEntry(name);
    if (!stream) {
        return bytes;
    }
    bytes.resize(stream->GetSize());
    // A failed read clears the buffer, so no partly filled data gets out. An entry of length zero
    // also returns empty and looks the same as a missing one.
    if (!bytes.empty() && stream->Read(bytes.data(), static_cast<unsigned>(bytes.size())) < 0) {
        bytes.clear();
    }
    MainWindow->ImageArchive.CloseEntry(stream);
    return bytes;
}

// The player width stays 0 while there is no bar window. A bar with its left edge at 100 and its
// right edge at 900 gives 800.
CVisualServices::Widths CVisualServices::PanelWidths() {
    Widths w;
    w.prefer = preferWidth;
    if (MainWindow) {
        if (HWND bar = MainWindow->Panels().PlayerBarWindow()) {
            RECT r{};
            GetWindowRect(bar, &r);
            w.player = r.right - r.left;
        }
    }
    return w;
}

// With no callback, the expiry arrives at the window as WM_TIMER carrying this id.
void CVisualServices::StartTimer(HWND window, UINT_PTR id, UINT milliseconds) {
    SetTimer(window, id, milliseconds, nullptr);
}

void CVisualServices::StopTimer(HWND window, UINT_PTR id) {
    KillTimer(window, id);
}
