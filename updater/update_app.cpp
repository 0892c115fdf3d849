/*
 * Decides whether an update is due and carries it through. InitInstance prepares the update
 * folder, compares the installed version with the server's, and lets FetchOffer verify the signed
 * statement before the user is asked. The dialog then downloads and unpacks the archive, checking
 * it against Offer and leaving the patch's name in PatchName for StartPatch. Each step relies on
 * the ones before it, and the first that fails ends the run. The new version is recorded last.
 */
#include "updater/update_app.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/base/debug.h"
#include "platform/base/paths.h"
#include "platform/sys/spawn.h"
#include "platform/sys/user_folders.h"
#include "platform/win/message_box.h"
#include "platform/win/resource.h"
#include "resources/updater/updater_resources.h"
#include "updater/archive_download.h"
#include "updater/folder_clear.h"
#include "updater/ini_value.h"
#include "updater/update_dialog.h"
#include "updater/update_server.h"
#include "updater/version_text.h"

namespace updater {

namespace {

constexpr const char* kSettingsFileName = "KLVPUpdate.ini";
constexpr const char* kInstalledDefault = "1.0.0.0";

// Creating or removing entries in a folder takes both write and search permission.
bool WritableFolder(const std::string& folder) {
    return plat::DirectoryExists(folder) && access(folder.c_str(), W_OK | X_OK) == 0;
}

// Creates `folder` and the folders above it, the last one for this user only.
bool MakePrivateFolder(const std::string& folder) {
    std::error_code ec;
    // The error is not looked at here: if a parent folder is missing, the mkdir below fails.
    std::filesystem::create_directories(plat::FolderOf(folder), ec);
    // EEXIST is no failure, since the folder stays from one run to the next; the lstat below
    // decides whether it may be used.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat st {};
    // Never work in a folder that a link points to, or one that belongs to someone else.
    return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}

} // namespace

std::string UpdaterString(UINT id) {
    char text[256] = {};
    LoadString(nullptr, id, text, sizeof text);
    return text;
}

UpdaterPlaces ResolveUpdaterPlaces(const std::string& programFolder, const std::string& defaultHost) {
    UpdaterPlaces places;
    places.settingsFile = plat::JoinPath(programFolder, kSettingsFileName);
    places.defaultHost = defaultHost;
    const std::string data = plat::UserDataHome();
    if (!data.empty()) {
        // Without a data folder versionFile stays empty; ReadSetting then skips it and
        // WriteSetting returns 0.
        places.versionFile = plat::JoinPath(data, std::string("kalevo/") + kSettingsFileName);
    }
    const std::string below = plat::JoinPath(programFolder, "Update");
    // An existing Update folder must itself be writable. The program folder's permission counts
    // only when there is no Update folder yet, because it must then be created there. If no place
    // is found, updateFolder stays empty and InitInstance stops.
    if (WritableFolder(below) || (!plat::DirectoryExists(below) && WritableFolder(programFolder))) {
        places.updateFolder = below;
    } else if (const std::string cache = plat::UserCacheHome(); !cache.empty()) {
        places.updateFolder = plat::JoinPath(cache, "kalevo/Update");
    }
    return places;
}

CKLVUpdateApp::CKLVUpdateApp(UpdaterPlaces places, std::optional<PublicKey> key)
    : places_(std::move(places)), key_(key) {}

std::string CKLVUpdateApp::ReadSetting(const std::string& name, const std::string& fallback) const {
    std::optional<std::string> installed = ReadIniValue(places_.settingsFile, "", name);
    // An empty value counts as missing, so a bare "UPDATEURL=" leads to the fallback.
    if (installed && installed->empty()) {
        installed.reset();
    }
    if (name == "VERSION" && !places_.versionFile.empty()) {
        const std::optional<std::string> updated = ReadIniValue(places_.versionFile, "", name);
        // A newer installation replaces what an earlier update recorded.
        if (updated && !updated->empty() && (!installed || CompareVersions(*installed, *updated) < 0)) {
            return *updated;
        }
    }
    return installed.value_or(fallback);
}

int CKLVUpdateApp::WriteSetting(const std::string& name, const std::string& text) const {
    // A line break would start another line in the file, and ReadIniValue would treat a value
    // longer than kMaxValueLength as missing.
    if (name != "VERSION" || places_.versionFile.empty() || text.size() > kMaxValueLength ||
        text.find_first_of("\r\n") != std::string::npos) {
        return 0;
    }
    std::error_code ec;
    std::filesystem::create_directories(plat::FolderOf(places_.versionFile), ec);
    // The text first goes to a file beside the real one, so a failed write leaves the recorded
    // version as it was.
    const std::string temp = places_.versionFile + ".new";
    {
        std::FILE* f = std::fopen(temp.c_str(), "wb");
        if (!f) {
            return 0;
        }
        const bool written = std::fprintf(f, "VERSION=%s\n", text.c_str()) > 0;
        // fclose stands first in the condition so that the file is closed even after a failed
        // write; it also reports errors in writing out buffered data.
        if (std::fclose(f) != 0 || !written) {
            plat::DeleteFileAt(temp);
            return 0;
        }
    }
    return plat::ReplaceFile(temp, places_.versionFile) ? 1 : 0;
}

int CKLVUpdateApp::ShowMessage(HWND owner, const std::string& text, UINT type) const {
    if (MessageShown) {
        MessageShown(text);
    }
    return MessageBox(owner, text.c_str(), kUpdaterName, type);
}

bool CKLVUpdateApp::StartPatch(const std::string& folder) const {
    const std::string patch = folder + "/" + PatchName;
    // The patch came out of the verified archive; it runs whatever mode the archive gave it.
    if (chmod(patch.c_str(), 0700) != 0) {
        return false;
    }
    return plat::SpawnProgram(patch, {"-p"});
}

BOOL CKLVUpdateApp::InitInstance(const std::vector<std::string>& args) {
    if (args.size() != 1 || args[0] != "-p") {
        return FALSE;
    }
    PatchName.clear();
    UpdateFolder = places_.updateFolder;
    UpdateHost = ReadSetting("UPDATEURL", places_.defaultHost);
    if (UpdateFolder.empty() || !MakePrivateFolder(UpdateFolder)) {
        plat::DebugOut("updater: no update folder\n");
        return FALSE;
    }
    // Must follow MakePrivateFolder, which refuses a link or another user's folder, so that
    // nothing is deleted in one of those.
    ClearFolder(UpdateFolder);

    const std::string installed = ReadSetting("VERSION", kInstalledDefault);
    const std::string offered = PostQuery(UpdateHost, kVersionQuery);
    if (offered.empty()) {
        plat::DebugOut("There is no new version\n");
        return FALSE;
    }
    if (CompareVersions(installed, offered) >= 0) {
        return FALSE;
    }
    // The reply only names a statement: nothing is offered to the user before it verifies.
    Offer = FetchOffer(installed, offered);
    if (!Offer) {
        return FALSE;
    }
    if (ShowMessage(nullptr, "Now. Update is prepared! Do you want update?", MB_YESNO) != IDYES) {
        return FALSE;
    }
    // The size the server reports must agree with the signed one. The text stays in UpdateSize
    // because the dialog parses it again to get the length it expects of the download.
    UpdateSize = PostQuery(UpdateHost, kSizeQuery);
    const std::optional<std::uint64_t> size = ParseUpdateSize(UpdateSize, kMaxArchiveBytes);
    if (!size || *size != Offer->size) {
        plat::DebugOut("There is no update file size\n");
        return FALSE;
    }

    CUpdateDlg dialog(*this, UpdateHost + kUpdatePath, UpdateFolder, offered + ".zip");
    if (PrepareDialog) {
        PrepareDialog(dialog);
    }
    if (dialog.DoModal() != IDOK) {
        return FALSE;
    }
    // IDOK means that the archive matched the statement, was unpacked into FilesFolder and named a
    // usable patch.
    if (!StartPatch(dialog.FilesFolder)) {
        ShowMessage(nullptr, UpdaterString(res::kStringCannotExecute), MB_OK);
        return FALSE;
    }
    // Recorded only once the patch has been started. A failure is just traced, and the next run
    // then still finds the earlier version.
    if (WriteSetting("VERSION", Offer->version) == 0) {
        plat::DebugOut("updater: cannot record version %s\n", Offer->version.c_str());
    }
    return FALSE;
}

std::optional<UpdateStatement> CKLVUpdateApp::FetchOffer(const std::string& installed,
                                                         const std::string& offered) const {
    if (!key_) {
        plat::DebugOut("updater: no key to check updates with\n");
        return std::nullopt;
    }
    const std::string url = "http://" + UpdateHost + kUpdatePath + offered + kStatementSuffix;
    std::string text;
    if (DownloadSmall(url, kUpdaterName, kMaxStatementBytes, text) != DownloadResult::Done) {
        plat::DebugOut("updater: no statement at %s\n", url.c_str());
        return std::nullopt;
    }
    std::optional<UpdateStatement> statement = VerifyStatement(text, *key_);
    if (!statement) {
        return std::nullopt;
    }
    // A valid signature does not show that this is the statement asked for: one signed for another
    // program or version but served under this name stops here.
    if (statement->program != kStatementProgram || statement->version != offered) {
        plat::DebugOut("updater: the statement is for %s %s, not %s %s\n", statement->program.c_str(),
                       statement->version.c_str(), kStatementProgram, offered.c_str());
        return std::nullopt;
    }
    // Never back to an older version, nor the same again.
    if (CompareVersions(installed, statement->version) >= 0) {
        return std::nullopt;
    }
    return statement;
}

} // namespace updater
