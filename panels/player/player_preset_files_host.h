// The panels' part of the preset files seam: the preset list's items and the play list a preset
// list's song joins. The main window's parts (image library, folders, options, messages) and the
// preference panel's values are answered by the shell's host, which hands this part what is the
// panels'; installed alone (panels without a main window) the base answers stand for those.
#pragma once

#include <memory>
#include <string>

#include "presets/files/preset_files_host.h"

class UIMainFrame;
class UISetFrame;

class CPlayerPresetFilesHost : public CPresetFilesHost {
public:
    CPlayerPresetFilesHost(UIMainFrame& bar, UISetFrame& set) : bar_(bar), set_(set) {}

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

    std::unique_ptr<CAddPresetDialog> MakeAddPresetDialog(const AddPresetDialogSetup& setup) override;

private:
    UIMainFrame& bar_;
    UISetFrame& set_;
};
