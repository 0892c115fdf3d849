// The player's one main window: it runs the start-up inside its creation, answers the player's own
// messages and timers, routes every keyboard shortcut and closes the player in a fixed order.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/image/yimage.h"
#include "core/infi/infi_archive.h"
#include "platform/win/input.h"
#include "platform/win/window.h"
#include "presets/files/preset_file.h"
#include "presets/library/preset_image_library.h"
#include "shell/options.h"
#include "shell/panel_host.h"
#include "shell/shortcuts.h"
#include "shell/tool_tip_ctrl.h"

class CDisplayHost;
class CPlayerDisplay;
class CRenderSurface;
class CSequenceHost;
class CPlayerWidgetShell;
class YUIIntroWnd;
class CStartPageView;
class CRenderFullScreen;
class CShellPresetFilesHost;
class CHandOffInbox;

inline constexpr const char* kMainWindowClass = "Kalevo v2.0 Frame";
inline constexpr const char* kMainWindowTitle = "Kalevo v2.2 Player";
inline constexpr UINT WM_PRESET_APPLIED = WM_USER + 100;
inline constexpr UINT WM_OPEN_HANDOFF = WM_USER + 106;
// A later start asks the running player to come to the front.
inline constexpr UINT WM_ACTIVATE_INSTANCE = WM_APP + 1;
inline constexpr UINT kCmdEnvironmentSetting = 40088;
inline constexpr UINT kCmdMidiChannelFirst = 40092;
inline constexpr UINT kCmdMidiChannelLast = 40107;

// Main-window timers.
enum MainTimerId : UINT_PTR {
    kTimerModeReapply = 0,
    kTimerOsdKey = 2,
    kTimerOsdPanel = 4,
    kTimerQuitTime = 5,
    kTimerFirstShowing = 6,
    kTimerUpdater = 10,
};

// How a run was started: what the command line and environment switched.
struct StartSwitches {
    bool updater = true;   // start the updater program once the player runs
    bool powerOff = false; // the quit time may power the computer off
};

class CKLV : public CShortcutShell {
public:
    CKLV();
    ~CKLV() override;
    CKLV(const CKLV&) = delete;
    CKLV& operator=(const CKLV&) = delete;

    // Registers the class and creates the window, which runs the start-up. False when it failed.
    bool Create();
    HWND Window() const { return hwnd_; }

    // The start-up steps.
    int OnCreate();
    void CreatePauseEvents();
    void DeletePauseEvents();
    int CheckDirectX(unsigned& version);
    int InitMixer();
    int CreateToolTip();
    int LoadEnvironmentData();
    int LoadResources();
    int CutSkinImages();
    void LoadPlayerBackgrounds();
    // One image of the shape package into the library's common group (nothing when it lacks it).
    void AddShapeImage(const char* file);
    int CreateFrames();
    int InitFrames();
    int CreateAnalyzer();
    void DeleteAnalyzer();
    int CreateCompositor();
    void DeleteCompositor();
    int LoadOptions();
    int SaveOptions();
    void ApplyOptions();
    int CheckStartPage();
    // Makes the start page view, fetches the page and begins its trial; the rest of the start-up goes
    // on while the trial runs.
    void BeginStartPage();
    // Waits for the trial begun and keeps the view when its page is shown (hidden until the first
    // showing, which calls this).
    void FinishStartPage();
    // The start page settings (section "StartPage" of "config.ini").
    std::string StartPageHost();
    std::string StartPageTitle();
    int CreateIntroWindow();
    int DeleteIntroWindow();

    // The close.
    void OnClose();
    // Ends the engine's frame loop; its thread is joined in the teardown. Called inside a render pause
    // that lasts through the teardown, so the engine draws no frame in between.
    void StopEngine();
    void SaveSettings();
    void Teardown();
    int ReleaseStores();
    void DestroyFrameObjects();

    // Messages.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Before the message loop dispatches a message: the shared tool tip sees the mouse first, and the
    // main window acts as a frame for the windows inside it (the start page): its shortcuts come
    // before their keys, the wheel goes by the pointer, and a press outside the window with the
    // focus gives the keys back to the main window. TRUE when the message was handled here.
    BOOL PreTranslateMessage(MSG* msg);
    // One message of the player's loop: pre-translated, else translated and dispatched.
    void HandleLoopMessage(MSG& msg);
    int DispatchShortcutKey(UINT message, WPARAM wParam, LPARAM lParam);
    // The shortcut chain on a message of any of the player's windows (Passed while a modal dialog or
    // box has disabled the main window).
    ShortcutUse RunShortcutKey(UINT message, WPARAM wParam);
    void OnTimer(UINT_PTR id);
    LRESULT OnOpenHandOff();
    void OnDropFiles(HDROP drop);
    int OpenCommandLine(const std::string& line, int play, int replace);
    int OpenPathList(const std::vector<std::string>& paths, int play, int replace);
    void OnMidiChannel(UINT command);
    // Before a list's context menu opens: the channels left out of the picture lose their check mark.
    void CheckMidiChannelMenu(HMENU menu);
    void OpenEnvironmentDialog();
    void FirstShowing();

    // CShortcutShell: what the keyboard chain asks of the main window.
    short KeyState(int vk) override;
    void QuickCapture() override;
    void PostClose() override;
    void ToggleFullScreen() override;
    int OutputMode() override;
    void NextPreset() override;
    void PreviousPreset() override;
    void ToggleVoiceAnalysis() override;
    void ShowBadPresetNumber() override;
    void SetOsd(int code) override;
    void AudioDebugInfo() override;

    // The display outputs (a test's installed host, else the player's own).
    CDisplayHost& Display();
    // The panels (the base host while they are not built).
    CPanelHost& Panels() { return panels_ ? *panels_ : basePanels_; }
    void SetPanelHost(CPanelHost* panels) { panels_ = panels; }

    // The run's switches and its own command line (the text after the program name).
    StartSwitches Switches;
    std::string CommandLine;
    // What later starts hand over; null in a run that takes none.
    CHandOffInbox* HandOffs = nullptr;

    int UiShown = 0;
    int QuitHour = 0, QuitMinute = 0;
    int StartFullScreen = 0;
    RECT SavedWindowRect{};
    std::array<YImage, 41> SkinStateImages;
    std::array<std::unique_ptr<YImage>, 30> BackgroundStrips;
    CInFiArchive ShapeArchive;
    CInFiArchive ImageArchive;
    // The file the last quick capture wrote; empty after one that wrote nothing.
    std::string LastCaptureFile;
    std::string LastPresetFolder, LastShapeFolder, LastBackgroundFolder, LastMediaFolder;
    OptionsMapType OptionsMap;
    // The hover tip the panels register their buttons and sliders with.
    CToolTipCtrl ToolTip;
    std::vector<std::string> MusicFolders;
    int HelpShown = 0;
    TypedDigits Typed;
    // How "option.dat" was read at start, and the map as it was read: the close writes the file only
    // when it was fully understood (or missing) and a setting changed.
    OptionsLoad OptionsState = OptionsLoad::Missing;
    OptionsMapType OptionsAsRead;
    std::unique_ptr<CRenderFullScreen> FullScreenWindow;
    // The intro film, the help pages and the capture picture, all over the render area.
    std::unique_ptr<YUIIntroWnd> IntroWindow;
    std::unique_ptr<YUIIntroWnd> HelpWindow;
    std::unique_ptr<YUIIntroWnd> CacheWindow;
    // The start page while it is shown; null when none.
    std::unique_ptr<CStartPageView> StartPageView;
    // The images of the presets: built-in shapes and backgrounds and those of loaded preset files.
    CPresetImageLibrary ImageLibrary;
    // The one reader and writer of preset files.
    CPresetFile PresetFile;
    // Milliseconds from the process start to the end of the start-up.
    double StartupMs = 0.0;

private:
    static LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Shows one start-up failure text; the start-up then fails.
    int Fail(const std::string& text);
    RECT LayoutRect();
    // The parent of the windows over the render area: the player bar, else this window.
    HWND RenderAreaParent();
    std::string SettingsPath(const char* name) const;
    // Right (1) and Left (-1): the next or previous place of a lone selected preset, else the preset
    // sequence's next or previous preset.
    void StepPreset(int step);
    // The frame's part of PreTranslateMessage, for a message to a window inside this one.
    bool TranslateForViews(const MSG& msg);

    HWND hwnd_ = nullptr;
    std::unique_ptr<CPlayerDisplay> display_;
    std::unique_ptr<CSequenceHost> sequenceHost_;
    std::unique_ptr<CPlayerWidgetShell> widgetShell_;
    std::unique_ptr<CShellPresetFilesHost> presetFilesHost_;
    CPanelHost basePanels_;
    CPanelHost* panels_ = nullptr;
    int captureCounter_ = 0;
    // The start page view while its page's trial runs: StartPageView once it is shown.
    std::unique_ptr<CStartPageView> startPageOpening_;
};

// The index in CKLV::SkinStateImages of a cut skin piece by its key; -1 for a key that is not cut.
int SkinStateImageIndex(const char* key);
// A stored FFT size: 512, 1024, 2048 or 4096 as it is, anything else 1024.
int ClampFftSize(int size);

// Where start-up failures are shown: a message box titled "Error" with the error icon by default;
// tests collect the texts.
void SetStartupErrorSink(void (*sink)(const char* text));
void ShowStartupError(const char* text);
// The message box of paths that could not be opened; replaceable the same way.
void SetOpenErrorSink(void (*sink)(const char* text));
void ShowOpenError(const char* text);
