// The media open dialog with several files at once, and the play list open and save dialogs.
#include "panels/player/player_dialogs.h"

#include <filesystem>

#include "core/dialogs/yfile_dialog.h"
#include "engine/render_pause.h"
#include "panels/player/player_bar.h"
#include "panels/player/set_play_list.h"
#include "platform/sys/user_folders.h"
#include "shell/main_window.h"
#include "shell/music_open_filter.h"
#include "shell/shell_globals.h"
#include "sound/audio_plugins.h"
#include "sound/plugin_api/audio_plugin.h"

namespace {

// The chosen names of the media open dialog: room for a folder and a good number of files.
constexpr unsigned kMediaFileBufferSize = 2560;
constexpr const char* kMidiAndListPairs = "Midi Files(*.mid)|*.mid|Playlist Files (*.M3U)|*.M3U";
constexpr const char* kPlayListOpenFilter =
    "All Supported types|*.m3u|PlayList File (*.M3U)|*.M3U|All Files (*.*)|*.*|";
constexpr const char* kPlayListSaveFilter = "PlayList File (*.M3U)|*.M3U|";

// The folder of the last media file opened; empty without a main window.
std::string* LastMediaFolderSlot() {
    return MainWindow ? &MainWindow->LastMediaFolder : nullptr;
}

std::string OpenStartFolder() {
    const std::string* last = LastMediaFolderSlot();
    return last && !last->empty() ? *last : plat::UserDocumentsFolder();
}

void RememberMediaFolder(const std::string& path) {
    if (std::string* last = LastMediaFolderSlot()) {
        *last = std::filesystem::path(path).parent_path().string();
    }
}

} // namespace

std::vector<IFilterString*> MediaDecoderFilters(const CDecoderRegistry& registry) {
    std::vector<IFilterString*> filters = FileDecoderFilters(registry);
    for (std::size_t i = 0; i < registry.CDReaderCount(); ++i) {
        if (auto* filter = dynamic_cast<IFilterString*>(registry.CDReaderAt(i))) {
            filters.push_back(filter);
        }
    }
    return filters;
}

std::string MediaOpenFilter(const std::string& decoderFilter) {
    std::string filter = decoderFilter;
    if (const std::size_t ogg = filter.find("|Ogg"); ogg != std::string::npos) {
        return filter.insert(ogg, std::string(";*.mid|") + kMidiAndListPairs);
    }
    // The end of the "All supported files" patterns: the second field's "|".
    const std::size_t first = filter.find('|');
    const std::size_t second = first == std::string::npos ? std::string::npos : filter.find('|', first + 1);
    if (second == std::string::npos) {
        return "All supported files|*.mid|" + std::string(kMidiAndListPairs) + "|";
    }
    filter.insert(second, second == first + 1 ? "*.mid" : ";*.mid");
    if (!filter.empty() && filter.back() != '|') {
        filter += '|';
    }
    return filter + kMidiAndListPairs + "|";
}

int UIMainFrame::OpenMediaFiles() {
    // The engine draws nothing new while the user chooses.
    const CRenderPause pause("open media files");
    const std::string filter = MediaOpenFilter(BuildOpenFilter(MediaDecoderFilters(ProbeDecoders)));
    YFileDialog dialog(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT, filter.c_str(),
                       PlayList ? PlayList->GetSafeHwnd() : nullptr);
    dialog.SetFileBuffer(kMediaFileBufferSize);
    const std::string start = OpenStartFolder();
    dialog.m_ofn.lpstrInitialDir = start.c_str();
    // Each dialog tells once that CD tracks cannot be read.
    CdaNoticeShown = 0;
    const int first = PlayList ? PlayList->Count() : 0;
    int added = 0;
    if (dialog.DoModal() == IDOK) {
        // The files of one choice are refused by a full play list once.
        const AddingBatch batch(*this);
        for (POSITION pos = dialog.GetStartPosition(); pos;) {
            const std::string path = dialog.GetNextPathName(pos);
            if (AddFileToPlayList(path.c_str(), "") == 1 && added++ == 0) {
                RememberMediaFolder(path);
            }
        }
    }
    StartAddedEntry(added > 0 ? 1 : 0, first);
    return 1;
}

int UIMainFrame::OpenPlayListDialog() {
    YFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                       kPlayListOpenFilter, nullptr);
    const std::string start = OpenStartFolder();
    dialog.m_ofn.lpstrInitialDir = start.c_str();
    CdaNoticeShown = 0;
    if (dialog.DoModal() == IDOK && PlayList) {
        const std::string path = dialog.GetPathName();
        PlayList->RemoveAll();
        StopPlay();
        if (AddFileToPlayList(path.c_str(), "") == 1) {
            RememberMediaFolder(path);
            SelectRow(0);
            DrawSongInfo(0);
            const int count = PlayList->Count();
            const bool fits = count < PlayList->visibleRows;
            // A long list shows its last rows.
            PlayList->scrollRatio = fits ? 0.0f : 100.0f;
            PlayList->topRow = fits ? 0 : count - PlayList->visibleRows;
        } else {
            DrawSongInfo(-1);
        }
    }
    SetTimer(m_hWnd, kTimerSongTick, 1000, nullptr);
    RefreshPlayList();
    return 1;
}

int UIMainFrame::SavePlayListDialog() {
    YFileDialog dialog(FALSE, "m3u", "", OFN_OVERWRITEPROMPT, kPlayListSaveFilter, nullptr);
    const std::string start = plat::UserDocumentsFolder();
    dialog.m_ofn.lpstrInitialDir = start.c_str();
    if (dialog.DoModal() == IDOK) {
        WriteM3U(dialog.GetPathName().c_str());
    }
    return 1;
}
