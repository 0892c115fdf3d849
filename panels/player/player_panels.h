// The panels as the main window reaches them: the player bar, the preset panel with its lists and
// the library panel, created as children of the main window and answered for through the panel host.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "panels/visual/visual_panels.h"
#include "shell/panel_host.h"

class CPlayerPresetFilesHost;
class UILibraryFrame;
class UIMainFrame;
class UISetFrame;

class CPlayerPanels : public CPanelHost {
public:
    CPlayerPanels();
    ~CPlayerPanels() override;

    UIMainFrame& Bar() { return *bar_; }
    UISetFrame& Set() { return *set_; }
    UILibraryFrame& Library() { return *library_; }
    CVisualPanels& Visual() { return visual_; }

    bool CreatePanels(HWND mainWindow) override;
    bool CreatePanelChildren() override;
    void LoadPlayListDat() override;
    HWND PlayerBarWindow() override;
    void SetHelpViewShown(int shown) override;
    int MiniScale() override;

    void ResumePlayback() override;
    bool SimpleScaleShown() override;
    void ApplyResolution() override { visual_.ApplyResolution(); }
    void ChosenResolution(int* width, int* height) override { visual_.ChosenResolution(width, height); }
    void SetOutputButtons(int state) override { visual_.SetOutputButtons(state); }
    void ResetOutputSelection() override { visual_.ResetOutputSelection(); }
    void EnableFullScreenButton() override { visual_.EnableFullScreenButton(); }

    void PresetApplied(void* caps, void* preset) override;
    void EnableAutoPreset(int on) override { visual_.EnableAutoPreset(on); }
    void FireAutoPresetStep() override { visual_.FireAutoPresetStep(); }

    unsigned ShownListType() override;
    void ShowPresetList() override;
    void SetPlayState(int state) override;
    bool HasPresetList() override { return true; }

    void ControlKey(int command) override { visual_.ControlKey(command); }
    void AddonKey(int command) override { visual_.AddonKey(command); }
    void PreferKey(int command) override { visual_.PreferKey(command); }
    void MainKey(int command) override;
    void Act(PanelAction action) override;

    int PresetListCount() override;
    int PresetListSelectedCount() override;
    int PresetListSelectedPosition() override;
    void SelectAndApplyPreset(int position) override;
    void SequenceNext() override;
    void SequencePrevious() override;

    void BeginAddingFiles() override;
    void EndAddingFiles() override;
    int AddFileToPlayList(const std::string& path) override;
    int AddPresetFile(const std::string& path) override;
    void ClearUserPresets(bool presetList) override;
    void ShowAddedPresets(const std::vector<int>& positions) override;
    void ShowPresetListLastPage() override;
    void SelectPresets(const std::vector<int>& positions) override;
    void SelectAddedPresets() override;
    void SetPlayListOption(const std::vector<std::string>& paths) override;
    void ShowPresetPageOf(int position) override;
    void ClosePreferPopups() override { visual_.Services().ClosePopups(0); }
    int PlayListRowCount() override;
    void StartAddedEntry(int play, int row) override;
    bool SaveUserPresetList(const std::string& path, std::string& keptAs) override;
    bool UserPresetListLoaded() override { return userListLoaded_; }
    void CommandLineOpened(int opened) override;
    // The preset list's and play list's answers to the preset files, behind the main window's seam.
    CPresetFilesHost* PresetFilesPart() override;

    int AutoPresetFlags() override { return visual_.AutoPresetFlags(); }
    float ByTimeSeconds() override { return visual_.ByTimeSeconds(); }
    float ByVolume() override { return visual_.ByVolume(); }
    void ApplyFftOption(int command) override { visual_.ApplyFftOption(command); }
    void SetFrameRateChoice(int index) override { visual_.SetFrameRateChoice(index); }
    std::vector<POINT> ResolutionEntries() override { return visual_.ResolutionEntries(); }
    void SetResolutionChoice(int index) override { visual_.SetResolutionChoice(index); }
    void SetTransitionSlider(float seconds) override { visual_.SetTransitionSlider(seconds); }
    void SetByTimeSlider(float value) override { visual_.SetByTimeSlider(value); }
    void SetByMuteSlider(float value) override { visual_.SetByMuteSlider(value); }
    void SetSavedAutoPresetFlags(int flags) override { visual_.SetSavedAutoPresetFlags(flags); }
    void ApplyAutoPreset(int flags, int byTimeSeconds, int byVolume) override {
        visual_.ApplyAutoPreset(flags, byTimeSeconds, byVolume);
    }
    int Repeat() override;
    int Shuffle() override;
    int LastSongNumber() override;
    void SetVolumeSlider(int percent) override;
    void SetRepeatMode(int mode) override;

private:
    // The display control panel's shape animation groups.
    void EnableAnimationGroups(bool on);
    // "userpresetlist.dat" into the preset list.
    void LoadStoredPresetList();
    // Selects every listed preset and plays them in turn from the first.
    void PlayListedPresets();

    std::unique_ptr<UIMainFrame> bar_;
    std::unique_ptr<UISetFrame> set_;
    std::unique_ptr<CPlayerPresetFilesHost> presetFiles_;
    // The display control, add-on options and preference panels.
    CVisualPanels visual_;
    std::unique_ptr<UILibraryFrame> library_;
    bool userListLoaded_ = false;
    // The command line names preset files: the stored list waits for what opening them gives.
    bool userListDeferred_ = false;
    // The command line's preset files stood in for the stored list, which was never read: the close
    // keeps its entries in front of the session's presets. "FirstStart" as the start found it.
    bool storedListUnread_ = false;
    int storedListFirstStart_ = 0;
    // The user's presets as the first hand-over replaced them, and then each later hand-over's
    // replaced presets they do not hold: the close stores them in front of the session's.
    std::optional<std::vector<std::string>> replacedPresets_;
};
