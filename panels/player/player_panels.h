// The panels as the main window reaches them: the player bar and the preset panel with its lists,
// created as children of the main window and answered for through the panel host.
#pragma once

#include <memory>

#include "shell/panel_host.h"

class CPlayerPresetFilesHost;
class UIMainFrame;
class UISetFrame;

class CPlayerPanels : public CPanelHost {
public:
    CPlayerPanels();
    ~CPlayerPanels() override;

    UIMainFrame& Bar() { return *bar_; }
    UISetFrame& Set() { return *set_; }

    bool CreatePanels(HWND mainWindow) override;
    bool CreatePanelChildren() override;
    void LoadPlayListDat() override;
    HWND PlayerBarWindow() override;
    void SetHelpViewShown(int shown) override;
    int MiniScale() override;

    void ResumePlayback() override;
    bool SimpleScaleShown() override;

    unsigned ShownListType() override { return 1; }
    void SetPlayState(int state) override;
    bool HasPresetList() override { return true; }

    void MainKey(int command) override;
    void Act(PanelAction action) override;

    int PresetListCount() override;
    int PresetListSelectedCount() override;
    int PresetListSelectedPosition() override;
    void SelectAndApplyPreset(int position) override;
    void SequenceNext() override;
    void SequencePrevious() override;

    int AddFileToPlayList(const std::string& path) override;
    int AddPresetFile(const std::string& path) override;
    void ClearUserPresets(bool presetList) override;
    void ShowAddedPresets(const std::vector<int>& positions) override;
    void ShowPresetListLastPage() override;
    void SelectPresets(const std::vector<int>& positions) override;
    int PlayListRowCount() override;
    void StartAddedEntry(int play, int row) override;
    void SaveUserPresetList(const std::string& path) override;
    bool UserPresetListLoaded() override { return userListLoaded_; }

    int Repeat() override;
    int Shuffle() override;
    int LastSongNumber() override;
    void SetVolumeSlider(int percent) override;
    void SetRepeatMode(int mode) override;

private:
    std::unique_ptr<UIMainFrame> bar_;
    std::unique_ptr<UISetFrame> set_;
    std::unique_ptr<CPlayerPresetFilesHost> presetFiles_;
    bool userListLoaded_ = false;
};
