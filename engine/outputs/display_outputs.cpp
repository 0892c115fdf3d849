/*
 * Moves the rendered picture between the preview window, a full-screen window, a second display,
 * and preview and second display together, rebuilding the Direct3D devices each time. A switch
 * holds the engine, makes its checks, releases the old screens, creates the new device, rebuilds
 * its resources and re-applies the current preset. Sizes, devices, targets and effects live in
 * shared arrays indexed by screen, 0 or 1. OutputMode changes to a non-preview mode after the
 * checks and before the release, which lets FallBack tell an untouched preview from a torn-down
 * one. Switches return 0 on failure, and the callers here then fall back to the preview or close
 * the application.
 */
#include "engine/outputs/display_outputs.h"

#include <cstdio>
#include <vector>

#include "core/d3d/enumeration.h"
#include "core/infi/infi_archive.h"
#include "engine/compositor/overlay_draw.h"
#include "engine/effects/effect_globals.h"
#include "engine/effects/visual_effect.h"
#include "engine/engine_globals.h"
#include "engine/outputs/effect_maker.h"
#include "engine/outputs/output_globals.h"
#include "engine/render_pause.h"
#include "engine/sequence/preset_sequence.h"
#include "platform/base/paths.h"
#include "platform/d3d/d3dx9.h"
#include "platform/win/message_box.h"
#include "platform/win/window.h"
#include "platform/win/window_pos.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"

// The constructor does not set this pointer; the destructor clears it if it still refers to the
// object being destroyed.
CDisplayOutputs* DisplayOutputs = nullptr;

namespace {

constexpr const char* kMemoryMessage =
    "Current screen resolution takes up more the memory space than the memory "
    "space the your graphic card supports. ";
constexpr const char* kOutOfRangeVOut =
    "Current screen resolution is out of the range supporting your pc video output device. It will be output "
    "at %d * %d resolution. Do you want to continue? ";
constexpr const char* kOutOfRangeBoth =
    "Current screen resolution is out of the range supporting your pc video output device. It will be output "
    "at %d * %d resolution. Do you want to continue?";
// Size given to the main window, frame included, when EnterPreviewMode brings it back; the
// preview's view size is measured from its own window instead.
constexpr int kPreviewWidth = 1124, kPreviewHeight = 768;

// The windowed (or mode-7) request given to the adapter table before a windowed device is made.
YDXDisplayMode ModeRequest(UINT width, UINT height) {
    return {width, height, D3DFMT_X8R8G8B8, 0, D3DFMT_D16};
}

// Fractions of a pixel are dropped before the estimate. The flag marks the second screen's share
// when EnterBothMode adds up two screens.
long long NeededFor(float width, float height, bool second = false) {
    return NeededVideoMemory(static_cast<long long>(width), static_cast<long long>(height), second);
}

float Width(const RECT& r) {
    return static_cast<float>(r.right - r.left);
}

float Height(const RECT& r) {
    return static_cast<float>(r.bottom - r.top);
}

} // namespace

CDisplayOutputs::CDisplayOutputs(COutputHost& host) : host_(host) {
    // Restricts the memory query to video memory on the card itself, leaving out system memory
    // reached over the bus.
    videoMemoryCaps_.dwCaps = DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
}

CDisplayOutputs::~CDisplayOutputs() {
    // A different object may be registered by now, and its pointer must survive this one's end.
    if (DisplayOutputs == this) {
        DisplayOutputs = nullptr;
    }
}

// ---- start-up, resources and release ----

int CDisplayOutputs::InitGraphics() {
    // Releasing first lets the set-up run again from a clean start. The result is 1 on success, 0
    // when DirectDraw is not available, and -1 to -7 for the other steps in their order, so the
    // number tells which step failed.
    ReleaseGraphics();
    if (!AdapterTable.Enumerate(1)) {
        return -1;
    }
    // Kept for later decisions: FallBack resets the output buttons only with more than one
    // adapter.
    AdapterCount = static_cast<int>(AdapterTable.GetAdapterCount());
    if (!AdapterTable.SelectDevice(0, 0)) {
        return -2;
    }
    // A mode must be selected in the adapter table before the device is created from it.
    if (!WindowedModeRequest()) {
        return -3;
    }
    if (AdapterTable.GetDevices()[AdapterTable.GetDeviceIndex()].type != D3DDEVTYPE_HAL) {
        return -4;
    }
    if (!ScreenDevices[0].Create(&AdapterTable, host_.PreviewWindow(), 1)) {
        return -5;
    }
    // Without a layout rectangle the view counts as zero by zero. View and target sizes are stored
    // apart, because the target is derived again from the view whenever resources are rebuilt.
    RECT view{};
    if (!host_.PreviewLayoutRect(&view)) {
        view = RECT{};
    }
    ScreenViewWidth[0] = Width(view);
    ScreenViewHeight[0] = Height(view);
    TargetSize(ScreenViewWidth[0], ScreenViewHeight[0], &ScreenTargetWidth[0], &ScreenTargetHeight[0]);

    IDirectDraw7* directDraw = nullptr;
    // DirectDraw serves here just to read the video memory figures; drawing goes through Direct3D
    // 9.
    if (DirectDrawCreateEx(nullptr, &directDraw) != D3D_OK || !directDraw) {
        return 0;
    }
    directDraw_.reset(directDraw);
    QueryVideoMemory();
    VideoMemoryNeeded = static_cast<int>(NeededFor(ScreenTargetWidth[0], ScreenTargetHeight[0]));
    // Must come before CreateScreenResources, which makes its textures in the TargetFormat chosen
    // here.
    if (!CheckTargetFormat(0)) {
        return -6;
    }
    if (!CreateScreenResources(0)) {
        return -7;
    }
    Blank();
    return 1;
}

// Total and free are updated together or not at all: when the query fails, the earlier figures
// stay.
bool CDisplayOutputs::QueryVideoMemory() {
    DWORD total = 0, free = 0;
    if (!directDraw_ || directDraw_->GetAvailableVidMem(&videoMemoryCaps_, &total, &free) != D3D_OK) {
        return false;
    }
    VideoMemoryTotal = total;
    VideoMemoryFree = free;
    return true;
}

// Prefers a render target with alpha and settles for one without. TargetFormat is shared by both
// screens, so the latest successful check decides it; a failed check leaves it as it was.
bool CDisplayOutputs::CheckTargetFormat(int screen) {
    IDirect3D9* d3d = ScreenDevices[screen].d3d;
    if (d3d && CheckRenderTargetFormat(d3d, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8)) {
        TargetFormat = D3DFMT_A8R8G8B8;
    } else if (d3d && CheckRenderTargetFormat(d3d, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8)) {
        TargetFormat = D3DFMT_X8R8G8B8;
    } else {
        return false;
    }
    return true;
}

// Needs a live device, the target size and TargetFormat already set. It stops at the first failure
// and leaves what it has made so far for ReleaseScreenResources to free.
int CDisplayOutputs::CreateScreenResources(int s) {
    IDirect3DDevice9* device = ScreenDevices[s].GetDevice();
    if (!device) {
        return 0;
    }
    const UINT w = static_cast<UINT>(ScreenTargetWidth[s]);
    const UINT h = static_cast<UINT>(ScreenTargetHeight[s]);
    // The current and the outgoing preset each get a target and a quad, so both pictures can exist
    // during a cross-fade. Default-pool resources like these belong to the device and must be
    // released before it is reset.
    for (YDXTexture* target : {&CurrentTargets[s], &OutgoingTargets[s]}) {
        if (!target->Create(device, w, h, 1, D3DUSAGE_RENDERTARGET, TargetFormat, D3DPOOL_DEFAULT)) {
            return 0;
        }
    }
    for (YDXVB* quad : {&CurrentQuads[s], &OutgoingQuads[s]}) {
        if (!quad->Create(device, kQuadBytes, 0, kOverlayFvf, D3DPOOL_DEFAULT)) {
            return 0;
        }
    }
    // No depth surface: no effect draw tests depth, and no clear asks for it.
    CInFiArchive package;
    if (!package.Open(plat::JoinPath(host_.DataFolder(), "tex.dat").c_str())) {
        return 0;
    }
    // Every screen draws its texts with a font and a scratch quad of its own device.
    OsdFont[s] = std::make_unique<YDXFont>("MS sans serif", 10, 1);
    // The font calls report failure with a negative value, unlike the wrappers around them, which
    // return zero.
    if (OsdFont[s]->Create(device) < 0 || OsdFont[s]->OnReset() < 0) {
        return 0;
    }
    if (!OverlayQuad[s].Create(device, kQuadBytes, 0, kOverlayFvf, D3DPOOL_DEFAULT)) {
        return 0;
    }
    // The handle texture exists once, on the first screen's device, so the second screen is
    // complete here.
    if (s != 0) {
        return 1;
    }
    if (!HandleTexture.Create(device, 64, 32, 1, D3DUSAGE_RENDERTARGET, TargetFormat, D3DPOOL_DEFAULT)) {
        return 0;
    }
    InFiStream* entry = package.OpenEntry("FreButton.bmp");
    if (!entry) {
        return 0;
    }
    std::vector<unsigned char> bytes(entry->GetSize());
    // The entry is closed before the result is judged, so a short read does not leave it open. The
    // image is decoded from the local buffer, and only if every byte arrived.
    const int read = entry->Read(bytes.data(), static_cast<unsigned>(bytes.size()));
    package.CloseEntry(entry);
    if (read != static_cast<int>(bytes.size()) ||
        !HandleTexture.CreateFromFileInMemory(device, bytes.data(), static_cast<unsigned>(bytes.size()),
                                              D3DX_DEFAULT, D3DX_DEFAULT)) {
        return 0;
    }
    return 1;
}

// Must run while the screen's device still exists, as ReleaseScreen and ReleaseGraphics arrange.
void CDisplayOutputs::ReleaseScreenResources(int s) {
    CurrentTargets[s].ReleaseWrapped();
    OutgoingTargets[s].ReleaseWrapped();
    CurrentQuads[s].ReleaseWrapped();
    OutgoingQuads[s].ReleaseWrapped();
    OverlayQuad[s].ReleaseWrapped();
    if (s == 0) {
        HandleTexture.ReleaseWrapped();
    }
    // The font object may be absent, for instance when creation stopped before reaching it.
    if (OsdFont[s]) {
        OsdFont[s]->Free();
        OsdFont[s].reset();
    }
}

// Resources go before devices, because Direct3D resources hold references to the device that made
// them. The bound of 2 keeps the loop inside the screen arrays whatever OutputCount holds.
void CDisplayOutputs::ReleaseGraphics() {
    for (unsigned s = 0; s < OutputCount && s < 2; ++s) {
        ReleaseScreenResources(static_cast<int>(s));
    }
    ScreenDevices[1].Release();
    ScreenDevices[0].Release();
    AdapterTable.Clear();
    directDraw_.reset();
}

// Makes two instances of each effect type for the screen, so the current and the outgoing preset
// can use the same type at once. Older instances are deleted, so any CurrentEffect or
// PreviousEffect pointing at them must be cleared afterwards, as RecreateOutputResources does.
int CDisplayOutputs::CreateEffectInstances(int s) {
    for (int i = 0; i < 2; ++i) {
        for (int type = 0; type < kEffectTypeCount; ++type) {
            // The table owns its instances as plain pointers; DeleteEffectInstances frees them.
            delete EffectInstances[type][s][i];
            EffectInstances[type][s][i] = MakeEffect(type).release();
        }
    }
    return 1;
}

void CDisplayOutputs::DeleteEffectInstances(int s) {
    // The screen's current and outgoing effects are among the instances: forget them with them.
    CurrentEffect[s] = nullptr;
    PreviousEffect[s] = nullptr;
    for (int i = 0; i < 2; ++i) {
        for (int type = 0; type < kEffectTypeCount; ++type) {
            delete EffectInstances[type][s][i];
            // An empty slot lets a second release, or the delete in CreateEffectInstances, pass
            // over it without effect.
            EffectInstances[type][s][i] = nullptr;
        }
    }
}

// Expects the screen's device to exist and its view size to be set. With reapply at 1 the current
// preset is also applied; EnterBothMode passes 0 for the first screen and 1 for the second, so the
// preset is applied once, when both screens have their resources.
int CDisplayOutputs::RecreateOutputResources(int s, int reapply) {
    TargetSize(ScreenViewWidth[s], ScreenViewHeight[s], &ScreenTargetWidth[s], &ScreenTargetHeight[s]);
    if (!CheckTargetFormat(s)) {
        return 0;
    }
    if (!CreateScreenResources(s) || !CreateEffectInstances(s)) {
        return 0;
    }
    IDirect3DDevice9* device = ScreenDevices[s].GetDevice();
    const DWORD filter = D3DX_FILTER_POINT | D3DX_FILTER_DITHER;
    host_.LoadCommonTexture("51b-w-b.bmp", s, device, filter, D3DX_DEFAULT);
    host_.LoadCommonTexture("51w-b.bmp", s, device, filter, D3DX_DEFAULT);
    // A running cross-fade cannot go on, since its targets and effects have just been replaced.
    // The index below counts screens, so the pointers of both are cleared whichever one is being
    // rebuilt.
    CrossFadeActive = 0;
    for (int i = 0; i < 2; ++i) {
        PreviousEffect[i] = nullptr;
        CurrentEffect[i] = nullptr;
    }
    if (reapply == 1) {
        // The application ends the pause. Effects it cannot make fail this rebuild, so the caller's
        // fall-back handles them instead of a second rebuild starting inside this one.
        recreating_ = true;
        effectsFailed_ = false;
        // If ReapplyOutputMode is called during this step, it sees recreating_, sets
        // effectsFailed_ and returns at once. That is why the flag is cleared before the call and
        // read after it.
        PresetSequence.ApplyPreset(CPresetSequence::kCurrentIndex, 0, &CurrentPreset, &CurrentPresetOptions);
        recreating_ = false;
        if (effectsFailed_) {
            return 0;
        }
    }
    return 1;
}

// ---- steps shared by the switches ----

void CDisplayOutputs::Blank() {
    for (unsigned s = 0; s < OutputCount && s < 2; ++s) {
        if (IDirect3DDevice9* device = ScreenDevices[s].GetDevice()) {
            // Clearing alone changes just the back buffer; the Present that follows puts the black
            // picture on the screen.
            device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
            ScreenDevices[s].Present();
        }
    }
}

// Expects adapter 0 to be selected and the old device released. The steps depend on each other
// from left to right, and the first failure skips the rest.
bool CDisplayOutputs::MakePreviewDevice() {
    PreviewView();
    return WindowedModeRequest() && ScreenDevices[0].Create(&AdapterTable, host_.PreviewWindow(), 1) &&
           RecreateOutputResources(0, 1);
}

// Works on local sizes, so it updates the memory figure without touching the stored target sizes.
void CDisplayOutputs::NeedPreviewMemory() {
    float targetWidth = 0.0f, targetHeight = 0.0f;
    TargetSize(ScreenViewWidth[0], ScreenViewHeight[0], &targetWidth, &targetHeight);
    VideoMemoryNeeded = static_cast<int>(NeededFor(targetWidth, targetHeight));
}

// The device goes last, after everything that was made from it.
void CDisplayOutputs::ReleaseScreen(int s) {
    ReleaseScreenResources(s);
    DeleteEffectInstances(s);
    ScreenDevices[s].Release();
}

// Measures the preview window itself, so a resize since the last switch is picked up.
void CDisplayOutputs::PreviewView() {
    const RECT r = host_.WindowRect(host_.PreviewWindow());
    ScreenViewWidth[0] = Width(r);
    ScreenViewHeight[0] = Height(r);
}

bool CDisplayOutputs::WindowedModeRequest() {
    const YDXDisplayMode request = ModeRequest(640, 480);
    return AdapterTable.SelectMode(&request) == 1;
}

// The host first puts the user's resolution into the adapter table, then the table's current mode
// is read back. The second-display switches therefore select adapter 1 beforehand. With no
// adapters the mode list is not touched.
bool CDisplayOutputs::ChosenMode(float* width, float* height) {
    host_.ApplyResolution();
    if (AdapterTable.GetAdapterCount() == 0) {
        return false;
    }
    const YDXDisplayMode& mode = AdapterTable.GetModes()[AdapterTable.GetModeIndex()];
    *width = static_cast<float>(mode.width);
    *height = static_cast<float>(mode.height);
    return mode.width > 0 && mode.height > 0;
}

// True means go on. The question appears when either side of the chosen size exceeds the mode: a
// choice of 1920 x 1080 against a mode of 1280 x 720 asks, 1280 x 720 does not. Any answer except
// No counts as consent.
bool CDisplayOutputs::AskOutOfRange(const char* format, float width, float height) {
    int chosenWidth = 0, chosenHeight = 0;
    host_.ChosenResolution(&chosenWidth, &chosenHeight);
    if (chosenWidth <= static_cast<int>(width) && chosenHeight <= static_cast<int>(height)) {
        return true;
    }
    char text[256];
    std::snprintf(text, sizeof text, format, static_cast<int>(width), static_cast<int>(height));
    return host_.MessageBox(text, MB_YESNO) != IDNO;
}

void CDisplayOutputs::MemoryMessage() {
    host_.MessageBox(kMemoryMessage, MB_OK);
}

// ---- the switches ----

int CDisplayOutputs::EnterFullScreen(int hideCursor, int checkMemory) {
    // Taken before the main window is hidden, so that EnterPreviewMode can put it back in the same
    // place.
    SavedWindowRect = host_.WindowRect(host_.MainWindow());
    if (PlayState == Paused) {
        host_.ResumePlayback();
    }
    // Exits before the release end the pause themselves. Once the screens are released, the pause
    // is left to the preset's re-application, here or in the fall-back's rebuild, because the
    // engine has nothing valid to draw until then.
    RenderPauseBegin();
    float width = 0.0f, height = 0.0f;
    if (!ChosenMode(&width, &height)) {
        RenderPauseEnd();
        return 0;
    }
    ScreenViewWidth[0] = width;
    ScreenViewHeight[0] = height;
    float targetWidth = width, targetHeight = height;
    RoundTextureSize(&targetWidth, &targetHeight);
    VideoMemoryNeeded = static_cast<int>(NeededFor(targetWidth, targetHeight));
    // The check applies when the user asks for the switch; ReapplyOutputMode passes 0 and gets
    // neither message nor refusal. Widening the total to long long keeps a large unsigned count
    // from being compared as a negative number.
    if (VideoMemoryNeeded > static_cast<long long>(VideoMemoryTotal) && checkMemory == 1) {
        MemoryMessage();
        RenderPauseEnd();
        return 0;
    }
    ModeSwitching = 1;
    // Set before anything is released: if a later step fails, FallBack sees a mode other than
    // preview and rebuilds the preview.
    OutputMode = kOutputFullScreen;
    host_.ReleaseImageTextures();
    ReleaseScreen(0);
    // Full screen uses one device, so a second screen left from the two-display mode is dropped.
    if (OutputCount == 2) {
        ReleaseScreen(1);
        OutputCount = 1;
        SecondScreenActive = 0;
    }
    HWND fullScreen = host_.FullScreenWindow();
    if (!AdapterTable.SelectDevice(0, 0) || !ScreenDevices[0].Create(&AdapterTable, fullScreen, 0)) {
        ModeSwitching = 0;
        return 0;
    }
    host_.ShowWindow(host_.MainWindow(), SW_HIDE);
    host_.SetFullScreenCursorHiding(0);
    if (host_.IsIconic(fullScreen)) {
        host_.ShowWindow(fullScreen, SW_RESTORE);
    }
    // The display keeps its own mode: the window covers the whole display and the device's picture,
    // at the chosen size, is stretched over it.
    const YDXAdapterInfo* adapter = AdapterTable.GetAdapter(AdapterTable.GetAdapterIndex());
    // Without adapter information the chosen size is used for the window as well.
    const int displayWidth = adapter ? static_cast<int>(adapter->desktopMode.Width) : static_cast<int>(width);
    const int displayHeight =
        adapter ? static_cast<int>(adapter->desktopMode.Height) : static_cast<int>(height);
    host_.SetWindowPos(fullScreen, HWND_TOPMOST, 0, 0, displayWidth, displayHeight, SWP_SHOWWINDOW);
    if (!RecreateOutputResources(0, 1)) {
        ModeSwitching = 0;
        return 0;
    }
    // ToggleFullScreen passes 1 here and to EnterPreviewMode, while ReapplyOutputMode passes 0 to
    // both, so hiding and showing the cursor stay paired.
    if (hideCursor == 1) {
        host_.ShowCursor(false);
    }
    // The engine draws the new screen with its next frame; this thread never draws beside it.
    host_.SetForegroundWindow(fullScreen);
    ModeSwitching = 0;
    return 1;
}

int CDisplayOutputs::EnterVOutMode(int ask) {
    if (PlayState == Paused) {
        host_.ResumePlayback();
    }
    host_.SetOutputButtons(OutputButtons::VOutStarts);
    RenderPauseBegin();
    float width = 0.0f, height = 0.0f;
    // The order matters: adapter 1 must be selected before ChosenMode reads a mode, and the
    // question needs that mode's size. After a refusal the table still points at adapter 1, which
    // FallBack sets back to 0.
    if (!AdapterTable.SelectDevice(1, 0) || !ChosenMode(&width, &height) ||
        (ask == 1 && !AskOutOfRange(kOutOfRangeVOut, width, height))) {
        RenderPauseEnd();
        return 0;
    }
    float targetWidth = 0.0f, targetHeight = 0.0f;
    TargetSize(width, height, &targetWidth, &targetHeight);
    VideoMemoryNeeded = static_cast<int>(NeededFor(targetWidth, targetHeight));
    if (VideoMemoryNeeded > static_cast<long long>(VideoMemoryTotal) && ask == 1) {
        MemoryMessage();
        RenderPauseEnd();
        return 0;
    }
    // Stored only after the checks, so a refused switch keeps the preview's sizes. Although the
    // picture goes to the second adapter, this mode uses the arrays of screen 0, since it has a
    // single output.
    ScreenViewWidth[0] = width;
    ScreenViewHeight[0] = height;
    ModeSwitching = 1;
    OutputMode = kOutputVOut;
    // Has to happen while the old devices and the old OutputCount are still in place.
    Blank();
    SecondScreenActive = 0;
    host_.ReleaseImageTextures();
    ReleaseScreen(0);
    if (OutputCount == 2) {
        ReleaseScreen(1);
        OutputCount = 1;
    }
    HWND fullScreen = host_.FullScreenWindow();
    host_.SetFullScreenCursorHiding(1);
    if (host_.IsIconic(fullScreen)) {
        host_.ShowWindow(fullScreen, SW_RESTORE);
    }
    host_.SetWindowPos(fullScreen, HWND_TOPMOST, 0, 0, static_cast<int>(width), static_cast<int>(height),
                       SWP_SHOWWINDOW);
    if (!ScreenDevices[0].Create(&AdapterTable, fullScreen, 0)) {
        ModeSwitching = 0;
        return 0;
    }
    // The result is kept so that ModeSwitching is cleared on both outcomes before returning.
    const int made = RecreateOutputResources(0, 1);
    ModeSwitching = 0;
    if (!made) {
        return 0;
    }
    host_.SetForegroundWindow(fullScreen);
    return 1;
}

int CDisplayOutputs::EnterBothMode(int ask) {
    if (PlayState == Paused) {
        host_.ResumePlayback();
    }
    host_.SetOutputButtons(OutputButtons::BothStarts);
    RenderPauseBegin();
    float width1 = 0.0f, height1 = 0.0f;
    if (!AdapterTable.SelectDevice(1, 0) || !ChosenMode(&width1, &height1) ||
        (ask == 1 && !AskOutOfRange(kOutOfRangeBoth, width1, height1))) {
        RenderPauseEnd();
        return 0;
    }
    ScreenViewWidth[1] = width1;
    ScreenViewHeight[1] = height1;
    // Screen 0 keeps showing the preview in this mode, so its size is measured again and both
    // screens enter the memory estimate.
    PreviewView();
    float w0 = 0.0f, h0 = 0.0f, w1 = width1, h1 = height1;
    TargetSize(ScreenViewWidth[0], ScreenViewHeight[0], &w0, &h0);
    RoundTextureSize(&w1, &h1);
    VideoMemoryNeeded = static_cast<int>(NeededFor(w0, h0) + NeededFor(w1, h1, true));
    if (VideoMemoryNeeded > static_cast<long long>(VideoMemoryTotal) && ask == 1) {
        MemoryMessage();
        RenderPauseEnd();
        return 0;
    }
    ModeSwitching = 1;
    OutputMode = kOutputBoth;
    host_.ReleaseImageTextures();
    ReleaseScreen(0);
    ReleaseScreen(1);

    // Creates the preview's device on adapter 0, with a mode request of the view's own size
    // instead of the fixed 640 x 480.
    const auto makeFirst = [&] {
        if (!AdapterTable.SelectDevice(0, 0)) {
            return false;
        }
        const YDXDisplayMode request =
            ModeRequest(static_cast<UINT>(ScreenViewWidth[0]), static_cast<UINT>(ScreenViewHeight[0]));
        AdapterTable.SelectMode(&request);
        return ScreenDevices[0].Create(&AdapterTable, host_.PreviewWindow(), 1) == 1;
    };
    const auto makeSecond = [&] {
        if (AdapterCount <= 1) {
            return true;
        }
        if (!AdapterTable.SelectDevice(1, 0)) {
            return false;
        }
        const YDXDisplayMode request = ModeRequest(static_cast<UINT>(width1), static_cast<UINT>(height1));
        AdapterTable.SelectMode(&request);
        // A window left from an earlier entry is removed first, so there is one second-screen
        // window at a time.
        host_.DestroySecondScreenWindow();
        HWND second = host_.CreateSecondScreenWindow();
        if (!second || !ScreenDevices[1].Create(&AdapterTable, second, 0)) {
            return false;
        }
        // The flags make the zero position and size ignored: the call just shows the window and
        // keeps it on top.
        host_.SetWindowPos(second, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
        return true;
    };
    // The platform family decides which device is created first; in either order a failure of the
    // first skips the other.
    const bool made = host_.NtFamily() == 0 ? makeFirst() && makeSecond() : makeSecond() && makeFirst();
    if (!made) {
        ModeSwitching = 0;
        return 0;
    }
    // Must be set before Blank, which covers as many screens as OutputCount says.
    OutputCount = 2;
    SecondScreenActive = 1;
    if (!RecreateOutputResources(0, 0)) {
        ModeSwitching = 0;
        return 0;
    }
    // Both back buffers black while the engine is still held; the re-application below lets it go.
    Blank();
    if (!RecreateOutputResources(1, 1)) {
        ModeSwitching = 0;
        return 0;
    }
    ModeSwitching = 0;
    host_.SetForegroundWindow(host_.MainWindow());
    return 1;
}

int CDisplayOutputs::LeaveBothMode() {
    return LeaveSecondDisplay(true);
}

int CDisplayOutputs::LeaveVOutMode() {
    return LeaveSecondDisplay(false);
}

// Shared way back to the preview. Leaving the two-display mode releases the second device and
// destroys its window; leaving the single-output mode just hides the full-screen window, which is
// used again later.
int CDisplayOutputs::LeaveSecondDisplay(bool both) {
    ModeSwitching = 1;
    if (PlayState == Paused) {
        host_.ResumePlayback();
    }
    // Blanked inside the pause: the engine may be drawing these devices until it is held.
    RenderPauseBegin();
    Blank();
    SecondScreenActive = 0;
    // Lowered after Blank, so that the second display is blanked too.
    OutputCount = 1;
    host_.ReleaseImageTextures();
    if (both) {
        ReleaseScreen(1);
    }
    ReleaseScreen(0);
    AdapterTable.SelectDevice(0, 0);
    if (both) {
        host_.DestroySecondScreenWindow();
    } else {
        host_.ShowWindow(host_.FullScreenWindow(), SW_HIDE);
    }
    if (!MakePreviewDevice()) {
        ModeSwitching = 0;
        return 0;
    }
    NeedPreviewMemory();
    // Reported as preview only once the new device works; until then the previous mode stands.
    OutputMode = kOutputPreview;
    ModeSwitching = 0;
    host_.SetForegroundWindow(host_.MainWindow());
    return 1;
}

// Serves both the return from full screen and a re-entry while the preview is already the mode. It
// releases the preview early, so a failure leaves no working screen and callers must ask for a
// full rebuild.
int CDisplayOutputs::EnterPreviewMode(int showCursor) {
    if (PlayState == Paused) {
        host_.ResumePlayback();
    }
    ModeSwitching = 1;
    HWND fullScreen = host_.FullScreenWindow();
    host_.ShowWindow(fullScreen, SW_HIDE);
    host_.UpdateWindow(fullScreen);
    RenderPauseBegin();
    host_.ReleaseImageTextures();
    ReleaseScreen(0);
    if (!AdapterTable.SelectDevice(0, 0)) {
        ModeSwitching = 0;
        return 0;
    }
    if (!MakePreviewDevice()) {
        ModeSwitching = 0;
        return 0;
    }
    OutputMode = kOutputPreview;
    HWND main = host_.MainWindow();
    if (host_.IsIconic(main)) {
        host_.ShowWindow(main, SW_RESTORE);
    }
    // The window first gets its stored position and fixed size. It then moves to where it was
    // before full screen, except on the first return after a full-screen start, when the stored
    // position stands; StartFullScreen is cleared so this happens once.
    const POINT stored = host_.StoredWindowPosition();
    host_.SetWindowPos(main, nullptr, stored.x, stored.y, kPreviewWidth, kPreviewHeight, SWP_SHOWWINDOW);
    host_.UpdateWindow(main);
    if (StartFullScreen == 1) {
        StartFullScreen = 0;
    } else {
        host_.SetWindowPos(main, nullptr, SavedWindowRect.left, SavedWindowRect.top, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER);
    }
    host_.SetForegroundWindow(main);
    if (showCursor == 1) {
        host_.ShowCursor(true);
    }
    NeedPreviewMemory();
    ModeSwitching = 0;
    return 1;
}

// ---- fall-back and recovery ----

int CDisplayOutputs::RebuildPreview() {
    HWND fullScreen = host_.FullScreenWindow();
    host_.ShowWindow(fullScreen, SW_HIDE);
    host_.UpdateWindow(fullScreen);
    RenderPauseBegin();
    // Textures of the released devices go with them: the re-application loads them anew.
    host_.ReleaseImageTextures();
    // Both screens are released without looking at OutputCount, because a failed switch may have
    // stopped with either of them partly made.
    ReleaseScreen(1);
    ReleaseScreen(0);
    host_.DestroySecondScreenWindow();
    OutputCount = 1;
    SecondScreenActive = 0;
    if (!AdapterTable.SelectDevice(0, 0)) {
        return 0;
    }
    OutputMode = kOutputPreview;
    if (!MakePreviewDevice()) {
        return 0;
    }
    HWND main = host_.MainWindow();
    if (host_.IsIconic(main)) {
        host_.ShowWindow(main, SW_RESTORE);
    }
    host_.ShowWindow(main, SW_SHOW);
    host_.UpdateWindow(main);
    host_.SetFocus(main);
    return 1;
}

int CDisplayOutputs::FallBackToPreview() {
    return FallBack(false);
}

// Picks the lighter of two ways back. OutputMode still at preview means a switch was refused
// before releasing anything; a caller whose failure happened after the release passes rebuild as
// true, since the mode alone would not show it.
int CDisplayOutputs::FallBack(bool rebuild) {
    if (OutputMode == kOutputPreview && !rebuild) {
        // The failed switch released nothing: only the adapter table's choice goes back.
        OutputCount = 1;
        if (!AdapterTable.SelectDevice(0, 0)) {
            return 0;
        }
        // A refused switch may already have written the new size into screen 0's view, so the
        // preview's size is measured again.
        PreviewView();
        if (!WindowedModeRequest()) {
            return 0;
        }
    } else if (!RebuildPreview()) {
        return 0;
    }
    if (AdapterCount > 1) {
        host_.SetOutputButtons(OutputButtons::Preview);
        host_.ResetOutputSelection();
    }
    host_.EnableFullScreenButton();
    return 1;
}

// Last resort: if even the preview cannot be restored, the application is asked to close.
void CDisplayOutputs::FallBackOrClose(bool rebuild) {
    if (!FallBack(rebuild)) {
        host_.PostClose();
    }
}

// Stopping the timer first makes repeated requests restart the wait instead of piling up;
// ReapplyOutputMode stops the same timer when it finishes.
void CDisplayOutputs::RequestModeReapply(unsigned ms) {
    host_.KillTimer(0);
    host_.SetTimer(0, ms);
}

// Enters the current mode again from scratch, without questions or memory refusals. When called
// from inside a rebuild it only records the failure, which makes RecreateOutputResources return 0
// to the switch in progress.
void CDisplayOutputs::ReapplyOutputMode() {
    if (recreating_) {
        effectsFailed_ = true;
        return;
    }
    DeviceLostFlag = 0;
    switch (OutputMode.load()) {
    case kOutputPreview:
        // A failed re-entry has released the preview already: rebuild it whole.
        if (!EnterPreviewMode(0)) {
            FallBackOrClose(true);
        }
        break;
    case kOutputFullScreen:
        if (!EnterFullScreen(0, 0)) {
            // False still leads to a full rebuild here, because OutputMode already names a mode
            // other than preview; the same holds for the two cases below.
            FallBackOrClose(false);
        }
        break;
    case kOutputVOut:
        if (!EnterVOutMode(0)) {
            FallBackOrClose(false);
        }
        break;
    case kOutputBoth:
        // Stays at one until EnterBothMode has created both devices and sets it to two again.
        OutputCount = 1;
        if (!EnterBothMode(0)) {
            FallBackOrClose(false);
        }
        break;
    default:
        break;
    }
    host_.KillTimer(0);
}

// Switches between preview and full screen; the two second-display modes are left alone. A failed
// entry passes false, since it may have been refused with the preview intact, while a failed
// return passes true.
void CDisplayOutputs::ToggleFullScreen() {
    if (host_.SimpleScaleShown()) {
        return;
    }
    if (OutputMode == kOutputFullScreen) {
        if (!EnterPreviewMode(1)) {
            FallBackOrClose(true);
        }
    } else if (OutputMode == kOutputPreview) {
        if (!EnterFullScreen(1, 1)) {
            FallBackOrClose(false);
        }
    }
}

void CDisplayOutputs::PreviewButton() {
    // Stays 1 when the preview is already showing, so the button then does nothing.
    int done = 1;
    switch (OutputMode.load()) {
    case kOutputVOut:
        done = LeaveVOutMode();
        break;
    case kOutputBoth:
        done = LeaveBothMode();
        break;
    case kOutputFullScreen:
        done = EnterPreviewMode(1);
        break;
    default:
        break;
    }
    // Each of these ways back releases the old screens before it can fail, so a full rebuild is
    // needed.
    if (!done) {
        FallBackOrClose(true);
    }
}
