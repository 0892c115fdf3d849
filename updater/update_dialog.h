// The update dialog: downloads the offered archive with a progress bar, checks its signature,
// unpacks it into a folder of its own and finds the patch program. All the work happens in its
// first timer event.
#pragma once

#include <functional>
#include <string>

#include "platform/win/dialog.h"
#include "updater/signature.h"
#include "updater/zip_extract.h"

namespace updater {

class CKLVUpdateApp;

class CUpdateDlg {
public:
    static constexpr int kPhaseText = 1001;
    static constexpr int kStatusText = 1002;
    static constexpr int kProgress = 1003;
    static constexpr UINT_PTR kWorkTimer = 1;

    CUpdateDlg(CKLVUpdateApp& app, std::string serverPath, std::string localFolder, std::string archiveName);

    // Runs the dialog modally; IDOK once the archive verified, every entry was extracted and a patch
    // program was found, IDCANCEL otherwise.
    INT_PTR DoModal();

    std::string ServerPath;  // host + "/klv_player/update/"
    std::string LocalFolder; // the update folder
    std::string ArchiveName; // version + ".zip"
    std::string FilesFolder; // where the archive was unpacked (set by the run)

    // The work starts this long after the dialog shows.
    UINT StartDelayMs = 1000;
    ExtractLimits Limits;
    // Called after every change of the controls (tests watch the progress through it).
    std::function<void(HWND dialog)> ControlsUpdated;

private:
    static INT_PTR Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    BOOL OnInitDialog();
    void OnTimer(UINT_PTR id);
    bool OnPaint();
    int Download(std::string& bytes);
    bool Verify(const std::string& bytes);
    bool Extract(const std::string& bytes);
    void SetControls(int phaseString, const std::string& status, int position);
    void Fail(UINT messageString);

    CKLVUpdateApp& app_;
    HWND hwnd_ = nullptr;
    HICON icon_ = nullptr; // shared with the resources: never destroyed
};

} // namespace updater
