// The main window's construction and the start-up sequence.
#include "shell/main_window.h"

#include <cstdio>

#include "engine/compositor/screen_compositor.h"
#include "engine/engine_globals.h"
#include "engine/render_pause.h"
#include "engine/sequence/preset_sequence.h"
#include "engine/sound_analyzer.h"
#include "platform/base/debug.h"
#include "platform/base/paths.h"
#include "platform/sys/user_folders.h"
#include "platform/win/windows.h"
#include "presets/files/preset_files_host.h"
#include "shell/directx_probe.h"
#include "shell/display_host.h"
#include "shell/package_entry.h"
#include "shell/player_display.h"
#include "shell/player_sequence_host.h"
#include "shell/player_widget_shell.h"
#include "shell/render_windows.h"
#include "shell/shell_globals.h"
#include "shell/shell_preset_files_host.h"
#include "shell/start_page.h"
#include "shell/start_page_view.h"
#include "sound/audio_plugins.h"
#include "sound/mixer/mixer_control.h"
#include "widgets/intro_wnd.h"
#include "widgets/yui_wnd.h"

namespace {

void DefaultErrorBox(const char* text) {
    MessageBox(nullptr, text, "Error", MB_ICONERROR);
}

// This pointer is never null: SetStartupErrorSink turns a null into the default box, so
// ShowStartupError calls it unchecked.
void (*startupErrorSink)(const char*) = &DefaultErrorBox;

constexpr int kMainWidth = 1124;
constexpr int kMainHeight = 768;

} // namespace

// Passing null brings the message box back, which is how a caller undoes its own sink.
void SetStartupErrorSink(void (*sink)(const char* text)) {
    startupErrorSink = sink ? sink : &DefaultErrorBox;
}

// The text goes to the debug output first, because the message box holds this call until the user
// closes it.
void ShowStartupError(const char* text) {
    plat::DebugOut("shell: start-up failed: %s\n", text);
    startupErrorSink(text);
}

// Makes the hosts but installs none of them and creates no window; both happen later, when Create
// runs OnCreate. MainWindow points here from now on, before there is a window handle.
CKLV::CKLV()
    : display_(std::make_unique<CPlayerDisplay>(*this)),
      sequenceHost_(std::make_unique<CPlayerSequenceHost>(*this)),
      widgetShell_(std::make_unique<CPlayerWidgetShell>(*this)),
      presetFilesHost_(std::make_unique<CShellPresetFilesHost>(*this)) {
    RenderViewShown = 0;
    VoiceAnalysisMode.store(0, std::memory_order_relaxed);
    MainWindow = this;
}

// Works both after OnClose and without it. Analyzer tells the two apart: Teardown deletes it and
// sets it to null, so after a close the engine part is skipped.
CKLV::~CKLV() {
    // Destroyed without a close: the engine thread still draws, so it must end before the window,
    // the device and the effects it uses go.
    if (Analyzer) {
        // The pause must span both calls, as in OnClose, so that no frame is drawn between the
        // stop and the release. SaveSettings is left out: a player destroyed this way writes no
        // settings.
        const CRenderPause pause("close");
        StopEngine();
        Teardown();
    }
    IntroWindow.reset();
    HelpWindow.reset();
    CacheWindow.reset();
    StartPageView.reset();
    startPageOpening_.reset();
    // Only a host this window installed is taken out, here and in the two checks below; one that
    // somebody else has put in since stays. It must happen before the members go, or the global
    // would refer to a destroyed host.
    if (&GetWidgetShell() == widgetShell_.get()) {
        InstallWidgetShell(nullptr);
    }
    // After OnClose the handle is still stored but its window is gone, hence IsWindow. Clearing
    // the user data first sends the messages of DestroyWindow to DefWindowProc instead of into a
    // half-destroyed object.
    if (hwnd_ && IsWindow(hwnd_)) {
        SetWindowLongPtr(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    if (MainWindow == this) {
        MainWindow = nullptr;
    }
    if (&SequenceHost() == sequenceHost_.get()) {
        SetSequenceHost(nullptr);
    }
    if (&PresetFilesHost() == presetFilesHost_.get()) {
        SetPresetFilesHost(nullptr);
    }
}

CDisplayHost& CKLV::Display() {
    return DisplayHostInstalled() ? DisplayHost() : *display_;
}

bool CKLV::Create() {
    WNDCLASS wc;
    // The class outlives a CKLV, so a second one in the same process finds it registered and goes
    // on; registering it again would fail.
    if (!GetClassInfo(nullptr, kMainWindowClass, &wc)) {
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &CKLV::StaticProc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kMainWindowClass;
        if (!RegisterClass(&wc)) {
            return false;
        }
    }
    // Created hidden and 1 by 1; OnCreate gives it its real place and size. The last argument
    // carries this object to StaticProc.
    hwnd_ = CreateWindowEx(0, kMainWindowClass, kMainWindowTitle, WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, 100,
                           100, 1, 1, nullptr, nullptr, nullptr, this);
    return hwnd_ != nullptr;
}

// WM_NCCREATE ties the window to its object. hwnd_ is set here because OnCreate needs it before
// CreateWindowEx has returned. Messages that come before the tie, or after the destructor has cut
// it, get the default handling.
LRESULT CKLV::StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<CKLV*>(reinterpret_cast<const CREATESTRUCT*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<CKLV*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (!self) {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    return self->WindowProc(message, wParam, lParam);
}

// Returns -1, the answer to WM_CREATE that makes CreateWindowEx destroy the window and return
// null.
int CKLV::Fail(const std::string& text) {
    // A failed start shows no start page: its trial ends here, not with the window.
    startPageOpening_.reset();
    ShowStartupError(text.c_str());
    return -1;
}

std::string CKLV::SettingsPath(const char* name) const {
    return plat::JoinPath(SettingsFolder, name);
}

HWND CKLV::RenderAreaParent() {
    HWND bar = Panels().PlayerBarWindow();
    return bar ? bar : hwnd_;
}

// A missing entry, or one of another type, gives an all-zero rectangle rather than a failure.
RECT CKLV::LayoutRect() {
    const PropValue v = LayoutStore.GetEntry("Main", "RenderSurface");
    return v.GetType() == PROP_RECT ? v.AsRect() : RECT{};
}

void CKLV::CreatePauseEvents() {
    ::CreatePauseEvents();
}

void CKLV::DeletePauseEvents() {
    ::DeletePauseEvents();
}

// The version is filled in on failure too, since OnCreate puts it into the error text.
int CKLV::CheckDirectX(unsigned& version) {
    version = ProbeDirectXVersion();
    return version >= 0x900 ? 1 : 0;
}

int CKLV::InitMixer() {
    MasterVolume.Init(4, 0x100B, 0x50030001, 2, hwnd_);
    MicSource.Init(7, 0x1003, 0x70010001, hwnd_, "Microphone");
    LineSource.Init(7, 0x100A, 0x70010001, hwnd_, "Wave/MP3");
    return 1;
}

// Drops an earlier analyzer first, so a repeated call leaves one. This only constructs it;
// Analyzer->Create() waits until the end of OnCreate.
int CKLV::CreateAnalyzer() {
    DeleteAnalyzer();
    Analyzer = new CSoundAnalyzer();
    return Analyzer ? 1 : 0;
}

// The null at the end matters beyond a second call: the destructor reads it as "already torn
// down".
void CKLV::DeleteAnalyzer() {
    if (Analyzer) {
        Analyzer->Destroy();
        delete Analyzer;
        Analyzer = nullptr;
    }
}

int CKLV::CreateCompositor() {
    DeleteCompositor();
    Compositor = new CScreenCompositor();
    return Compositor ? 1 : 0;
}

void CKLV::DeleteCompositor() {
    delete Compositor;
    Compositor = nullptr;
}

// The panels come first because RenderAreaParent needs the player bar as parent for the help
// window. A result of 0 makes OnCreate fail.
int CKLV::CreateFrames() {
    LoadPlayerBackgrounds();
    // The six panels, in the order the player builds them; each joins through the panel host.
    if (!Panels().CreatePanels(hwnd_)) {
        return 0;
    }
    const RECT layout = LayoutRect();
    // The help pages; a help window that cannot be made is no failure.
    auto help = std::make_unique<YUIIntroWnd>();
    if (help->Create("HelpWnd", WS_CHILD | WS_VISIBLE, layout.left, layout.top, layout.right, layout.bottom,
                     RenderAreaParent(), 0)) {
        for (const char* page :
             {"Player_info01.bmp", "Player_info02.bmp", "Player_info03.bmp", "Player_info04.bmp"}) {
            std::vector<BYTE> bytes;
            // A page the archive lacks is skipped and the others are still added.
            if (ReadPackageEntry(ImageArchive, page, bytes)) {
                help->AddPictureData(bytes.data(), bytes.size());
            }
        }
        HelpWindow = std::move(help);
    }
    auto surface = std::make_unique<CRenderSurface>();
    if (!surface->Create("RenderSurface", WS_POPUP, layout, hwnd_, 0)) {
        plat::DebugOut("shell: cannot create the render surface\n");
        return 0;
    }
    // The global now owns the surface, and DestroyFrameObjects deletes it.
    RenderSurfaceWindow = surface.release();
    FullScreenWindow = std::make_unique<CRenderFullScreen>();
    if (!FullScreenWindow->Create("Full Screen", WS_POPUP, RECT{}, hwnd_, 0)) {
        plat::DebugOut("shell: cannot create the full-screen window\n");
        return 0;
    }
    // Only borrowed: FullScreenWindow stays the owner, so the close sets this pointer to null
    // without deleting it.
    RenderFullScreenWindow = FullScreenWindow.get();
    // The player's outline is its panels': the rest of the window is cut away.
    UnionSkinChildRegions(hwnd_, FALSE, RGN_OR);
    return 1;
}

int CKLV::InitFrames() {
    if (!Panels().CreatePanelChildren()) {
        return 0;
    }
    // The preset panel's second stage opens the program's own command line and starts its presets;
    // without it the first built-in preset plays.
    Panels().CommandLineOpened(OpenCommandLine(CommandLine, 0, 0));
    if (!Panels().HasPresetList()) {
        PresetSequence.Start(-1);
    }
    Panels().LoadPlayListDat();
    HWND bar = Panels().PlayerBarWindow();
    if (RenderSurfaceWindow) {
        HWND surface = RenderSurfaceWindow->Window();
        // The surface was made as a popup before this point. SetParent does not change the style,
        // so the next line does: WS_CHILD alone drops WS_POPUP and leaves the surface hidden until
        // it is shown.
        SetParent(surface, bar ? bar : hwnd_);
        SetWindowLongPtr(surface, GWL_STYLE, static_cast<LONG_PTR>(WS_CHILD));
    }
    return 1;
}

// If either step fails the view dies with the local pointer, startPageOpening_ stays null and
// FinishStartPage has nothing to do.
void CKLV::BeginStartPage() {
    auto view = std::make_unique<CStartPageView>(StartPageHost(), hwnd_);
    if (view->Create(RenderAreaParent(), LayoutRect()) && view->Begin(StartPageAddress(StartPageHost()))) {
        startPageOpening_ = std::move(view);
    }
}

void CKLV::FinishStartPage() {
    // Moved out first, so startPageOpening_ is empty whatever Finish says; a view whose page
    // failed is destroyed on return.
    std::unique_ptr<CStartPageView> view = std::move(startPageOpening_);
    if (view && view->Finish()) {
        StartPageView = std::move(view);
    }
}

int CKLV::CreateIntroWindow() {
    const RECT layout = LayoutRect();
    IntroWindow = std::make_unique<YUIIntroWnd>();
    // A failure leaves the unusable object in IntroWindow; OnCreate then calls DeleteIntroWindow
    // and goes on without the film.
    if (!IntroWindow->Create("IntroAviWnd", WS_CHILD | WS_VISIBLE, layout.left, layout.top, layout.right,
                             layout.bottom, RenderAreaParent(), 0)) {
        return 0;
    }
    IntroWindow->Restart();
    // Painted at once, because the start-up still has to finish before the message loop can
    // deliver a paint.
    UpdateWindow(IntroWindow->m_hWnd);
    return 1;
}

int CKLV::DeleteIntroWindow() {
    IntroWindow.reset();
    return 1;
}

// Ends the intro and picks what the render area shows. UiShown is set and the timer killed first,
// so that the showing is not done twice. StartPageState records the choice: 1 start page, 2 help
// pages, 4 live preset.
void CKLV::FirstShowing() {
    UiShown = 1;
    KillTimer(hwnd_, kTimerFirstShowing);
    DeleteIntroWindow();
    FinishStartPage();
    // The start page, else the help pages; without either the render area shows the live preset.
    if (StartPageView) {
        ShowWindow(StartPageView->Window(), SW_SHOW);
        InvalidateRect(StartPageView->Window(), nullptr, TRUE);
        UpdateWindow(StartPageView->Window());
        StartPageState = 1;
    } else if (HelpWindow) {
        ShowWindow(HelpWindow->m_hWnd, SW_SHOW);
        HelpWindow->Restart();
        // The intro's area of the bar is still to be repainted: the bar first, the help over it.
        UpdateWindow(GetParent(HelpWindow->m_hWnd));
        StartPageState = 2;
        HelpShown = 1;
        Panels().SetHelpViewShown(1);
    } else if (RenderSurfaceWindow) {
        ShowWindow(RenderSurfaceWindow->Window(), SW_SHOW);
        StartPageState = 4;
        RenderViewShown = 1;
    }
}

// Runs the whole start-up in a fixed order, and the first step that fails returns at once through
// Fail. Later steps rely on earlier ones: folders before settings, options before the MODE and
// MIDIINPORT lookups, panels before anything placed in the player bar.
int CKLV::OnCreate() {
    SetSequenceHost(sequenceHost_.get());
    InstallWidgetShell(widgetShell_.get());
    SetPresetFilesHost(presetFilesHost_.get());
    DragAcceptFiles(hwnd_, TRUE);
    CreatePauseEvents();
    unsigned version = 0;
    if (!CheckDirectX(version)) {
        return Fail(DirectXVersionText(version));
    }
    // SettingsPath builds on SettingsFolder, so no settings file can be named before these lines.
    const plat::DataFolders folders = plat::ResolveDataFolders(plat::ProgramFolder());
    RootFolder = folders.root;
    DataFolder = folders.shipped;
    MusicFolder = plat::JoinPath(RootFolder, "Music");
    SettingsFolder = folders.settings;
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    if (!LoadEnvironmentData()) {
        return Fail("Environmental data cannot be loaded.");
    }
    LoadOptions();
    InitMixer();
    CreateToolTip();
    CutSkinImages();
    if (!CreateFrames()) {
        return Fail("Program frame Cannot be created.");
    }
    const auto mode = OptionsMap.find("MODE");
    // Only the exact text "FULL" counts; "full" or a missing option gives 0. A full-screen start
    // skips the window placing, the intro, its timer and the start page.
    StartFullScreen = (mode != OptionsMap.end() && mode->second == "FULL") ? 1 : 0;
    if (!StartFullScreen) {
        SetWindowPos(hwnd_, HWND_TOP, InfoSettings.PositionX, InfoSettings.PositionY, kMainWidth, kMainHeight,
                     SWP_SHOWWINDOW);
        InvalidateRect(hwnd_, nullptr, TRUE);
        UpdateWindow(hwnd_);
        if (!CreateIntroWindow()) {
            DeleteIntroWindow();
        }
        // The intro may stay 5000 ms, but a start-up that ends sooner calls FirstShowing below,
        // which kills this timer.
        SetTimer(hwnd_, kTimerFirstShowing, 5000, nullptr);
        if (CheckStartPage() == 1) {
            BeginStartPage();
        }
    }
    const auto port = OptionsMap.find("MIDIINPORT");
    HWND bar = Panels().PlayerBarWindow();
    // Without a MIDIINPORT option the port is passed as null.
    if (!InitAudioPlugins(bar, port != OptionsMap.end() ? port->second.c_str() : nullptr)) {
        return Fail("Initializing of Audio is failed.");
    }
    if (const int r = Display().InitGraphics(); r != 1) {
        char text[160];
        // The text with the longest int stays under 100 characters, so the buffer of 160 does not
        // cut it.
        std::snprintf(
            text, sizeof(text),
            "Your graphic card Spec. is lower than what it is required. KLV could not be open.. (%d) ", r);
        return Fail(text);
    }
    if (!Display().CreateEffectInstances(0)) {
        return Fail("Initializing of Equalizer is failed.");
    }
    if (!LoadResources()) {
        return Fail("Initializing of Resource is failed.");
    }
    if (!CreateAnalyzer() || !CreateCompositor()) {
        return Fail("Initializing of internal module is failed.");
    }
    if (!InitFrames()) {
        return Fail("Initializing of Frame is failed.");
    }
    if (UiShown == 0) {
        FirstShowing();
    }
    // SaveSettings writes nothing until this is 1, so a close after a broken start-up cannot
    // replace the stored settings with unset values.
    StartupDone.store(1);
    Analyzer->Create();
    Analyzer->SetPriority(-1);
    // The help pages were read from this archive in CreateFrames, so it must stay open until here.
    ImageArchive.Close();
    ApplyOptions();
    SetTimer(hwnd_, kTimerUpdater, 1, nullptr);
    return 1;
}
