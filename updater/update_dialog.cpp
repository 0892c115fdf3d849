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

INT_PTR CUpdateDlg::DoModal() {
    return DialogBoxParam(nullptr, MAKEINTRESOURCE(res::kDialogUpdate), nullptr, &CUpdateDlg::Proc,
                          reinterpret_cast<LPARAM>(this));
}

INT_PTR CUpdateDlg::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        auto* self = reinterpret_cast<CUpdateDlg*>(lParam);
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
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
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
    // The work blocks the dialog's thread: draw now, not when the loop next runs.
    UpdateWindow(hwnd_);
    if (ControlsUpdated) {
        ControlsUpdated(hwnd_);
    }
}

void CUpdateDlg::Fail(UINT messageString) {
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
    KillTimer(hwnd_, kWorkTimer);
    std::string bytes;
    if (Download(bytes) == 0) {
        EndDialog(hwnd_, IDCANCEL);
        return;
    }
    if (!Verify(bytes)) {
        Fail(res::kStringNotVerified);
        return;
    }
    if (!Extract(bytes)) {
        Fail(res::kStringCannotExecute);
        return;
    }
    app_.PatchName = GetPatchName(FilesFolder);
    if (app_.PatchName.empty()) {
        Fail(res::kStringCannotExecute);
        return;
    }
    EndDialog(hwnd_, IDOK);
}

int CUpdateDlg::Download(std::string& bytes) {
    SetDlgItemText(hwnd_, kPhaseText, UpdaterString(res::kStringDownloading).c_str());
    if (ServerPath.find("://") != std::string::npos) {
        app_.ShowMessage(hwnd_, UpdaterString(res::kStringCannotConnect), MB_OK);
        return 0;
    }
    const std::string url = "http://" + ServerPath + ArchiveName;
    const std::optional<std::uint64_t> size = ParseUpdateSize(app_.UpdateSize, kMaxArchiveBytes);
    if (!size) {
        plat::DebugOut("There is no update file size\n");
        return 0;
    }
    SendDlgItemMessage(hwnd_, kProgress, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    SetControls(0, Percent(0), 0);
    const std::string local = LocalFolder + "/" + ArchiveName;
    const DownloadResult result =
        DownloadArchive(url, kUpdaterName, local, *size, bytes,
                        [this](int position) { SetControls(0, Percent(position), position); });
    switch (result) {
    case DownloadResult::Done:
        return 1;
    case DownloadResult::NoConnection:
        plat::DebugOut("updater: cannot reach %s\n", url.c_str());
        return 0;
    case DownloadResult::NoFile:
    case DownloadResult::Failed:
        app_.ShowMessage(hwnd_, UpdaterString(res::kStringCannotRead), MB_OK);
        return 0;
    }
    return 0;
}

bool CUpdateDlg::Verify(const std::string& bytes) {
    if (!app_.Key()) {
        plat::DebugOut("updater: no key to check updates with\n");
        return false;
    }
    std::string signature;
    const std::string url = "http://" + ServerPath + ArchiveName + ".sig";
    if (DownloadSmall(url, kUpdaterName, kSignatureBytes, signature) != DownloadResult::Done) {
        plat::DebugOut("updater: no signature at %s\n", url.c_str());
        return false;
    }
    if (!VerifySignature(bytes, signature, *app_.Key())) {
        plat::DebugOut("updater: %s does not match its signature\n", ArchiveName.c_str());
        return false;
    }
    return true;
}

bool CUpdateDlg::Extract(const std::string& bytes) {
    SetDlgItemText(hwnd_, kPhaseText, UpdaterString(res::kStringExtracting).c_str());
    // A new folder that only this user can enter: nothing in it predates the archive.
    std::string folder = LocalFolder + "/files-XXXXXX";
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
    return ExtractArchive(bytes, FilesFolder, Limits, observer);
}

} // namespace updater
