// Adding media to the play list (measured by the MIDI-file player or a probe decoder), the M3U lists
// and the stored play list "playlist.dat".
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
    } else {
        std::string lengthText;
        std::uint32_t ms = 0;
        // Measured by an object of its own: the file that plays and its events are left alone.
        if (MidiPlayer.IsBound() && MidiPlayer.MeasureFile(path, ms)) {
            if (ms > 0) {
                lengthText = LengthText(static_cast<int>(ms / 1000), LengthStyle::Plain);
            }
        } else if (const int seconds = MeasureWithDecoder(file); seconds > 0) {
            lengthText = LengthText(seconds, LengthStyle::Decoder);
        }
        if (!lengthText.empty()) {
            PlayList->AddItem(TitleOfPath(file).c_str(), lengthText.c_str(), PropValue(path),
                              PropValue(presetListPath ? presetListPath : ""));
            result = 1;
        }
    }
    return PlayList->Count() == 0 ? 0 : result;
}

int UIMainFrame::ReadM3U(const char* path) {
    std::vector<PlayListEntry> entries;
    if (!PlayList || !ReadM3UFile(path, &entries)) {
        return 0;
    }
    for (const PlayListEntry& e : entries) {
        PlayList->AddItem(e.title.c_str(), e.lengthText.c_str(), PropValue(e.path.c_str()), PropValue(""));
    }
    RefreshPlayList();
    return 1;
}

int UIMainFrame::WriteM3U(const char* path) {
    if (!PlayList) {
        return 1;
    }
    std::vector<PlayListEntry> entries;
    for (const auto& row : PlayList->rows) {
        const char* presetList = row ? row->secondValue.AsString() : nullptr;
        if (!row || (presetList && *presetList)) {
            continue;
        }
        const char* file = row->value.AsString();
        entries.push_back({row->text, row->secondText, file ? file : ""});
    }
    WriteM3UFile(path, entries);
    return 1;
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
    const bool stored = ReadM3U(PlayListDatPath().c_str()) == 1;
    PlayListLoaded = 1;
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
