// What the preset files and preset lists ask of the panels: the preset list's items, the play list
// a preset list's song joins, and the main window's folders and options.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "presets/files/preset_files_host.h"

class UIMainFrame;
class UISetFrame;

class CPlayerPresetFilesHost : public CPresetFilesHost {
public:
    CPlayerPresetFilesHost(UIMainFrame& bar, UISetFrame& set) : bar_(bar), set_(set) {}

    CPresetImageLibrary* ImageLibrary() override;

    int PresetItemCount() override;
    std::string PresetItemName(int position) override;
    std::string AppliedPresetName() override;
    std::string PresetItemText(int position) override;
    std::unique_ptr<YImage> PresetCellImage(int position, int width, int height, int builtIn) override;
    int AddPresetItem(const std::string& name, const std::string& text, const ImageBytes& bmp) override;
    void ClearPresetSelection() override;
    void SelectPresetRow(int position) override;
    void ReleasePresetCellCache() override;
    void RedrawPresetList() override;
    void ShowPresetPage(int page) override;
    void ApplyPresetSelection(int position) override;
    void SavePreset() override;

    std::string CurrentSongPath() override;
    int AddFileToPlayList(const std::string& path, const std::string& presetListPath) override;
    int PlayListCount() override;
    void MakeFirstEntryCurrent() override;
    void RedrawPlayer() override;

    float TransitionDelay() override;
    void SetTransitionDelay(float seconds) override;
    std::vector<std::string> MusicFolders() override;
    void AddMusicFolder(const std::string& folder) override;
    std::string MusicFolder() override;
    std::string PresetFolder() override;
    void SetPresetFolder(const std::string& folder) override;
    std::string Option(const std::string& key) override;
    void ShowMessage(const std::string& text) override;
    std::unique_ptr<CAddPresetDialog> MakeAddPresetDialog(const AddPresetDialogSetup& setup) override;

private:
    UIMainFrame& bar_;
    UISetFrame& set_;
};
