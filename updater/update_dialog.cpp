/*
 * Runs the update dialog through download, verification, unpacking and the search for the patch
 * program. A timer set in OnInitDialog starts a thread for the download alone; it reports by
 * posted messages, and the later steps run on the dialog's thread in Downloaded. The thread fills
 * result_ and bytes_, which the dialog reads after joining it, while cancel_ goes the other way
 * and stops it. DoModal returns IDOK only when every step succeeded, with FilesFolder and the
 * application's PatchName set.
 */
#include "updater/update_dialog.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

#include "platform/base/debug.h"
#include "platform/win/icon.h"
#include "platform/win/paint.h"
#include "platform/win/resource.h"
#include "platform/win/window_pos.h"
#include "resources/updater/updater_resources.h"
#include "updater/archive_download.h"
#include "updater/folder_clear.h"
#include "updater/patch_name.h"
#include "updater/update_app.h"
#include "updater/update_statement.h"
#include "updater/version_text.h"

namespace updater {

namespace {

// "Preparing" in code page 949, shown while the archive opens.
constexpr char kPreparing[] = "\xc1\xd8\xba\xf1\xc1\xdf \xc0\xd4\xb4\xcf\xb4\xd9.";

std::string Percent(int position) {
    char text[32];
    std::snprintf(text, sizeof text, "%d%% Complete", position);
    return text;
}

} // namespace

CUpdateDlg::CUpdateDlg(CKLVUpdateApp& app, std::string serverPath, std::string localFolder,
                       std::string archiveName)
    : ServerPath(std::move(serverPath)), LocalFolder(std::move(localFolder)),
      ArchiveName(std::move(archiveName)), app_(app),
      icon_(LoadIcon(GetModuleHandle(nullptr), MAKEINTRESOURCE(res::kIconUpdater))) {}

// Destroying a std::thread that is still joinable ends the program, and the thread uses members of
// this object, so it is joined before they go.
CUpdateDlg::~CUpdateDlg() {
    Cancel();
}

INT_PTR CUpdateDlg::DoModal() {
    const INT_PTR result = DialogBoxParam(nullptr, MAKEINTRESOURCE(res::kDialogUpdate), nullptr,
                                          &CUpdateDlg::Proc, reinterpret_cast<LPARAM>(this));
    if (download_.joinable()) {
        // The dialog ended while the download ran: the download ends too, and nothing of it stays.
        Cancel();
        // Comes after the join, since until then the thread could still create or write its file
        // in the folder.
        ClearFolder(LocalFolder);
    }
    return result;
}

void CUpdateDlg::Cancel() {
    // The flag must be set before the join, or the join would wait for the whole download.
    cancel_ = true;
    if (download_.joinable()) {
        download_.join();
    }
}

INT_PTR CUpdateDlg::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        auto* self = reinterpret_cast<CUpdateDlg*>(lParam);
        // Later messages find the object here. Those that arrive before WM_INITDIALOG read null
        // and get the default handling.
        SetWindowLongPtr(hwnd, DWLP_USER, lParam);
        self->hwnd_ = hwnd;
        return self->OnInitDialog();
    }
    auto* self = reinterpret_cast<CUpdateDlg*>(GetWindowLongPtr(hwnd, DWLP_USER));
    if (!self) {
        return FALSE;
    }
    switch (msg) {
    case WM_TIMER:
        self->OnTimer(static_cast<UINT_PTR>(wParam));
        return TRUE;
    case WM_PAINT:
        return self->OnPaint() ? TRUE : FALSE;
    case WM_QUERYDRAGICON:
        return reinterpret_cast<INT_PTR>(self->icon_);
    // wParam carries the position; the phase string 0 leaves the phase text as it is.
    case kProgressMessage:
        self->SetControls(0, Percent(static_cast<int>(wParam)), static_cast<int>(wParam));
        return TRUE;
    case kDownloadedMessage:
        self->Downloaded();
        return TRUE;
    case WM_COMMAND:
        // Escape and the close box: the dialog ends at once; the download thread is told to stop
        // and DoModal waits for it after the window is gone.
        if (LOWORD(wParam) == IDCANCEL) {
            self->cancel_ = true;
            EndDialog(hwnd, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

BOOL CUpdateDlg::OnInitDialog() {
    SendMessage(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    SendMessage(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
    SetDlgItemText(hwnd_, kStatusText, UpdaterString(res::kStringStarting).c_str());
    if (ControlsUpdated) {
        ControlsUpdated(hwnd_);
    }
    SetTimer(hwnd_, kWorkTimer, StartDelayMs, nullptr);
    return TRUE;
}

// Minimised, the dialog shows its icon centred on its face; otherwise it paints as any dialog.
bool CUpdateDlg::OnPaint() {
    if (!IsIconic(hwnd_)) {
        return false;
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    SendMessage(hwnd_, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client;
    GetClientRect(hwnd_, &client);
    const std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    if (GetIconPixels(icon_, &pixels, &width, &height)) {
        // The added 1 rounds an odd gap up: a client 101 wide and an icon 32 wide give (101 - 32 +
        // 1) / 2 = 35.
        DrawIcon(dc, (client.right - client.left - width + 1) / 2,
                 (client.bottom - client.top - height + 1) / 2, icon_);
    }
    EndPaint(hwnd_, &ps);
    return true;
}

void CUpdateDlg::SetControls(int phaseString, const std::string& status, int position) {
    if (phaseString != 0) {
        SetDlgItemText(hwnd_, kPhaseText, UpdaterString(static_cast<UINT>(phaseString)).c_str());
    }
    SetDlgItemText(hwnd_, kStatusText, status.c_str());
    SendDlgItemMessage(hwnd_, kProgress, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    // The extraction blocks the dialog's thread: draw now, not when the loop next runs.
    UpdateWindow(hwnd_);
    if (ControlsUpdated) {
        ControlsUpdated(hwnd_);
    }
}

void CUpdateDlg::Fail(UINT messageString) {
    // With 0 the dialog ends without a message box.
    if (messageString != 0) {
        app_.ShowMessage(hwnd_, UpdaterString(messageString), MB_OK);
    }
    // Nothing of a failed update stays behind.
    ClearFolder(LocalFolder);
    FilesFolder.clear();
    EndDialog(hwnd_, IDCANCEL);
}

void CUpdateDlg::OnTimer(UINT_PTR id) {
    if (id != kWorkTimer) {
        return;
    }
    // A timer repeats until it is killed. A second tick would assign to download_ while it still
    // holds a running thread, which ends the program.
    KillTimer(hwnd_, kWorkTimer);
    StartDownload();
}

void CUpdateDlg::StartDownload() {
    SetDlgItemText(hwnd_, kPhaseText, UpdaterString(res::kStringDownloading).c_str());
    if (ServerPath.find("://") != std::string::npos) {
        app_.ShowMessage(hwnd_, UpdaterString(res::kStringCannotConnect), MB_OK);
        EndDialog(hwnd_, IDCANCEL);
        return;
    }
    const std::optional<std::uint64_t> size = ParseUpdateSize(app_.UpdateSize, kMaxArchiveBytes);
    if (!size) {
        plat::DebugOut("There is no update file size\n");
        EndDialog(hwnd_, IDCANCEL);
        return;
    }
    // The download reports percentages, hence 0 to 100; Extract sets another range to count the
    // archive's entries.
    SendDlgItemMessage(hwnd_, kProgress, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    SetControls(0, Percent(0), 0);
    const std::string url = "http://" + ServerPath + ArchiveName;
    const std::string local = LocalFolder + "/" + ArchiveName;
    HWND dialog = hwnd_;
    // The thread has its own copies of the handle and both strings. It shares result_, bytes_,
    // Pace and cancel_ with this object; of these only cancel_ may be changed before the join.
    download_ = std::thread([this, url, local, expected = *size, dialog] {
        result_ = DownloadArchive(
            url, kUpdaterName, local, expected, bytes_,
            [dialog](int position) {
                // Posted, not sent: SendMessage would wait for the dialog's thread, which may
                // itself be waiting in join for this one.
                PostMessage(dialog, kProgressMessage, static_cast<WPARAM>(position), 0);
            },
            Pace, &cancel_);
        if (result_ == DownloadResult::NoConnection) {
            plat::DebugOut("updater: cannot reach %s\n", url.c_str());
        }
        // Comes last, when result_ and bytes_ are final. It is posted after a failure too, because
        // Downloaded is what then ends the dialog.
        PostMessage(dialog, kDownloadedMessage, 0, 0);
    });
}

void CUpdateDlg::Downloaded() {
    // The join makes the thread's writes to result_ and bytes_ visible here, and it shows DoModal
    // that no download is left to stop.
    if (download_.joinable()) {
        download_.join();
    }
    switch (result_) {
    case DownloadResult::Done:
        break;
    case DownloadResult::NoFile:
    case DownloadResult::Failed:
        Fail(res::kStringCannotRead);
        return;
    case DownloadResult::NoConnection:
    case DownloadResult::Cancelled:
        Fail(0);
        return;
    }
    // From here on the bytes in memory count, not the file on disk. The same buffer is verified
    // and then unpacked, so a change to the file in between has no effect.
    std::string bytes = std::move(bytes_);
    if (!Verify(bytes)) {
        Fail(res::kStringNotVerified);
        return;
    }
    if (!Extract(bytes)) {
        Fail(res::kStringCannotExecute);
        return;
    }
    // Must follow the extraction, since it reads UpdateInfo.ini from FilesFolder. StartPatch later
    // joins this name to the same folder.
    app_.PatchName = GetPatchName(FilesFolder);
    if (app_.PatchName.empty()) {
        Fail(res::kStringCannotExecute);
        return;
    }
    EndDialog(hwnd_, IDOK);
}

// The archive must be the one the verified statement names, byte for byte.
bool CUpdateDlg::Verify(const std::string& bytes) {
    const std::optional<UpdateStatement>& offer = app_.Offer;
    if (!offer) {
        plat::DebugOut("updater: no verified statement for %s\n", ArchiveName.c_str());
        return false;
    }
    // The size is compared first, so an archive of the wrong length is refused without being
    // hashed.
    if (bytes.size() != offer->size || HashOf(bytes) != offer->sha256) {
        plat::DebugOut("updater: %s is not the archive its statement names\n", ArchiveName.c_str());
        return false;
    }
    return true;
}

bool CUpdateDlg::Extract(const std::string& bytes) {
    SetDlgItemText(hwnd_, kPhaseText, UpdaterString(res::kStringExtracting).c_str());
    // A new folder that only this user can enter: nothing in it predates the archive.
    std::string folder = LocalFolder + "/files-XXXXXX";
    // mkdtemp replaces the six X in place, so the string holds the real name afterwards. The
    // folder gets mode 0700.
    if (!mkdtemp(folder.data())) {
        plat::DebugOut("updater: cannot make a folder in %s\n", LocalFolder.c_str());
        return false;
    }
    FilesFolder = folder;
    ExtractObserver observer;
    observer.opened = [this](std::uint64_t count) {
        const int top = static_cast<int>(static_cast<WORD>(count));
        SendDlgItemMessage(hwnd_, kProgress, PBM_SETRANGE, 0, MAKELPARAM(0, top));
        SetControls(0, kPreparing, 0);
    };
    observer.entry = [this](std::uint64_t index, const std::string& path) {
        SetControls(0, path, static_cast<int>(index));
    };
    // On false, Downloaded calls Fail, which also clears what was unpacked so far, as FilesFolder
    // lies inside LocalFolder.
    return ExtractArchive(bytes, FilesFolder, Limits, observer);
}

} // namespace updater
