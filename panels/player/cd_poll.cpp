/*
 * Binds the CD library and watches the drive for a disc that comes or goes. BindCdLibrary starts a
 * 500 ms timer once Bind has found every export and a drive; PollCDMedia compares the drive's
 * answer with MediaPresent and stops playback only on a change.
 */
#include "panels/player/cd_poll.h"

#include "engine/engine_globals.h"
#include "engine/render_pause.h"
#include "panels/player/player_bar.h"
#include "platform/base/debug.h"
#include "platform/base/paths.h"

bool CDRipModule::Bind(const std::string& path) {
    if (path.empty() || !Load(path)) {
        Unload();
        return false;
    }
    // The wrappers below check only IsBound before calling through this table, so one missing
    // export has to undo the whole binding.
    for (int i = 0; i < cdrip::kExportCount; ++i) {
        entries_[static_cast<std::size_t>(i)] = GetProc(cdrip::kExportNames[i]);
        if (!entries_[static_cast<std::size_t>(i)]) {
            plat::DebugOut("cd: export %s missing\n", cdrip::kExportNames[i]);
            Unload();
            return false;
        }
    }
    if (Get<cdrip::CallFn>(cdrip::kGetNumCdrom)() <= 0) {
        Unload();
        return false;
    }
    return true;
}

void CDRipModule::Unload() {
    DllModule::Unload();
    // The pointers lead into the library just freed, so they may not outlive it.
    entries_.fill(nullptr);
}

cdrip::Status CDRipModule::ReadToc() const {
    return IsBound() ? Get<cdrip::CallFn>(cdrip::kReadToc)() : cdrip::kFailure;
}

cdrip::Status CDRipModule::GetNumTocEntries() const {
    // PollCDMedia tests for -1 to see that there is no entry count.
    return IsBound() ? Get<cdrip::CallFn>(cdrip::kGetNumTocEntries)() : -1;
}

cdrip::Status CDRipModule::IsMediaLoaded(std::int32_t* status) const {
    return IsBound() ? Get<cdrip::IsMediaLoadedFn>(cdrip::kIsMediaLoaded)(status) : cdrip::kFailure;
}

cdrip::Status CDRipModule::LockCD(std::int32_t lock) const {
    return IsBound() ? Get<cdrip::LockFn>(cdrip::kLockCd)(lock) : cdrip::kFailure;
}

std::string CdRipLibraryPath() {
    const std::string folder = plat::ProgramFolder();
    return folder.empty() ? std::string() : plat::JoinPath(folder, "cdrip.so");
}

bool UIMainFrame::BindCdLibrary(const std::string& path) {
    // Stopped first, so a failed binding leaves no poll running.
    KillTimer(m_hWnd, kTimerCdPoll);
    if (!CDRip.Bind(path)) {
        return false;
    }
    // A disc already in the drive counts as an arrival at the first successful poll.
    CDRip.MediaPresent = 0;
    SetTimer(m_hWnd, kTimerCdPoll, 500, nullptr);
    return true;
}

int UIMainFrame::PollCDMedia() {
    if (!CDRip.IsBound() || CDRip.ReadToc() != cdrip::kOk) {
        return 0;
    }
    const cdrip::Status entries = CDRip.GetNumTocEntries();
    std::int32_t status = 1;
    if (CDRip.IsMediaLoaded(&status) != cdrip::kOk) {
        return 0;
    }
    // Status 0 means a disc is loaded. With MediaPresent 0, status 0 and 12 entries set it to 1
    // and go on; the next poll with status 0 returns 0, so one disc stops playback once.
    if (CDRip.MediaPresent == 0) {
        if (status != 0 || entries == -1) {
            return 0;
        }
        CDRip.MediaPresent = 1;
    } else {
        if (status == 0) {
            return 0;
        }
        CDRip.MediaPresent = 0;
    }
    // Live input is not media: a disc coming or going leaves it running.
    const int state = PlayState.load();
    if (state == LineIn || state == MicIn || state == MidiIn) {
        return 1;
    }
    // A pause another operation holds (a dialog open over the player) stays that operation's to end.
    const CRenderPause pause("disc change");
    StopPlay();
    return 1;
}
