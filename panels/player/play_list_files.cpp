// Adding media to the play list (measured by the MIDI-file player or a probe decoder), the M3U lists
// and the stored play list "playlist.dat".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine_globals.h"
#include "panels/player/m3u_file.h"
#include "panels/player/play_list_text.h"
#include "panels/player/player_bar.h"
#include "panels/player/set_play_list.h"
#include "platform/base/debug.h"
#include "platform/base/regular_file.h"
#include "platform/win/windows.h"
#include "shell/command_line.h"
#include "shell/main_window.h"
#include "shell/shell_globals.h"
#include "sound/audio_plugins.h"
#include "sound/midi/midi_player_module.h"

namespace {

// The play time of a file in whole seconds by a probe decoder, 0 for a sound under a second; none
// when no decoder opens it or it holds no sound at all.
std::optional<int> MeasureWithDecoder(const std::string& path) {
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
        return std::nullopt;
    }
    DWORD bytes = 0;
    const WAVEFORMATEX* format = nullptr;
    decoder->getDataSize(&bytes);
    decoder->getFormat(&format);
    // The format belongs to the decoder: read before the close.
    const DWORD perSecond = format ? format->nAvgBytesPerSec : 0;
    decoder->close();
    if (bytes == 0 || perSecond == 0) {
        plat::DebugOut("player: %s holds no sound\n", path.c_str());
        return std::nullopt;
    }
    return static_cast<int>(bytes / perSecond);
}

// The length text that adding the media file gives: measured by the MIDI-file player (by an object
// of its own, so that the file that plays and its events are left alone) or a probe decoder; empty
// when neither measures it. A song shorter than a second is listed at 0:00 all the same: only one
// without any sound is left out.
std::string MeasuredLengthText(const std::string& path) {
    std::uint32_t ms = 0;
    if (MidiPlayer.IsBound() && MidiPlayer.MeasureFile(path.c_str(), ms)) {
        return ms > 0 ? LengthText(static_cast<int>(ms / 1000), LengthStyle::Plain) : std::string();
    }
    const std::optional<int> seconds = MeasureWithDecoder(path);
    return seconds ? LengthText(*seconds, LengthStyle::Decoder) : std::string();
}

// Asked once a run, at the first song added. CD tracks are read by the CD reader plug-in, which is
// linked with the CD library: the plug-in loads only where that library loads too, so a CD reader
// that the start-up bound is the library loaded, and kept loaded for the run.
void ProbeCdLibrary() {
    if (AspiPresent == -1) {
        AspiPresent = ProbeDecoders.CDReaderCount() > 0 ? 1 : 0;
        if (AspiPresent == 0) {
            plat::DebugOut("player: no CD reader could be loaded (it needs its CD library); CD tracks are "
                           "not added\n");
        }
    }
}

// The user is told the limits in whole megabytes and songs.
static_assert(textmode::kTextFileCap == 64u << 20, "the play list's messages name the limit");
static_assert(kPlayListRowCap == 1'000'000, "the play list's messages name the limit");

} // namespace

std::uint64_t UIMainFrame::StoredPlayListSize() const {
    return kM3UHeaderSize + (PlayList ? PlayList->StoredBytes() : 0);
}

bool UIMainFrame::PlayListHolds(std::uint64_t bytes, std::uint64_t rows) const {
    const std::uint64_t count = PlayList ? static_cast<std::uint64_t>(PlayList->Count()) : 0;
    return bytes <= PlayListCap && StoredPlayListSize() <= PlayListCap - bytes && count <= PlayListRowCap &&
           rows <= PlayListRowCap - count;
}

void UIMainFrame::RefuseForRoom() {
    RefusedForRoom = 1;
    if (BatchDepth > 0) {
        BatchRefused = 1;
    } else {
        MessageBox(nullptr, kPlayListFullMessage, kMainWindowTitle, MB_OK);
    }
}

bool UIMainFrame::PlayListTakes(std::uint64_t bytes, std::uint64_t rows) {
    if (PlayListHolds(bytes, rows)) {
        return true;
    }
    plat::DebugOut("player: the play list is full; %llu more songs of %llu bytes are refused\n",
                   static_cast<unsigned long long>(rows), static_cast<unsigned long long>(bytes));
    RefuseForRoom();
    return false;
}

void UIMainFrame::BeginAddingBatch() {
    if (BatchDepth++ == 0) {
        BatchRefused = 0;
    }
}

void UIMainFrame::EndAddingBatch() {
    if (BatchDepth > 0 && --BatchDepth == 0 && BatchRefused == 1) {
        BatchRefused = 0;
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
    ProbeCdLibrary();
    if (ext == "CDA" && AspiPresent == 0) {
        // Set before the box: what the box's own loop adds meanwhile is not told again.
        if (CdaNoticeShown == 0) {
            CdaNoticeShown = 1;
            MessageBox(nullptr, kCdaNoticeMessage, kMainWindowTitle, MB_OK);
        }
        return 0;
    }
    int result = 0;
    if (ext == "M3U") {
        result = ReadM3U(path);
    } else if (const std::string lengthText = MeasuredLengthText(file); !lengthText.empty()) {
        const std::string title = TitleOfPath(file);
        // A song a preset list brings is not stored, but it takes a row all the same.
        const bool stored = !presetListPath || !*presetListPath;
        if (PlayListTakes(stored ? M3UEntrySize(title, lengthText, file) : 0, 1)) {
            PlayList->AddItem(title.c_str(), lengthText.c_str(), PropValue(path),
                              PropValue(presetListPath ? presetListPath : ""));
            StoreSoon();
            result = 1;
        }
    }
    return PlayList->Count() == 0 ? 0 : result;
}

UIMainFrame::ListAdded UIMainFrame::AddListFile(const std::string& path) {
    const int before = PlayList->Count();
    // The entries become rows as they are read, so that a large list never stands in memory twice;
    // the read stops at the first row past the limit. Entries without a description are measured
    // once the list is read.
    bool full = false;
    std::vector<int> undescribed;
    const ListFileRead read = ReadM3UFile(
        path,
        [&](PlayListEntry&& entry) {
            if (static_cast<std::uint64_t>(PlayList->Count()) >= PlayListRowCap) {
                full = true;
                return false;
            }
            if (!entry.described) {
                undescribed.push_back(PlayList->Count());
            }
            PlayList->AddEntry(std::move(entry));
            return true;
        },
        PlayListCap);
    if (read != ListFileRead::Read) {
        PlayList->TruncateTo(before);
        return read == ListFileRead::Missing ? ListAdded::Missing : ListAdded::Unreadable;
    }
    // A path line without a description gives what adding the file itself gives; those to which
    // that adds nothing are taken out.
    std::vector<int> unmeasured;
    for (const int row : undescribed) {
        const char* file = PlayList->rows[static_cast<std::size_t>(row)]->value.AsString();
        const std::string song = file ? file : "";
        std::string lengthText = MeasuredLengthText(song);
        if (lengthText.empty()) {
            unmeasured.push_back(row);
        } else {
            PlayList->DescribeRow(row, TitleOfPath(song), std::move(lengthText));
        }
    }
    PlayList->DropAddedRows(unmeasured);
    // A list the stored play list cannot take is refused whole.
    if (full || !PlayListHolds(0, 0)) {
        PlayList->TruncateTo(before);
        return ListAdded::TooLarge;
    }
    return PlayList->Count() > before ? ListAdded::Added : ListAdded::Empty;
}

int UIMainFrame::ReadM3U(const char* path) {
    if (!PlayList || !path) {
        return 0;
    }
    // Read when at least one entry came of it; only a list without any is refused as a list.
    switch (AddListFile(path)) {
    case ListAdded::Added:
        StoreSoon();
        RefreshPlayList();
        return 1;
    case ListAdded::TooLarge:
        plat::DebugOut("player: %s does not fit in the play list; it is refused whole\n", path);
        RefuseForRoom();
        return 0;
    default:
        return 0;
    }
}

int UIMainFrame::WriteM3U(const char* path) {
    if (PlayList) {
        WriteM3UFile(path, PlayList->StoredEntries(), PlayListCap);
    }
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
    if (PlayList) {
        PlayList->TakeFirstChange();
    }
    // The stored list's writer reads the file for its own copy meanwhile, on its own thread: the list
    // is not stored as read when songs were opened before it.
    if (PlayList && opened == 0) {
        StoredList.Prepare(PlayListDatPath(), PlayListCap);
    }
    // Written again with the opened songs (or in the extended form, for a list edited by hand), the
    // list could pass what the next start reads: then it is not added.
    const ListAdded read = PlayList ? AddListFile(PlayListDatPath()) : ListAdded::Missing;
    // A file past the size limit is not read at all; the user hears of it as of a list past the limits.
    const bool tooLarge =
        read == ListAdded::TooLarge ||
        (read == ListAdded::Unreadable &&
         plat::RegularFile::Open(PlayListDatPath(), PlayListCap).Refusal() == plat::FileRefusal::TooLarge);
    const bool stored = read == ListAdded::Added;
    if (stored) {
        RefreshPlayList();
    }
    // A stored list that could not be read or taken is never written over: the close writes the
    // list only when it was read, or when there was none.
    PlayListRefused = tooLarge                        ? kStoredTooLarge
                      : read == ListAdded::Unreadable ? kStoredUnreadable
                                                      : kStoredTaken;
    PlayListLoaded = PlayListRefused == kStoredTaken ? 1 : 0;
    if (PlayListLoaded == 1 && PlayList) {
        // The file holds the list as it stands only when no opened song came before it and its rows
        // were taken as written (rows measured or left out while it was read are not).
        BeginStoring(opened == 0 && read != ListAdded::Missing &&
                     PlayList->TakeFirstChange() == UISetPlayList::kNoChange);
    } else {
        StoredList.Abandon();
    }
    if (tooLarge) {
        plat::DebugOut("player: %s is too large to add; it is left as it is\n", PlayListDatPath().c_str());
        MessageBox(nullptr, kStoredListTooLargeMessage, kMainWindowTitle, MB_OK);
    } else if (read == ListAdded::Unreadable) {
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
