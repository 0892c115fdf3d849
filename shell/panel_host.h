// What the main window asks of its panels: the player bar, the display control, preference, add-on
// and library panels and the preset and background panel with its lists. The panels join the player
// in later steps; each implements its part of this host and the main window reaches them only
// through it. The base class answers for a player whose panels are not there yet: creation succeeds,
// commands do nothing, and paths for lists that do not exist are passed over.
#pragma once

#include <string>
#include <vector>

#include "platform/base/handles.h"
#include "platform/base/types.h"

class CPresetFilesHost;

// Named panel operations that keys and start options reach.
enum class PanelAction {
    ToggleByTime,   // UIPreferFrame::ToggleByTime
    ToggleByVolume, // UIPreferFrame::ToggleByVolume
    AddPreset,      // UISetFrame::OnAddPreset
    SavePreset,     // UIPresetListWnd::SavePreset
    ListCopy,       // the edit keys on ActiveList
    ListCut,
    ListPaste,
    ListRedo,
    ListUndo,
    ListSelectAll,
    ListOpen,
    ListDelete,
    OpenMediaFiles,     // UIMainFrame::OpenMediaFiles
    PlayPause,          // UIMainFrame::PlayPause
    CycleRepeatMode,    // UIMainFrame::CycleRepeatMode
    TogglePlayList,     // UISetFrame::TogglePlayList
    ToggleLineIn,       // UIMainFrame::ToggleLineIn
    ToggleMicIn,        // UIMainFrame::ToggleMicIn
    ToggleHelpView,     // UIMainFrame::ToggleHelpView
    CaptureScreen,      // UIMainFrame::CaptureScreen
    TogglePlayListPart, // UIMainFrame::TogglePlayListPart (standard scale only)
};

class CPanelHost {
public:
    virtual ~CPanelHost() = default;

    // Creating the panels as children of the main window (false stops the start-up), their second
    // stage (false stops it too), and the stored play list.
    virtual bool CreatePanels(HWND mainWindow) {
        (void)mainWindow;
        return true;
    }
    virtual bool CreatePanelChildren() { return true; }
    // The second stage has opened the program's own command line: 1 when every path of it was
    // added (also when it named none), 0 when it was empty or a path failed.
    virtual void CommandLineOpened(int opened) { (void)opened; }
    virtual void LoadPlayListDat() {}
    // The player bar's window: the parent of the render area's windows. Null: the main window.
    virtual HWND PlayerBarWindow() { return nullptr; }
    virtual void SetHelpViewShown(int shown) { (void)shown; }
    virtual int MiniScale() { return 0; }
    // Closes the preference panel's open choice pop-ups, as every press in the player does.
    virtual void ClosePreferPopups() {}

    // What the display outputs ask of the player bar and the preference panel.
    virtual void ResumePlayback() {}
    virtual bool SimpleScaleShown() { return false; }
    virtual void ApplyResolution() {}
    virtual void ChosenResolution(int* width, int* height) {
        *width = 640;
        *height = 480;
    }
    virtual void SetOutputButtons(int state) { (void)state; }
    virtual void ResetOutputSelection() {}
    virtual void EnableFullScreenButton() {}

    // What preset application asks of the panels: the applied preset handed on (while the engine is
    // held), the automatic preset change, the list the preset panel shows and the play state.
    virtual void PresetApplied(void* caps, void* preset) {
        (void)caps;
        (void)preset;
    }
    virtual void EnableAutoPreset(int on) { (void)on; }
    virtual void FireAutoPresetStep() {}
    virtual unsigned ShownListType() { return 1; }
    virtual void ShowPresetList() {}
    virtual void SetPlayState(int state) { (void)state; }
    // Without a preset panel the start-up plays the first built-in preset.
    virtual bool HasPresetList() { return false; }

    // Numbered key commands of the four panels, named in shell/key_commands.h.
    virtual void ControlKey(int command) { (void)command; }
    virtual void AddonKey(int command) { (void)command; }
    virtual void PreferKey(int command) { (void)command; }
    virtual void MainKey(int command) { (void)command; }
    virtual void Act(PanelAction action) { (void)action; }

    // The preset list window: its item count, and selecting and applying one position.
    virtual int PresetListCount() { return 0; }
    virtual int PresetListSelectedCount() { return 0; }
    virtual int PresetListSelectedPosition() { return -1; }
    virtual void SelectAndApplyPreset(int position) { (void)position; }
    // Turns the preset list to the page that holds the position.
    virtual void ShowPresetPageOf(int position) { (void)position; }
    virtual void SequenceNext() {}
    virtual void SequencePrevious() {}

    // Lists that receive opened paths. -1: the path is passed over without an open error (there is no
    // such list, or the list has told the user why it did not take the path).
    // Around the additions of one open of many paths: a play list that has no room for them says so
    // once, at the end, not once a path.
    virtual void BeginAddingFiles() {}
    virtual void EndAddingFiles() {}
    virtual int AddFileToPlayList(const std::string& path) {
        (void)path;
        return -1;
    }
    virtual int AddPresetFile(const std::string& path) {
        (void)path;
        return -1;
    }
    virtual int PlayListRowCount() { return 0; }
    // Before the first preset path of a replacing open: empties the user presets (and, for a preset
    // list, the panel play list); the close stores the emptied presets all the same.
    virtual void ClearUserPresets(bool presetList) { (void)presetList; }
    virtual void StartAddedEntry(int play, int row) {
        (void)play;
        (void)row;
    }
    // After preset paths were opened: selects the added positions and plays the first, shows the
    // preset list, makes the additions one undo step and turns to the last page.
    virtual void ShowAddedPresets(const std::vector<int>& positions) { (void)positions; }
    virtual void ShowPresetListLastPage() {}
    // False when the file could not be written (errno says why). A file there that is no user preset
    // list is kept under the name `keptAs` gets ("" when there was none to keep).
    virtual bool SaveUserPresetList(const std::string& path, std::string& keptAs) {
        (void)path;
        keptAs.clear();
        return true;
    }
    // Whether the user preset list was loaded at start (it is saved only then).
    virtual bool UserPresetListLoaded() { return false; }

    // What the close stores in "Info" and what the options set.
    virtual int AutoPresetFlags() { return InfoStatus; }
    virtual float ByTimeSeconds() { return static_cast<float>(InfoTime); }
    virtual float ByVolume() { return static_cast<float>(InfoMute); }
    virtual int Repeat() { return InfoRepeat; }
    virtual int Shuffle() { return InfoShuffle; }
    virtual int LastSongNumber() { return -1; }
    virtual void ApplyFftOption(int command) { PreferKey(command); }
    virtual void SetFrameRateChoice(int index) { (void)index; }
    virtual std::vector<POINT> ResolutionEntries() { return {}; }
    virtual void SetResolutionChoice(int index) { (void)index; }
    virtual void SetTransitionSlider(float seconds) { (void)seconds; }
    virtual void SetVolumeSlider(int percent) { (void)percent; }
    virtual void SetRepeatMode(int mode) { (void)mode; }
    virtual void SetPlayListOption(const std::vector<std::string>& paths) { (void)paths; }
    virtual void SelectPresets(const std::vector<int>& positions) { (void)positions; }
    virtual void SelectAddedPresets() {}
    virtual void ApplyAutoPreset(int flags, int byTimeSeconds, int byVolume) {
        (void)flags;
        (void)byTimeSeconds;
        (void)byVolume;
    }

    // What preset lists set on the preference panel: the By Time and By Mute sliders (without
    // notification) and the mode flags that switching the automatic change on restores.
    virtual void SetByTimeSlider(float value) { (void)value; }
    virtual void SetByMuteSlider(float value) { (void)value; }
    virtual void SetSavedAutoPresetFlags(int flags) { (void)flags; }
    // The panels' answers to the preset files (the preset list's items, the play list, the save
    // dialog); null while there are no panels.
    virtual CPresetFilesHost* PresetFilesPart() { return nullptr; }

    // The values of "Info" read at start, which the base hands back unchanged at close.
    int InfoStatus = 0, InfoTime = 0, InfoMute = 0, InfoRepeat = 0, InfoShuffle = 0;
};
