// The player bar: the skinned child of the main window with the transport buttons, the volume and
// position bars and the song display around the view area. It owns the play state of the whole
// program, the three window scales, the transport and the play list files.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/text/text_mode.h"
#include "panels/player/cd_poll.h"
#include "panels/player/play_list_store.h"
#include "platform/win/window.h"
#include "shell/shared_tip.h"
#include "widgets/bar_slider_wnd.h"
#include "widgets/button_wnd.h"
#include "widgets/yui_wnd.h"

class UISetFrame;
class UISetPlayList;

enum RepeatMode { RepeatAll = 0, RepeatOff = 1, RepeatOne = 2 };

// The position bar: while it is dragged the time under the pointer is shown, and the release seeks.
class UIPosSlider : public YUIPSliderWnd {
protected:
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
};

// The player bar's timers: the display tick, the CD poll and the look for a row that opens.
enum PlayerTimerId : UINT_PTR { kTimerSongTick = 1, kTimerCdPoll = 2, kTimerRowWalk = 3 };

// The most songs the play list holds: a library of a few hundred thousand songs fits, and the rows
// of the largest list the limits let in (a million songs in 64 MB of titles and paths) stay within
// a few hundred megabytes and are read in a few seconds.
inline constexpr std::uint64_t kPlayListRowCap = 1'000'000;

class UIMainFrame : public YUIWnd {
public:
    // Line-in or the microphone chosen on a machine with nothing to record from.
    static constexpr const char* kNoRecordingMessage = "No recording device could be opened.";

    // The children in member order; the index names every slot of the tables below.
    enum Button {
        MaxButton,
        TitleButton,
        HelpButton,
        MinButton,
        ExitButton,
        LineButton,
        MicButton,
        OpenButton,
        RepeatButton,
        PrevButton,
        PlayPauseButton,
        NextButton,
        CaptureButton,
        ModeButton,
        SeparatorButton,
        BarButton,
        kButtonCount
    };
    // The rectangles the scale switches move: ten buttons, the volume bar, Min, Max, Exit, position.
    enum Moving {
        kRectLine,
        kRectMic,
        kRectOpen,
        kRectRepeat,
        kRectPrev,
        kRectPlayPause,
        kRectNext,
        kRectCapture,
        kRectMode,
        kRectSeparator,
        kRectVolume,
        kRectMin,
        kRectMax,
        kRectExit,
        kRectPosition,
        kRectCount
    };

    UIMainFrame();
    ~UIMainFrame() override;

    // 1 when the window exists.
    int Create(HWND parent);
    static int MainFrameEventProc(YUIEventRecord* record, YUIEventTag tag);

    // The six layouts, drawn from the table in player_layouts.cpp: each returns its argument.
    enum class Layout { Standard, StandardList, Collapsed, Mini, MiniList, Simple };
    int BuildStandardLayout(int value) { return BuildLayout(Layout::Standard, value); }
    int BuildStandardListLayout(int value) { return BuildLayout(Layout::StandardList, value); }
    int BuildCollapsedLayout(int value) { return BuildLayout(Layout::Collapsed, value); }
    int BuildMiniLayout(int value) { return BuildLayout(Layout::Mini, value); }
    int BuildMiniListLayout(int value) { return BuildLayout(Layout::MiniList, value); }
    int BuildSimpleLayout(int value) { return BuildLayout(Layout::Simple, value); }
    void DrawStrip(int width, YImage* left, YImage* middle, YImage* right, int y);
    void ToggleMiniScale();
    void ToggleSimpleScale();
    void TogglePlayListPart();
    int MoveChildrenForScale(int dy, int dx);
    void MoveChildrenForSimple(int dy);
    int ShiftLowerChildren(int dy);

    // The play state. Line-in and the microphone need a recording device: without one the state
    // stays, nobody is asked (a preset's input is switched here, at start-up too), and 0 is
    // returned; the user's own choices ask OpenRecording first, which says so.
    int SetPlayState(int state, int force);
    int ToggleLineIn();
    int ToggleMicIn();

    // The song display and the help view.
    int DrawSongInfo(int seconds);
    void ToggleHelpView();

    // The transport.
    int PlayPause();
    int StopPlay();
    int PlayPrev();
    int PlayNext();
    // Previous (-1) or Next (1): starts the row before or after the current one (a random one when
    // shuffling), passing over rows that do not open.
    int StepToPlayableRow(int direction);
    int PlayNextAuto();
    // The look for the next row that opens, after a song's end or Previous or Next: rows whose file was
    // deleted from a folder that is there are taken out of the list, rows out of reach (their folder is
    // not there) and rows that do not open are passed over, once round the list at most. A long look
    // goes on in slices between the window's other messages, so the window draws and answers
    // meanwhile; a user's choice of song, a change of the play state or of the list, and the close end
    // it.
    bool Walking() const { return walk_.kind != WalkKind::None; }
    void EndWalk();
    // Play and a row's activation on a row whose file is gone. A deleted row goes, and the row that
    // takes its place (the same index, or the new last row) is tried first; a row out of reach stays
    // and is tried first itself. Then the look goes on as Next goes (deleted rows out, rows out of
    // reach kept). False, and nothing done, when the row's file is there, no row is current, or the look
    // itself activates the row.
    // Who started it decides how the first row the look opens is opened: Play (the button, the keys, a
    // hand-over) opens it as Play opens a row, a double click as a song the play list started, which the
    // automatic preset change by song follows. Later rows are opened as Next opens them.
    enum class StartedBy { Play, DoubleClick };
    bool WalkFromGoneRow(StartedBy by);
    // How much a slice of the look does: a row whose file is looked for counts 1, a file opened
    // kWalkOpenCost.
    static constexpr int kWalkOpenCost = 512;
    int WalkSliceBudget = 4096;
    int OpenCurrentEntry();
    int StartAddedEntry(int start, int index);
    void ShowRenderViewOnce();
    int DoKeyCommand(int command);
    int CycleRepeatMode();
    void SetRepeatMode(int mode);
    int OnSongEnd();
    void OnTimer(UINT_PTR id);
    void SelectRow(int index);
    void ActivateRow(int index);
    // Redraws the play list's rows where they stand.
    void RefreshPlayList();
    // The opened entry's preset list applied (with its red frames), or the frames cleared for an
    // entry that came without one.
    void ApplyEntryPresetList();

    // The CD drive: binding the library starts the poll timer; a poll that sees a disc come or go
    // stops what plays. PollCDMedia answers 1 on such a change.
    bool BindCdLibrary(const std::string& path);
    int PollCDMedia();

    // The capture of the view (capture.cpp): nothing in the mini and simple scales or before the
    // render view stands; otherwise the engine is held while the picture is saved.
    void CaptureScreen();
    void GrabRenderTarget();
    void ShowCaptureImage();
    int SaveCaptureBitmap();
    void EndCapture();
    void CloseCaptureImage();
    void ShowCaptureOsd();

    // The play list files.
    int AddFileToPlayList(const char* path, const char* presetListPath);
    int ReadM3U(const char* path);
    int WriteM3U(const char* path);
    int OpenMediaFiles();
    int OpenPlayListDialog();
    int SavePlayListDialog();
    void LoadPlayListDat();
    // Writes the stored play list at the close when it was read (what the writer has not written yet,
    // waiting for it); names it on standard error when the songs of the session cannot be stored.
    void SavePlayListDat();
    // The stored play list's path in the settings folder.
    static std::string PlayListDatPath();

    // Hands the changes of the play list to the stored play list's writer, when the list was read; quiet
    // when they cannot be written (the close says so). Never waits for the disk.
    void StorePlayListNow();

    // The bytes on disk of the stored play list the rows make (rows a preset list brought are not
    // stored).
    std::uint64_t StoredPlayListSize() const;
    // True when the play list can take `rows` more rows and the stored play list `bytes` more;
    // otherwise the user is told (once in a batch) and false.
    bool PlayListTakes(std::uint64_t bytes, std::uint64_t rows);
    // One user action that adds many files: additions the limit refuses meanwhile are told once, at
    // its end.
    void BeginAddingBatch();
    void EndAddingBatch();
    class AddingBatch {
    public:
        explicit AddingBatch(UIMainFrame& bar) : bar_(bar) { bar_.BeginAddingBatch(); }
        ~AddingBatch() { bar_.EndAddingBatch(); }
        AddingBatch(const AddingBatch&) = delete;
        AddingBatch& operator=(const AddingBatch&) = delete;

    private:
        UIMainFrame& bar_;
    };
    static constexpr const char* kPlayListFullMessage =
        "A play list can hold 1,000,000 songs and song titles and paths up to 64 MB. What would pass "
        "that was not added.";
    static constexpr const char* kStoredListTooLargeMessage =
        "The stored play list was not added: with it, the play list would pass the 1,000,000 songs or "
        "the 64 MB of song titles and paths it can hold. The stored play list is kept as it was.";
    // Why a CD track is not added where the CD library cannot load.
    static constexpr const char* kCdaNoticeMessage =
        "aspi driver has not installed. Please install aspi driver if you want to play cda file format";
    // Posted to the bar to write the stored play list once the additions at hand are in.
    static constexpr UINT kStorePlayListMessage = WM_APP + 40;

    // Where the play list and the preset panel live (set by the panel host; not owned).
    UISetPlayList* PlayList = nullptr;
    UISetFrame* SetFrame = nullptr;
    // Closes the preference panel's choice pop-ups: a press on any child of the bar does (set by the
    // panel host).
    std::function<void()> ClosePopups;

    std::array<YUIBtnWnd, kButtonCount> Buttons;
    std::array<RECT, kRectCount> ChildRects{};
    RECT PresetNameRect{26, 336, 159, 347};
    RECT SongRect{175, 336, 354, 347};
    RECT TimeRect{356, 336, 406, 347};
    int FirstPlayDone = 0;
    // Set once the stored play list was read: only then is it written back at the close, so a start
    // that fails before reading it leaves the stored list alone.
    int PlayListLoaded = 0;
    // Why the stored play list that was there was not taken at the start; it is never written over.
    enum StoredListRefusal { kStoredTaken = 0, kStoredUnreadable = 1, kStoredTooLarge = 2 };
    int PlayListRefused = kStoredTaken;
    // The largest stored play list, in bytes on disk: the largest list file read, so the list the
    // close writes is always read at the next start. Adding what would take the list past it is
    // refused, and no list file over it is written.
    std::uint64_t PlayListCap = textmode::kTextFileCap;
    // The most rows the play list holds, stored or not (each costs memory); a list file is read only
    // up to it.
    std::uint64_t PlayListRowCap = kPlayListRowCap;
    // Set while a write of the stored play list is posted.
    int StorePending = 0;
    // Keeps "playlist.dat" up to date from a thread of its own once the stored list was read.
    PlayListStore StoredList;
    // Inside an AddingBatch: whether an addition was refused.
    int BatchDepth = 0;
    int BatchRefused = 0;
    // Set when the last AddFileToPlayList was refused for the stored list's limit (the user was told).
    int RefusedForRoom = 0;
    // Set once the user was told that CD tracks cannot be read here; an open dialog clears it, so
    // each dialog tells it once (and the additions before the first dialog once).
    int CdaNoticeShown = 0;
    int ListClosed = 1;
    int SongShown = 0;
    int SeekDragging = 0;
    int Repeat = RepeatAll;
    int Shuffle = 1;
    int HelpViewShown = 0;
    YUIVSliderWnd VolumeSlider;
    float MutedVolume = -1.0f;
    UIPosSlider PosSlider;
    int MiniScale = 0;
    int SimpleScale = 0;
    CDRipModule CDRip;

    // The product page the Title button opens (string resource 3); empty: the button does nothing.
    static std::string ProductPageAddress();

    // The tool tip texts of the buttons whose text changes with a mode.
    SharedTipText RepeatTip{"Shuffle(R)"};
    SharedTipText MaxTip{"Mini Scale"};
    SharedTipText BarTip{"Simple Scale"};

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(CREATESTRUCT* create) override;

private:
    enum class WalkKind { None, Advance, Previous, Next };
    struct RowWalk {
        WalkKind kind = WalkKind::None;
        // Rows it may still try: once round the list as it stood at the start.
        int triesLeft = 0;
        // The row it stands on; the next row to try follows from it.
        int position = -1;
        // The list as the last slice left it: another count, or another row at `position`, means the
        // list was changed meanwhile.
        int count = 0;
        const void* at = nullptr;
        bool told = false;
        // The first row to try is the one it stands on, not the one after it.
        bool fromCurrent = false;
        // The first row it opens is opened as Play opens one (a look Play started); the others, and
        // every row of another look, as a double click or Next opens one.
        bool openFirstAsPlay = false;
        // Rows passed over whose file is out of reach: they stay in the list.
        int kept = 0;
        // Shuffle at the start: each row is tried once at most, in a random order of the rows not
        // tried yet. The rows found deleted then stay in the list until the look ends or a song plays,
        // so that the rows' indexes hold for the whole look.
        bool shuffled = false;
        // Of the shuffled order, how many rows were drawn, the first of them, and (once a second is
        // drawn) the order itself: entry i holds row + 1, or 0 for row i.
        int drawn = 0;
        int firstDrawn = -1;
        std::vector<int> order;
        // Rows found deleted and not yet taken out.
        std::vector<int> gone;
    };
    // Starts the look from the current row, its first slice at once.
    void StartWalk(WalkKind kind, bool fromCurrent = false, bool openFirstAsPlay = false);
    void WalkSlice();
    // Opens a row the look found there (see RowWalk::openFirstAsPlay).
    void OpenWalkRow(int row);
    // Opens the current row as Play does and plays it; when it does not open, the player stops.
    void PlayCurrentRow();
    // The row to try after row `c` of `count`: kWalkStop when the list ends here (repeat off), -1 for
    // none.
    static constexpr int kWalkStop = -2;
    int NextWalkRow(int c, int count);
    // The first row a shuffled look tries, as a song's end, Previous and Next draw it.
    int FirstShuffledRow(int c, int count) const;
    // The next row of the shuffled order, drawn from the rows not tried yet.
    int DrawUntriedRow(int count);
    bool WalkListUnchanged() const;
    // Takes the rows found deleted out of the list, each only on a look at its folder made now: the rows
    // of a folder that went away or emptied meanwhile stay. Returns where row `row` stands afterwards,
    // or, when it went, the row that took its place; `rowWent` says which.
    int PruneGoneRows(std::vector<int>& gone, int row, bool* rowWent = nullptr);
    // Nothing plays while the look goes on, or when it found nothing: neither title nor time stands.
    void ShowNothingPlays();
    RowWalk walk_;
    // Set while a slice opens rows: the play-state changes it makes are its own.
    bool walking_ = false;

    // How adding the entries of a list file went.
    enum class ListAdded { Missing, Unreadable, Empty, TooLarge, Added };
    // Adds the entries of a list file; a list the play list cannot take (rows or stored bytes) is
    // not added at all.
    ListAdded AddListFile(const std::string& path);
    bool PlayListHolds(std::uint64_t bytes, std::uint64_t rows) const;
    // The user is told that the play list is full (once in a batch).
    void RefuseForRoom();
    // Has the stored play list written once the message at hand is done.
    void StoreSoon();
    // Starts keeping the stored play list that was read; `filed`: the file holds the list's rows as
    // they stand.
    void BeginStoring(bool filed);

    bool CreateButton(Button which);
    YImage* Strip(int number, int part);
    // One layout: its bands drawn into a new buffer of its size, then the window's shape and size
    // from it. Returns `value`.
    int BuildLayout(Layout which, int value);
    void DrawRow(int width, int number, int* y);
    void DrawViewBand(int width, int height, int* y);
    void DrawDisplayBand(int width, int height, RECT piece, int* y);
    void DrawFillBand(int width, int height, int* y);
    void MoveChild(int rect, HWND child);
    void MoveRenderView(int x, int y, int width, int height);
    void ShapeMainWindow();
    // The render view takes the view area for good: the start page is deleted, else the help
    // pictures are hidden.
    void ReplaceStartPage();
    void DrawText(const RECT& rect, const std::string& text);
    void ResetPositionSlider();
    // Stops what plays: the MIDI-file player or the output stream. False when the stream refuses.
    bool StopOutput();
    // Starts the capture stream for live input; false, after telling the user, when no recording
    // device can be opened.
    bool OpenRecording();
    void ClearScreens();
    void SetVolume(float percent);
};

// The one player bar, once its window exists.
extern UIMainFrame* MainFrame;
