// The save dialog of "Save As (Add Preset)": the standard save dialog with the add-preset panel below
// it, which gives the new preset file its description, whether its shape and background images go
// into the file, and the input chosen automatically when the preset is applied.
#pragma once

#include <memory>
#include <string>

#include "core/dialogs/yfile_dialog.h"
#include "presets/files/preset_files_host.h"

class CAddPresetWnd : public YFileDialog {
public:
    static constexpr int kDescriptionLimit = 99;

    CAddPresetWnd(BOOL open, const char* defaultExtension, const char* fileName, DWORD flags,
                  const char* filter, HWND parent);

    std::string Description;
    int IncludeBG = 0;
    int IncludeShape = 0;
    int AutoInput = 0; // 0 none, 1 file, 2 line in, 3 microphone, 4 MIDI in

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnFileNameOK() override;

private:
    // The members take the edit's text and the check boxes' states.
    void ReadPanel();
};

// The panel's dialog as the preset files ask for it.
std::unique_ptr<CAddPresetDialog> MakeAddPresetWnd(const AddPresetDialogSetup& setup);
