// The updater's run: reads its installed settings, empties the update folder, asks the update server
// for the newest version, fetches and verifies the signed statement of that version (a newer one for
// this program, or nothing happens), asks the user, runs the update dialog, starts the verified patch
// program and records the statement's version.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/window.h"
#include "updater/signature.h"
#include "updater/update_statement.h"
#include "updater/zip_extract.h"

namespace updater {

class CUpdateDlg;

// String `id` of the updater's resources.
std::string UpdaterString(UINT id);

// The caption of the updater's own message boxes.
inline constexpr const char* kUpdaterName = "KLVPUpdate";
// Largest archive the updater accepts.
constexpr std::uint64_t kMaxArchiveBytes = 256ull * 1024 * 1024;

// Where the run reads and writes.
struct UpdaterPlaces {
    std::string settingsFile; // installed with the program, never written
    std::string versionFile;  // the installed version after an update, in the user's data folder
    std::string updateFolder; // downloads and unpacked files
    std::string defaultHost;  // the update server when the settings name none
};

// The places of an updater that runs from `programFolder`: its settings file next to it, the
// version in the user's data folder, the update folder below the program folder when that is
// writable, else in the user's cache folder.
UpdaterPlaces ResolveUpdaterPlaces(const std::string& programFolder, const std::string& defaultHost);

class CKLVUpdateApp {
public:
    // `key` is the public key updates must be signed with; without one nothing verifies.
    CKLVUpdateApp(UpdaterPlaces places, std::optional<PublicKey> key);

    // The whole run; always FALSE (the program ends when it returns).
    BOOL InitInstance(const std::vector<std::string>& args);

    // "VERSION" comes from the user's version file first, every value from the installed settings;
    // `fallback` when neither holds a usable value.
    std::string ReadSetting(const std::string& name, const std::string& fallback) const;
    // Only "VERSION" is ever written (to the version file); 1 on success, 0 otherwise.
    int WriteSetting(const std::string& name, const std::string& text) const;

    std::string UpdateFolder;
    std::string UpdateHost;
    std::string PatchName;
    std::string UpdateSize;
    // The verified statement of the offered update; the dialog checks the archive against it.
    std::optional<UpdateStatement> Offer;

    const std::optional<PublicKey>& Key() const { return key_; }

    // Every message the updater shows the user goes through here.
    int ShowMessage(HWND owner, const std::string& text, UINT type) const;

    // Test hooks: the dialog's start delay and limits, and a look at the dialog before it runs.
    std::function<void(CUpdateDlg&)> PrepareDialog;
    std::function<void(const std::string& text)> MessageShown;

private:
    bool StartPatch(const std::string& folder) const;
    // The statement of `offered` from the server, when it verifies and offers this program a
    // version newer than `installed`.
    std::optional<UpdateStatement> FetchOffer(const std::string& installed, const std::string& offered) const;

    UpdaterPlaces places_;
    std::optional<PublicKey> key_;
};

} // namespace updater
