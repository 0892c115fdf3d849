// The update dialog: downloads the offered archive with a progress bar, checks it against the signed
// statement, unpacks it into a folder of its own and finds the patch program. The work starts with
// its first timer event; the download runs on a thread of its own, so the dialog keeps answering:
// Escape or closing it ends the download at once and deletes what was downloaded.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "platform/win/dialog.h"
#include "updater/archive_download.h"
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
    // Posted by the download thread: a new bar position (wParam), and the end of the download.
    static constexpr UINT kProgressMessage = WM_APP + 1;
    static constexpr UINT kDownloadedMessage = WM_APP + 2;

    CUpdateDlg(CKLVUpdateApp& app, std::string serverPath, std::string localFolder, std::string archiveName);
    ~CUpdateDlg();
    CUpdateDlg(const CUpdateDlg&) = delete;
    CUpdateDlg& operator=(const CUpdateDlg&) = delete;

    // Runs the dialog modally; IDOK once the archive verified, every entry was extracted and a patch
    // program was found, IDCANCEL otherwise. Returns only after the download thread has ended.
    INT_PTR DoModal();

    std::string ServerPath;  // host + "/klv_player/update/"
    std::string LocalFolder; // the update folder
    std::string ArchiveName; // version + ".zip"
    std::string FilesFolder; // where the archive was unpacked (set by the run)

    // The work starts this long after the dialog shows.
    UINT StartDelayMs = 1000;
    ExtractLimits Limits;
    // The download's deadline: a base plus the archive's size at a minimum rate.
    DownloadPace Pace;
    // Called after every change of the controls (tests watch the progress through it).
    std::function<void(HWND dialog)> ControlsUpdated;

private:
    static INT_PTR Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    BOOL OnInitDialog();
    void OnTimer(UINT_PTR id);
    bool OnPaint();
    void StartDownload();
    void Downloaded();
    void Cancel();
    bool Verify(const std::string& bytes);
    bool Extract(const std::string& bytes);
    void SetControls(int phaseString, const std::string& status, int position);
    void Fail(UINT messageString);

    CKLVUpdateApp& app_;
    HWND hwnd_ = nullptr;
    // The download thread writes `bytes_` and `result_` and then posts kDownloadedMessage; the
    // dialog's thread reads them only after that message (or after joining the thread).
    std::thread download_;
    std::atomic<bool> cancel_{false};
    std::string bytes_;
    DownloadResult result_ = DownloadResult::Failed;
    HICON icon_ = nullptr; // shared with the resources: never destroyed
};

} // namespace updater
