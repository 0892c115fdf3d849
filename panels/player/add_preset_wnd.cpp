/*
 * Adds a panel to the file dialog for a preset's description, two include options and the choice
 * of input. CAddPresetWnd copies the controls into its own members while the dialog is in use, so
 * the values can be read after DoModal returns. CAddPresetWndDialog owns such a window and passes
 * the values on to the CAddPresetDialog fields once the user confirms. Callers get it through the
 * factory functions at the end.
 */
#include "panels/player/add_preset_wnd.h"

#include "panels/player/player_preset_files_host.h"
#include "platform/win/windows.h"
#include "presets/files/preset_file.h"
#include "resources/player/player_ids.h"

namespace {

constexpr int kShapeCheck = 1000;
constexpr int kDescriptionEdit = 1001;
constexpr int kBackgroundCheck = 1002;
// The radio buttons by input: none, file, line in, microphone, MIDI in.
constexpr int kInputRadios[] = {1015, 1011, 1012, 1013, 1014};

class CAddPresetWndDialog : public CAddPresetDialog {
public:
    // wnd_ is built from setup_'s own strings, not the caller's, so setup_ must stay declared
    // before wnd_. The initial folder is a pointer into setup_ and stays valid as long as this
    // object does.
    explicit CAddPresetWndDialog(const AddPresetDialogSetup& setup)
        : setup_(setup), wnd_(FALSE, setup_.defaultExtension.c_str(), nullptr, OFN_OVERWRITEPROMPT,
                              setup_.filter.c_str(), nullptr) {
        wnd_.m_ofn.lpstrInitialDir = setup_.initialFolder.empty() ? nullptr : setup_.initialFolder.c_str();
        wnd_.IncludeShape = setup.includeShape;
        wnd_.IncludeBG = setup.includeBG;
    }
    bool DoModal() override {
        // On any answer but OK the result fields keep the values they had.
        if (wnd_.DoModal() != IDOK) {
            return false;
        }
        Description = wnd_.Description;
        IncludeShape = wnd_.IncludeShape;
        IncludeBG = wnd_.IncludeBG;
        AutoInput = wnd_.AutoInput;
        return true;
    }
    std::string PathName() const override { return wnd_.GetPathName(); }
    std::string FileName() const override { return wnd_.GetFileName(); }
    std::string FileExt() const override { return wnd_.GetFileExt(); }

private:
    AddPresetDialogSetup setup_;
    CAddPresetWnd wnd_;
};

} // namespace

CAddPresetWnd::CAddPresetWnd(BOOL open, const char* defaultExtension, const char* fileName, DWORD flags,
                             const char* filter, HWND parent)
    : YFileDialog(open, defaultExtension, fileName, flags, filter, parent) {
    // This flag makes Windows load the panel from the named dialog template in hInstance, so all
    // three fields have to be set before the dialog opens.
    m_ofn.Flags |= OFN_ENABLETEMPLATE;
    m_ofn.hInstance = GetModuleHandle(nullptr);
    m_ofn.lpTemplateName = MAKEINTRESOURCE(res::kDialogAddPreset);
}

BOOL CAddPresetWnd::OnInitDialog() {
    HWND panel = ChildWindow();
    // The same limit sizes the buffer in ReadPanel, which has one byte more for the terminator;
    // change them together.
    SendDlgItemMessage(panel, kDescriptionEdit, EM_LIMITTEXT, kDescriptionLimit, 0);
    SetDlgItemText(panel, kDescriptionEdit, Description.c_str());
    CheckDlgButton(panel, kShapeCheck, IncludeShape ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(panel, kBackgroundCheck, IncludeBG ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

BOOL CAddPresetWnd::OnCommand(WPARAM wParam, LPARAM) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == kDescriptionEdit) {
        // The description is read when the edit loses the focus, not on each keystroke.
        if (code == EN_KILLFOCUS) {
            ReadPanel();
        }
        return TRUE;
    }
    if (code != BN_CLICKED) {
        return FALSE;
    }
    if (id == kShapeCheck || id == kBackgroundCheck) {
        ReadPanel();
        return TRUE;
    }
    // The position in kInputRadios is the value stored: a click on 1012 sets AutoInput to 2. The
    // loop then sets each radio button itself, so that only the clicked one stays checked.
    for (int input = 0; input < 5; ++input) {
        if (kInputRadios[input] == id) {
            AutoInput = input;
            for (int other : kInputRadios) {
                CheckDlgButton(ChildWindow(), other, other == id ? BST_CHECKED : BST_UNCHECKED);
            }
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CAddPresetWnd::OnFileNameOK() {
    // What was typed last counts even when the edit still has the focus.
    ReadPanel();
    return FALSE;
}

// Copies the description and both check boxes at once, whichever control changed. The input choice
// is not read here because OnCommand stores it at the click.
void CAddPresetWnd::ReadPanel() {
    HWND panel = ChildWindow();
    char text[kDescriptionLimit + 1] = {};
    GetDlgItemText(panel, kDescriptionEdit, text, sizeof(text));
    Description = text;
    IncludeShape = IsDlgButtonChecked(panel, kShapeCheck) == BST_CHECKED ? 1 : 0;
    IncludeBG = IsDlgButtonChecked(panel, kBackgroundCheck) == BST_CHECKED ? 1 : 0;
}

std::unique_ptr<CAddPresetDialog> MakeAddPresetWnd(const AddPresetDialogSetup& setup) {
    return std::make_unique<CAddPresetWndDialog>(setup);
}

std::unique_ptr<CAddPresetDialog>
CPlayerPresetFilesHost::MakeAddPresetDialog(const AddPresetDialogSetup& setup) {
    return MakeAddPresetWnd(setup);
}
