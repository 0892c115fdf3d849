// Adding media to the play list (measured by the MIDI-file player or a probe decoder), the M3U lists
// and the stored play list "playlist.dat".
#include <cerrno>
#include <string>
#include <vector>

#include "engine/engine_globals.h"
#include "panels/player/m3u_file.h"
#include "panels/player/play_list_text.h"
#include "panels/player/player_bar.h"
#include "panels/player/set_play_list.h"
#include "platform/base/debug.h"
#include "platform/base/paths.h"
#include "platform/win/windows.h"
#include "shell/command_line.h"
#include "shell/not_saved.h"
#include "shell/shell_globals.h"
#include "sound/audio_plugins.h"
#include "sound/midi/midi_player_module.h"

namespace {

// The play time of a file in whole seconds by a probe decoder; 0 when none opens it or it is empty.
int MeasureWithDecoder(const std::string& path) {
    const std::string ext = UpperExtension(path);
    IDataBuffer* decoder = nullptr;
    if (quor::IManageFile* file = ProbeDecoders.FindFileDecoder(ext)) {
        if (file->openFile(path.c_str()) == 1) {
            decoder = file;
        }
    } else if (quor::IManageCD* cd = ProbeDecoders.FindCDReader(ext)) {
        if (cd->openFile(path.c_str()) == 1) {
            decoder = cd;
        }
    }
    if (!decoder) {
        plat::DebugOut("player: no decoder takes %s (%zu decoders)\n", path.c_str(),
                       ProbeDecoders.FileDecoderCount());
        return 0;
    }
    DWORD bytes = 0;
    const WAVEFORMATEX* format = nullptr;
    decoder->getDataSize(&bytes);
    decoder->getFormat(&format);
    const int seconds =
        format && format->nAvgBytesPerSec > 0 ? static_cast<int>(bytes / format->nAvgBytesPerSec) : 0;
    decoder->close();
    return bytes == 0 ? 0 : seconds;
}

// The length text that adding the media file gives: measured by the MIDI-file player (by an object
// of its own, so that the file that plays and its events are left alone) or a probe decoder; empty
// when neither measures it.
std::string MeasuredLengthText(const std::string& path) {
    std::uint32_t ms = 0;
    if (MidiPlayer.IsBound() && MidiPlayer.MeasureFile(path.c_str(), ms)) {
        return ms > 0 ? LengthText(static_cast<int>(ms / 1000), LengthStyle::Plain) : std::string();
    }
    const int seconds = MeasureWithDecoder(path);
    return seconds > 0 ? LengthText(seconds, LengthStyle::Decoder) : std::string();
}

// Adds the entries of a list to the play list; a path line without its description is added as the
// file itself would be (and passed over when that adds nothing). The number of rows added.
int AddListEntries(UISetPlayList& list, std::vector<PlayListEntry>& entries) {
    int added = 0;
    for (PlayListEntry& e : entries) {
        if (!e.described) {
            e.lengthText = MeasuredLengthText(e.path);
            if (e.lengthText.empty()) {
                continue;
            }
            e.title = TitleOfPath(e.path);
        }
        list.AddItem(e.title.c_str(), e.lengthText.c_str(), PropValue(e.path.c_str()), PropValue(""));
        ++added;
    }
    return added;
}

} // namespace

std::string UIMainFrame::PlayListDatPath() {
    return plat::JoinPath(SettingsFolder, "playlist.dat");
}

int UIMainFrame::AddFileToPlayList(const char* path, const char* presetListPath) {
    if (!path || !PlayList) {
        return 0;
    }
    const std::string file = path;
    const std::string ext = UpperExtension(file);
    int result = 0;
    if (ext == "M3U") {
        result = ReadM3U(path);
    } else if (const std::string lengthText = MeasuredLengthText(file); !lengthText.empty()) {
        PlayList->AddItem(TitleOfPath(file).c_str(), lengthText.c_str(), PropValue(path),
                          PropValue(presetListPath ? presetListPath : ""));
        result = 1;
    }
    return PlayList->Count() == 0 ? 0 : result;
}

int UIMainFrame::ReadM3U(const char* path) {
    std::vector<PlayListEntry> entries;
    if (!PlayList || !path || ReadM3UFile(path, &entries) != ListFileRead::Read) {
        return 0;
    }
    // Read when at least one entry came of it; only a list without any is refused as a list.
    const int added = AddListEntries(*PlayList, entries);
    RefreshPlayList();
    return added > 0 ? 1 : 0;
}

namespace {

// The rows an M3U list keeps: every song but those a preset list brought.
std::vector<PlayListEntry> ListedSongs(const UISetPlayList& list) {
    std::vector<PlayListEntry> entries;
    for (const auto& row : list.rows) {
        const char* presetList = row ? row->secondValue.AsString() : nullptr;
        if (!row || (presetList && *presetList)) {
            continue;
        }
        const char* file = row->value.AsString();
        entries.push_back({row->text, row->secondText, file ? file : ""});
    }
    return entries;
}

} // namespace

int UIMainFrame::WriteM3U(const char* path) {
    if (PlayList) {
        WriteM3UFile(path, ListedSongs(*PlayList));
    }
    return 1;
}

void UIMainFrame::SavePlayListDat() {
    const std::string path = PlayListDatPath();
    if (PlayListRefused == 1) {
        if (PlayList && PlayList->Count() > 0) {
            SayNotSaved(path, std::string(kKeptUnread) + "; the songs of this session are not stored");
        }
        return;
    }
    if (PlayListLoaded != 1 || !PlayList) {
        return;
    }
    errno = 0;
    if (!WriteM3UFile(path, ListedSongs(*PlayList))) {
        SayNotSaved(path, WriteFailureText(errno));
    }
}

namespace {

// The stored "LastSongNumber" as a row of the stored list: a boolean or a number counts, a missing
// key is row 0 and a text is out of range (-1).
int StoredLastSongRow() {
    const PropValue v = ConfigStore.GetEntry("Info", "LastSongNumber");
    switch (v.GetType()) {
    case PROP_BOOL:
    case PROP_INT:
    case PROP_FLOAT:
    case PROP_DOUBLE:
        return v.AsInt();
    default:
        return v.GetType() == PROP_NONE ? 0 : -1;
    }
}

} // namespace

void UIMainFrame::LoadPlayListDat() {
    SetPlayState(Stopped, 0);
    // Songs the command line opened are already in the list, in front of the stored ones.
    const int opened = PlayList ? PlayList->Count() : 0;
    std::vector<PlayListEntry> entries;
    const ListFileRead read = ReadM3UFile(PlayListDatPath(), &entries);
    int added = 0;
    if (PlayList && read == ListFileRead::Read) {
        added = AddListEntries(*PlayList, entries);
        RefreshPlayList();
    }
    const bool stored = added > 0;
    // A stored list that could not be read is never written over: the close writes the list only
    // when it was read, or when there was none.
    PlayListLoaded = read == ListFileRead::Unreadable ? 0 : 1;
    PlayListRefused = read == ListFileRead::Unreadable ? 1 : 0;
    if (read == ListFileRead::Unreadable) {
        plat::DebugOut("player: %s cannot be read; it is left as it is\n", PlayListDatPath().c_str());
    }
    const int count = PlayList ? PlayList->Count() : 0;
    if (count == 0) {
        DrawSongInfo(-1);
    } else {
        // The stored list's last song stays the one chosen; past its end, its first song. Without a
        // stored song the first opened one is ready for Play.
        int row = 0;
        if (stored && count > opened) {
            const int last = StoredLastSongRow();
            row = opened + (last >= 0 && last < count - opened ? last : 0);
        }
        SelectRow(row);
        DrawSongInfo(0);
    }
    SetRepeatMode(InfoSettings.Repeat);
}
