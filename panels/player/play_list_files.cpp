// Adding media to the play list (measured by the MIDI-file player or a probe decoder), the M3U lists
// and the stored play list "playlist.dat".
#include <cerrno>
#include <cstdint>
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
#include "shell/main_window.h"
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

// Gives the path lines without a description what adding the file itself gives, and takes out those
// to which that adds nothing.
void Describe(std::vector<PlayListEntry>& entries) {
    for (PlayListEntry& e : entries) {
        if (!e.described) {
            e.lengthText = MeasuredLengthText(e.path);
            e.title = e.lengthText.empty() ? std::string() : TitleOfPath(e.path);
        }
    }
    std::erase_if(entries, [](const PlayListEntry& e) { return !e.described && e.lengthText.empty(); });
}

// The bytes the entries add to the stored play list.
std::uint64_t StoredSize(const std::vector<PlayListEntry>& entries) {
    std::uint64_t bytes = 0;
    for (const PlayListEntry& e : entries) {
        bytes += M3UEntrySize(e.title, e.lengthText, e.path);
    }
    return bytes;
}

void AddEntries(UISetPlayList& list, const std::vector<PlayListEntry>& entries) {
    for (const PlayListEntry& e : entries) {
        list.AddItem(e.title.c_str(), e.lengthText.c_str(), PropValue(e.path.c_str()), PropValue(""));
    }
}

// The user is told the limit in whole megabytes.
static_assert(textmode::kTextFileCap == 64u << 20, "the play list's messages name the limit");

} // namespace

std::string UIMainFrame::PlayListDatPath() {
    return plat::JoinPath(SettingsFolder, "playlist.dat");
}

std::uint64_t UIMainFrame::StoredPlayListSize() const {
    std::uint64_t bytes = kM3UHeaderSize;
    if (!PlayList) {
        return bytes;
    }
    for (const auto& row : PlayList->rows) {
        const char* presetList = row ? row->secondValue.AsString() : nullptr;
        if (!row || (presetList && *presetList)) {
            continue;
        }
        const char* file = row->value.AsString();
        bytes += M3UEntrySize(row->text, row->secondText, file ? file : "");
    }
    return bytes;
}

bool UIMainFrame::PlayListTakes(std::uint64_t bytes) {
    if (bytes <= PlayListCap && StoredPlayListSize() <= PlayListCap - bytes) {
        return true;
    }
    plat::DebugOut("player: the play list is full; %llu more bytes are refused\n",
                   static_cast<unsigned long long>(bytes));
    RefusedForRoom = 1;
    if (BatchDepth > 0) {
        BatchRefused = 1;
    } else {
        MessageBox(nullptr, kPlayListFullMessage, kMainWindowTitle, MB_OK);
    }
    return false;
}

UIMainFrame::AddingBatch::AddingBatch(UIMainFrame& bar) : bar_(bar) {
    if (bar_.BatchDepth++ == 0) {
        bar_.BatchRefused = 0;
    }
}

UIMainFrame::AddingBatch::~AddingBatch() {
    if (--bar_.BatchDepth == 0 && bar_.BatchRefused == 1) {
        bar_.BatchRefused = 0;
        MessageBox(nullptr, kPlayListFullMessage, kMainWindowTitle, MB_OK);
    }
}

int UIMainFrame::AddFileToPlayList(const char* path, const char* presetListPath) {
    RefusedForRoom = 0;
    if (!path || !PlayList) {
        return 0;
    }
    const std::string file = path;
    const std::string ext = UpperExtension(file);
    int result = 0;
    if (ext == "M3U") {
        result = ReadM3U(path);
    } else if (const std::string lengthText = MeasuredLengthText(file); !lengthText.empty()) {
        const std::string title = TitleOfPath(file);
        // A song a preset list brings is not stored.
        const bool stored = !presetListPath || !*presetListPath;
        if (!stored || PlayListTakes(M3UEntrySize(title, lengthText, file))) {
            PlayList->AddItem(title.c_str(), lengthText.c_str(), PropValue(path),
                              PropValue(presetListPath ? presetListPath : ""));
            result = 1;
        }
    }
    return PlayList->Count() == 0 ? 0 : result;
}

int UIMainFrame::ReadM3U(const char* path) {
    std::vector<PlayListEntry> entries;
    if (!PlayList || !path || ReadM3UFile(path, &entries, PlayListCap) != ListFileRead::Read) {
        return 0;
    }
    // Read when at least one entry came of it; only a list without any is refused as a list. A list
    // the stored play list cannot take is refused whole.
    Describe(entries);
    if (entries.empty() || !PlayListTakes(StoredSize(entries))) {
        return 0;
    }
    AddEntries(*PlayList, entries);
    RefreshPlayList();
    return 1;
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
        WriteM3UFile(path, ListedSongs(*PlayList), PlayListCap);
    }
    return 1;
}

void UIMainFrame::SavePlayListDat() {
    const std::string path = PlayListDatPath();
    if (PlayListRefused != kStoredTaken) {
        if (PlayList && PlayList->Count() > 0) {
            const std::string why = PlayListRefused == kStoredTooLarge
                                        ? "it was too large to add at the start and is kept as it was"
                                        : kKeptUnread;
            SayNotSaved(path, why + "; the songs of this session are not stored");
        }
        return;
    }
    if (PlayListLoaded != 1 || !PlayList) {
        return;
    }
    errno = 0;
    if (!WriteM3UFile(path, ListedSongs(*PlayList), PlayListCap)) {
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
    const ListFileRead read = ReadM3UFile(PlayListDatPath(), &entries, PlayListCap);
    bool tooLarge = false;
    if (PlayList && read == ListFileRead::Read) {
        Describe(entries);
        // Written again with the opened songs (or in the extended form, for a list edited by hand),
        // the list could pass what the next start reads.
        const std::uint64_t openedBytes = StoredPlayListSize();
        tooLarge = openedBytes > PlayListCap || StoredSize(entries) > PlayListCap - openedBytes;
        if (tooLarge) {
            entries.clear();
        }
        AddEntries(*PlayList, entries);
        RefreshPlayList();
    }
    const bool stored = !entries.empty();
    // A stored list that could not be read or taken is never written over: the close writes the
    // list only when it was read, or when there was none.
    PlayListRefused = read == ListFileRead::Unreadable ? kStoredUnreadable
                      : tooLarge                       ? kStoredTooLarge
                                                       : kStoredTaken;
    PlayListLoaded = PlayListRefused == kStoredTaken ? 1 : 0;
    if (read == ListFileRead::Unreadable) {
        plat::DebugOut("player: %s cannot be read; it is left as it is\n", PlayListDatPath().c_str());
    } else if (tooLarge) {
        plat::DebugOut("player: %s is too large to add; it is left as it is\n", PlayListDatPath().c_str());
        MessageBox(nullptr, kStoredListTooLargeMessage, kMainWindowTitle, MB_OK);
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
