// Shows one of the player's dialogs: `open FOLDER` (the open dialog over a folder), `save FOLDER` (the
// preset save dialog with the add-preset panel), `color` (the colour dialog) or `environment` (the
// "Environment" dialog). `--seconds N` closes it by itself after N seconds.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/dialogs/ycolor_dialog.h"
#include "core/dialogs/yfile_dialog.h"
#include "platform/win/windows.h"
#include "resources/player/player_resources.h"

namespace {

void CloseActive(HWND, UINT, UINT_PTR, DWORD) {
    if (HWND active = GetActiveWindow())
        PostMessage(active, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// The add-preset panel as the save dialog shows it: the include checks from the options.
class AddPresetPanel : public YFileDialog {
public:
    AddPresetPanel()
        : YFileDialog(FALSE, "KLV", nullptr, OFN_OVERWRITEPROMPT,
                      "KLV 2.0 Preset File(*.KLV)|*.KLV|KLV 1.7 Preset File (*.PS)|*.PS|", nullptr) {
        m_ofn.Flags |= OFN_ENABLETEMPLATE;
        m_ofn.hInstance = GetModuleHandle(nullptr);
        m_ofn.lpTemplateName = MAKEINTRESOURCE(res::kDialogAddPreset);
    }

protected:
    BOOL OnInitDialog() override {
        CheckDlgButton(ChildWindow(), 1000, BST_CHECKED);
        SendDlgItemMessage(ChildWindow(), 1001, EM_LIMITTEXT, 99, 0);
        SetDlgItemText(ChildWindow(), 1001, "Slow blue rings for quiet piano pieces");
        return TRUE;
    }
};

INT_PTR EnvironmentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        // The state of a fresh dialog: both include checks ticked, the original size rate chosen.
        CheckDlgButton(hwnd, 1000, BST_CHECKED);
        CheckDlgButton(hwnd, 1002, BST_CHECKED);
        CheckDlgButton(hwnd, 1073, BST_CHECKED);
        CheckDlgButton(hwnd, 1055, BST_CHECKED);
        CheckDlgButton(hwnd, 1032, BST_CHECKED);
        SetDlgItemInt(hwnd, 1070, 0, FALSE);
        SetDlgItemText(hwnd, 1048, "2.5");
        SetDlgItemText(hwnd, 1071, "0 - Midi Through Port-0\r\n1 - Virtual Raw MIDI 1-0\r\n");
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            EndDialog(hwnd, LOWORD(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

int main(int argc, char** argv) {
    plat::win::InstallResources(&res::PlayerResources());
    std::string what = argc > 1 ? argv[1] : "open";
    std::string folder = argc > 2 && std::strncmp(argv[2], "--", 2) != 0 ? argv[2] : ".";
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--seconds") == 0)
            SetTimer(nullptr, 0, static_cast<UINT>(std::atoi(argv[i + 1]) * 1000), CloseActive);

    int result = 0;
    if (what == "open") {
        YFileDialog dialog(
            TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT,
            "All Supported types|*.ps;*.klv;*.psl|KLV 2.0 Preset File (*.KLV)|*.klv|All Files (*.*)|*.*|",
            nullptr);
        dialog.SetFileBuffer(2560);
        dialog.m_ofn.lpstrInitialDir = folder.c_str();
        result = dialog.DoModal();
        for (POSITION pos = dialog.GetStartPosition(); result == IDOK && pos;)
            std::printf("%s\n", dialog.GetNextPathName(pos).c_str());
    } else if (what == "save") {
        AddPresetPanel dialog;
        dialog.m_ofn.lpstrInitialDir = folder.c_str();
        result = dialog.DoModal();
        if (result == IDOK)
            std::printf("%s\n", dialog.GetPathName().c_str());
    } else if (what == "color") {
        YColorDialog dialog(RGB(0, 128, 255));
        result = dialog.DoModal();
        std::printf("%06x\n", static_cast<unsigned>(dialog.GetColor()));
    } else {
        result = static_cast<int>(DialogBox(
            GetModuleHandle(nullptr), MAKEINTRESOURCE(res::kDialogEnvironment), nullptr, EnvironmentProc));
    }
    std::printf("result %d\n", result);
    return 0;
}
