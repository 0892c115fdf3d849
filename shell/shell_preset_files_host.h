// The main window's answers to the preset files: its image library and built-in shapes, its folders,
// options and transition delay, its message box and the music file dialog. What belongs to the
// preset and play lists goes to the panels' own part of the seam, when the panel host has one
// (without panels the base answers stand); the preference panel's values go through the panel host.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "presets/files/preset_files_host.h"

class CKLV;

class CShellPresetFilesHost : public CPresetFilesHost {
public:
    explicit CShellPresetFilesHost(CKLV& main) : main_(main) {}

    // The main window's own parts.
    CPresetImageLibrary* ImageLibrary() override;
    bool IsBuiltInShape(const std::string& name) override;
    float TransitionDelay() override;
    void SetTransitionDelay(float seconds) override;
    std::vector<std::string> MusicFolders() override;
    void AddMusicFolder(const std::string& folder) override;
    std::string MusicFolder() override;
    std::string PresetFolder() override;
    void SetPresetFolder(const std::string& folder) override;
    std::string Option(const std::string& key) override;
    void ShowMessage(const std::string& text) override;
    std::optional<std::string> ChooseMusicFile() override;

    // The panels' parts: the lists and the save dialog, then the preference panel.
    int PresetItemCount() override;
    std::string PresetItemName(int position) override;
    std::string AppliedPresetName() override;
    std::string PresetItemText(int position) override;
    int PresetIndexAt(int position) override;
    std::unique_ptr<YImage> PresetCellImage(int position, int width, int height, int builtIn) override;
    int AddPresetItem(const std::string& name, const std::string& text, const ImageBytes& bmp) override;
    void AppendUserPresetPath(const std::string& name) override;
    void PushAddedItems(const std::vector<int>& positions) override;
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
    int AutoPresetFlags() override;
    float ByTimeValue() override;
    float ByMuteValue() override;
    void SetTransitionSlider(float value) override;
    void SetByTimeSlider(float value) override;
    void SetByMuteSlider(float value) override;
    void SetSavedAutoPresetFlags(int flags) override;
    void EnableAutoPreset(int on) override;
    std::unique_ptr<CAddPresetDialog> MakeAddPresetDialog(const AddPresetDialogSetup& setup) override;
    std::unique_ptr<YImage> GrabThumbnail() override;

private:
    // The panels' part of the seam; the base answers while the panels have none.
    CPresetFilesHost& PanelPart();

    CKLV& main_;
    CPresetFilesHost base_;
};

// The file name buffer of the music file dialog, in bytes.
inline constexpr unsigned kMusicFileBufferSize = 2560;
