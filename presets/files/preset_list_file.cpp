// Preset lists (".PSL"): the header entry "PresetListData", then one version-2.0 preset entry
// "PresetData%d" per preset in list order, then the packed images.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/infi/infi_archive.h"
#include "core/infi/infi_writer.h"
#include "engine/sequence/preset_sequence.h"
#include "platform/base/debug.h"
#include "platform/base/paths.h"
#include "presets/files/import_images.h"
#include "presets/files/package_bytes.h"
#include "presets/files/preset_file.h"
#include "presets/files/preset_files_host.h"
#include "presets/files/preset_list_registry.h"
#include "presets/files/staging_folder.h"
#include "presets/store/preset_store.h"

namespace {

constexpr int kPackageBuckets = 20;
// A list written by the player holds the presets of one play order; more entries than this are
// taken as a damaged header rather than read.
constexpr int kMaxListEntries = 1024;
// Export and import both find the header entry by this name, so changing it would make existing
// lists unreadable.
constexpr const char* kListHeaderEntry = "PresetListData";
// Shown when the song of a list isn't found, just before the user is asked to choose one. The
// bytes are escaped so that they don't depend on the encoding of this source file.
constexpr const char* kMusicFileMissing =
    "\xc0\xbd\xbe\xc7 \xc6\xc4\xc0\xcf\xc0\xc7 \xb0\xe6\xb7\xce\xb0\xa1 \xc1\xf6\xc1\xa4\xb5\xc7\xbe\xee "
    "\xc0\xd6\xc1\xf6 \xbe\xca\xbd\xc0\xb4\xcf\xb4\xd9. \xc0\xbd\xbe\xc7 \xc6\xc4\xc0\xcf\xc0\xc7 "
    "\xc0\xa7\xc4\xa1\xb8\xa6 \xc1\xf6\xc1\xa4\xc7\xcf\xbf\xa9 \xc1\xd6\xbd\xca\xbd\xc3\xbf\xc0.";

// Numbers start at 0, so a list of three presets uses "PresetData0" to "PresetData2". The longest
// possible int still fits into the buffer.
std::string EntryName(int k) {
    char name[32];
    std::snprintf(name, sizeof name, "PresetData%d", k);
    return name;
}

// Counts every entry, the header and the images included, so the result is only an upper bound for
// the number of presets.
int PackageEntryCount(CInFiArchive& package) {
    int count = 0;
    package.ForEach([&count](const char*, const InFiEntry&) { ++count; });
    return count;
}

// A folder that happens to have the song's name must not be taken for the song.
bool IsRegularFile(const std::string& path) {
    return plat::FileExists(path) && !plat::DirectoryExists(path);
}

// Reads every preset entry of the list once, before anything is imported: a damaged one refuses the
// whole list, and the images they bring together are measured against the budget of one import.
bool CheckListEntries(CInFiArchive& package, int count, CImportImages& images) {
    for (int i = 0; i < count; ++i) {
        const std::vector<unsigned char> bytes = ReadPackageEntry(package, EntryName(i));
        // An entry without bytes is no damage: the export leaves a gap in the numbers when a
        // preset can't be written, and the import loop passes over the same number.
        if (bytes.empty()) {
            continue;
        }
        PresetEntryParts parts;
        if (!ParsePresetEntry(bytes.data(), bytes.size(), parts)) {
            plat::DebugOut("presetfile: %s: a damaged preset entry\n", package.GetPath());
            return false;
        }
        // The budget adds up in `images`, which the caller goes on using for the import itself.
        if (!images.AddPreset(package, parts.images[0].get(), *parts.record)) {
            plat::DebugOut("presetfile: %s: refused, over the import budget\n", package.GetPath());
            return false;
        }
    }
    return true;
}

// Folders are compared byte for byte with those the host already lists.
void AddFolderOnce(CPresetFilesHost& host, const std::string& folder) {
    const std::vector<std::string> folders = host.MusicFolders();
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
        host.AddMusicFolder(folder);
    }
}

} // namespace

// Stages the header, then one entry per preset, and packs them with the images gathered on the
// way. The indices are positions in the preset list, and their order becomes the order of the
// list. Returns 1 only when the package itself was written.
int CPresetFile::ExportPresetList(const char* path, std::vector<int> presetIndices, int shapeInclude,
                                  int bgInclude, const char* musicFile) {
    CPresetFilesHost& host = PresetFilesHost();
    PresetListHeader header;
    // The struct goes to the file as raw bytes, so none of them may be left unset.
    std::memset(&header, 0, sizeof header);
    header.magic = kPresetListMagic;
    header.transitionDelay = host.TransitionDelay();
    header.autoPresetFlags = host.AutoPresetFlags();
    header.byTime = host.ByTimeValue();
    header.byMute = host.ByMuteValue();
    // A list written again keeps the song it was made for; a new list takes the song that plays.
    const std::string song = musicFile ? std::string() : host.CurrentSongPath();
    // One byte less than the field, 99 of 100, leaves room for the closing NUL.
    SetRecordText(header.musicFile,
                  CutStoredText(musicFile ? std::string(musicFile) : PathLeaf(song), kMusicFileNameSize - 1));
    // Counts the presets asked for, not those written. It is the range of entry numbers an import
    // goes through, gaps included.
    header.count = static_cast<std::int32_t>(presetIndices.size());
    header.shapeInclude = shapeInclude;
    header.bgInclude = bgInclude;
    // The header keeps only the file name, so an import can find the song again only when its
    // folder is among the music folders. With a given `musicFile` the path isn't known and no
    // folder is added.
    if (!song.empty()) {
        AddFolderOnce(host, plat::FolderOf(song));
    }

    if (!path || !BeginStaging()) {
        return 0;
    }
    CInFiWriter writer(kPackageBuckets);
    const std::string headerPath = staging_->PathOf(kListHeaderEntry);
    std::FILE* file = std::fopen(headerPath.c_str(), "wb");
    const bool headerWritten = file && std::fwrite(&header, sizeof header, 1, file) == 1;
    // Buffered bytes may reach the disk only at the close, so a failed close counts as a failed
    // write. From here on `file` serves only as a flag.
    if (file && std::fclose(file) != 0) {
        file = nullptr;
    }
    if (!file || !headerWritten) {
        plat::DebugOut("presetfile: %s: list header not written\n", path);
        EndStaging();
        return 0;
    }
    AddStagedFile(writer, kListHeaderEntry);
    ReleaseImages();

    const int current = PresetSequence.CurrentIndex();
    for (std::size_t k = 0; k < presetIndices.size(); ++k) {
        const int index = presetIndices[k];
        // A position without a stored preset is passed over, and the later ones keep their
        // numbers: when the second of three fails, the package holds "PresetData0" and
        // "PresetData2".
        if (!FillRecord(index, index == current ? 1 : 0, shapeInclude, bgInclude)) {
            continue;
        }
        record_->bUserPreset = 1;
        // The item name is stored with the preset because the entry name is only a number. The
        // import builds the new item's name from it.
        SetRecordText(record_->presetFileName, host.PresetItemName(index));
        // This picture becomes the entry's thumbnail. Without one WritePresetEntry returns 0 and
        // the preset is left out.
        images_[0] = host.PresetCellImage(index, kListThumbnailWidth, kListThumbnailHeight,
                                          index < kBuiltInPresetItems ? 1 : 0);
        const std::string entry = EntryName(static_cast<int>(k));
        // The extension only selects version 2.0. The staged file has the bare entry name, which
        // is why that name is added to the package and to `tempSet_`.
        if (WritePresetEntry(entry + ".KLV", shapeInclude, bgInclude, host.PresetItemText(index))) {
            AddStagedFile(writer, entry);
            tempSet_.insert(entry);
        }
        ReleaseImages();
    }
    // The set holds each name once, so an image that several presets share under one staged name
    // is packed a single time.
    for (const std::string& name : packageSet_) {
        AddStagedFile(writer, name);
    }
    const int written = writer.Write(path);
    if (!written) {
        plat::DebugOut("presetfile: %s: list not written\n", path);
    }
    EndStaging();
    return written ? 1 : 0;
}

// Works in two passes: the header and all entries are checked and the song is found before the
// first preset is stored. A refused file or a cancelled dialog therefore leaves the store and the
// preset list as they were.
int CPresetFile::ImportPresetList(const char* path) {
    if (!path) {
        return 0;
    }
    // A list that is already open counts as a success, and nothing is read or added again.
    if (OpenedPresetLists.HasList(path)) {
        return 1;
    }
    const std::string stem = PathStem(path);
    CInFiArchive package;
    if (!package.Open(path)) {
        plat::DebugOut("presetfile: %s: not a package\n", path);
        return 0;
    }
    const std::vector<unsigned char> headerBytes = ReadPackageEntry(package, kListHeaderEntry);
    PresetListHeader header;
    if (headerBytes.size() < sizeof header) {
        plat::DebugOut("presetfile: %s: no list header\n", path);
        return 0;
    }
    std::memcpy(&header, headerBytes.data(), sizeof header);
    // Each preset needs an entry of its own, so a package of three entries that claims 500 presets
    // is refused before the loop starts.
    if (header.count < 0 || header.count > kMaxListEntries || header.count > PackageEntryCount(package)) {
        plat::DebugOut("presetfile: %s: entry count %d refused\n", path, header.count);
        return 0;
    }
    CImportImages images(PresetFilesHost().ImageLibrary());
    if (!CheckListEntries(package, header.count, images)) {
        return 0;
    }

    // The song: the header holds a file name only; anything before a separator is dropped so that
    // the name never leaves the folders searched.
    CPresetFilesHost& host = PresetFilesHost();
    const std::string songName = PathLeaf(RecordText(header.musicFile));
    std::string song;
    if (IsPlainFileName(songName)) {
        // The user's folders come before the program's own, and the first match wins.
        std::vector<std::string> folders = host.MusicFolders();
        folders.push_back(host.MusicFolder());
        for (const std::string& folder : folders) {
            if (folder.empty()) {
                continue;
            }
            const std::string candidate = plat::JoinPath(folder, songName);
            if (IsRegularFile(candidate)) {
                song = candidate;
                break;
            }
        }
    }
    if (song.empty()) {
        host.ShowMessage(kMusicFileMissing);
        const std::optional<std::string> chosen = host.ChooseMusicFile();
        if (!chosen || chosen->empty()) {
            return 0;
        }
        song = *chosen;
        host.AddMusicFolder(plat::FolderOf(song));
    }

    PresetListEntry entry;
    entry.name = path;
    entry.header = header;
    std::vector<int> added;
    for (int i = 0; i < header.count; ++i) {
        if (!ReadPresetEntry(package, EntryName(i))) {
            continue;
        }
        // The list's name in front keeps equal preset names of different lists apart: "Blue.KLV"
        // from "Mix.PSL" becomes "Mix_Blue.KLV".
        const std::string name = stem + "_" + PathLeaf(RecordText(record_->presetFileName));
        // Recorded before the check for an existing item, so a preset that is already in the
        // preset list still belongs to this list.
        entry.members.push_back(name);
        if (host.HasPresetItemNamed(name)) {
            ReleaseImages();
            continue;
        }
        StoreReadPreset(name);
        if (!ImportBoxImages(images, name)) {
            ReleaseImages();
            return 0;
        }
        if (std::unique_ptr<ImageBytes> thumbnail = ThumbnailBmp()) {
            const int position = host.AddPresetItem(name, RecordText(header_.description), *thumbnail);
            if (position >= 0) {
                added.push_back(position);
            }
        }
        host.AppendUserPresetPath(name);
        ReleaseImages();
    }
    host.PushAddedItems(added);
    package.Close();

    // From now on HasList finds this path, so opening the same file again ends at the top of this
    // method.
    OpenedPresetLists.PutPresetList(path, entry);
    // A count of 1 after adding means the play list was empty before, so the song becomes current.
    // In a longer play list the current entry stays.
    if (host.AddFileToPlayList(song, path) == 1 && host.PlayListCount() == 1) {
        host.MakeFirstEntryCurrent();
    }
    host.RedrawPlayer();
    return 1;
}
