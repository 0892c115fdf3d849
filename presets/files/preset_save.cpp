// Writing presets: the save dialog, single-preset packages, re-saves in place, and the staging of
// the images a package carries. Staged files live in a private folder for the length of one save.
#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

#include "core/infi/infi_archive.h"
#include "core/infi/infi_writer.h"
#include "engine/sequence/preset_sequence.h"
#include "platform/base/debug.h"
#include "platform/base/paths.h"
#include "presets/files/preset_file.h"
#include "presets/files/preset_files_host.h"
#include "presets/files/staging_folder.h"
#include "presets/library/preset_image_library.h"
#include "presets/store/preset_store.h"

namespace {

constexpr int kPackageBuckets = 20;
constexpr const char* kFallbackPreset = "Preset1";
// Labels and patterns alternate, each closed by "|", so kListFilter can be appended as it stands.
constexpr const char* kPresetFilter = "KLV 2.0 Preset File(*.KLV)|*.KLV|KLV 1.7 Preset File (*.PS)|*.PS|";
constexpr const char* kListFilter = "KLV 2.0 Preset List File(*.PSL)|*.PSL|";

// The part of a preset name that prefixes its staged images: the file name before its last ".",
// nothing for a name without one.
std::string StagingPrefix(const std::string& presetName) {
    const std::string leaf = PathLeaf(presetName);
    const std::size_t dot = leaf.rfind('.');
    return dot == std::string::npos ? std::string() : leaf.substr(0, dot);
}

// "NAME(n).EXT" for the n-th image staged under the same name.
std::string Numbered(const std::string& name, int n) {
    const std::size_t dot = name.rfind('.');
    const std::string suffix = "(" + std::to_string(n) + ")";
    return dot == std::string::npos ? name + suffix : name.substr(0, dot) + suffix + name.substr(dot);
}

} // namespace

// Names or bytes kept from an earlier save would make ExportImage reuse files that are gone, so
// everything is cleared first. After a failure staging_ is null, which ExportImage and
// AddStagedFile test. A true result must be matched by EndStaging.
bool CPresetFile::BeginStaging() {
    packageSet_.clear();
    tempSet_.clear();
    stagedBytes_.clear();
    staging_ = std::make_unique<CStagingFolder>();
    if (!staging_->IsOpen()) {
        staging_.reset();
        return false;
    }
    return true;
}

// Destroying staging_ deletes the staged files, so the package must be written before this runs.
void CPresetFile::EndStaging() {
    packageSet_.clear();
    tempSet_.clear();
    stagedBytes_.clear();
    staging_.reset();
    ReleaseImages();
}

// The size is read from disk, so a name without a staged file, or with an empty one, gives false
// instead of an entry.
bool CPresetFile::AddStagedFile(CInFiWriter& writer, const std::string& name) const {
    const std::string path = staging_ ? staging_->PathOf(name) : std::string();
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0 || info.st_size <= 0) {
        return false;
    }
    return writer.AddEntry(0, path.c_str(), name.c_str(), name.c_str(), 0, 0, 0, 0, nullptr,
                           static_cast<unsigned>(info.st_size), nullptr) != 0;
}

// Returns 1 when fileName may go back into the record and 0 when the record must keep its old
// text. With include 0 the result is 1, with the name unchanged and nothing staged. fileName
// changes only once a complete staged file of that name exists.
int CPresetFile::ExportImage(std::string& fileName, const std::string& presetName, int include) {
    if (fileName.empty()) {
        return 0;
    }
    if (include == 0) {
        return 1;
    }
    CPresetFilesHost& host = PresetFilesHost();
    if (host.IsBuiltInShape(fileName)) {
        return 0;
    }
    CPresetImageLibrary* library = host.ImageLibrary();
    ImageBytes* bytes = library ? library->GetImageFile(presetName, fileName) : nullptr;
    if (!bytes || !bytes->data || bytes->size <= 0 || !staging_) {
        return 0;
    }
    // Only the file's own name may name the staged file; names that would reach outside the
    // staging folder stay in the record as they are and are not packed.
    const std::string leaf = PathLeaf(fileName);
    if (!IsPlainFileName(leaf)) {
        plat::DebugOut("presetfile: image name %s not packed\n", fileName.c_str());
        return 0;
    }
    const std::string content(bytes->data.get(), static_cast<std::size_t>(bytes->size));
    // Preset "Rain.KLV" with image "star.png" gives "RAIN_STAR.PNG"; a preset name without a dot,
    // such as "Preset1", gives "_STAR.PNG". Upper-casing comes before the comparison, so names
    // that differ only in case meet in the loop below.
    const std::string base = UpperAscii(StagingPrefix(presetName) + "_" + leaf);
    std::string name = base;
    // Equal bytes under a taken name share that file; different bytes try the next number, so a
    // second picture for "RAIN_STAR.PNG" becomes "RAIN_STAR(2).PNG". Numbering starts from base
    // each time, so suffixes do not pile up as "(2)(3)".
    for (int n = 2;; ++n) {
        const auto staged = std::find_if(stagedBytes_.begin(), stagedBytes_.end(),
                                         [&name](const auto& item) { return item.first == name; });
        if (staged == stagedBytes_.end()) {
            break;
        }
        if (staged->second == content) {
            fileName = name;
            return 1;
        }
        name = Numbered(base, n);
    }
    const std::string path = staging_->PathOf(name);
    std::FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "wb");
    if (!file) {
        return 0;
    }
    const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    // Buffered data may fail only when the file is closed, so both results count. fclose stands
    // first so that the file is closed after a short write too.
    if (std::fclose(file) != 0 || !written) {
        return 0;
    }
    // Recorded only after a complete write: a failed image leaves its name free and is not packed.
    stagedBytes_.emplace_back(name, content);
    packageSet_.insert(name);
    tempSet_.insert(name);
    fileName = name;
    return 1;
}

// Each box entry renames at most one list slot. If "star.png" fills two list slots and two box
// entries, the first box entry renames the first slot; the second finds equal bytes staged, gets
// the same name and renames the other slot. Counts beyond kPresetListSlots are cut to the array
// size.
void CPresetFile::ExportBoxImages(char (&box)[kPresetListSlots][kPresetFileTextSize], int boxCount,
                                  char (&list)[kPresetListSlots][kPresetFileTextSize], int listCount,
                                  const std::string& group, int include) {
    for (int j = 0; j < boxCount && j < kPresetListSlots; ++j) {
        std::string entry = RecordText(box[j]);
        // ExportImage overwrites entry, and the list still has to be matched by the former name.
        const std::string old = entry;
        if (ExportImage(entry, group, include) != 1) {
            continue;
        }
        // The first use of the image in the preset's own list follows its new name.
        for (int i = 0; i < listCount && i < kPresetListSlots; ++i) {
            if (RecordText(list[i]) == old) {
                SetRecordText(list[i], entry);
                break;
            }
        }
        SetRecordText(box[j], entry);
    }
}

// The preset is flattened before its images are staged, because ExportBoxImages edits the names in
// the record. For a live preset the data comes from CurrentPreset and the name only steers the
// image lookup; a stored preset is found by name, and a missing one gives 0 with nothing staged.
int CPresetFile::FillRecord(int index, int live, int shapeInclude, int bgInclude) {
    // The live preset without a list position is the fallback preset of the current image group.
    // The live preset's images are looked up under the name it was applied from.
    std::string name = index < 0 ? std::string(kFallbackPreset)
                       : live    ? PresetFilesHost().AppliedPresetName()
                                 : PresetFilesHost().PresetItemName(index);
    std::string group = name;
    if (live && index < 0) {
        CPresetImageLibrary* library = PresetFilesHost().ImageLibrary();
        if (library && !library->CurrentGroup().empty()) {
            group = library->CurrentGroup();
        }
    }
    if (live) {
        FlattenPreset(CurrentPreset);
        options_ = CurrentPresetOptions;
    } else {
        const PresetData* stored = PresetStore.FindPreset(name.c_str());
        if (!stored) {
            plat::DebugOut("presetfile: preset %s is not stored\n", name.c_str());
            return 0;
        }
        FlattenPreset(*stored);
        options_ = GetPresetOptions(name);
    }
    PresetFileRecord& r = *record_;
    // Both passes share stagedBytes_, so a picture used under one name as shape and as background
    // is packed once.
    ExportBoxImages(r.aStrShapeBox, r.nShapeBoxCnt, r.aStrShape, r.nShapeCnt, group, shapeInclude);
    ExportBoxImages(r.aStrBgBox, r.nBgBoxCnt, r.aStrBg, r.nBgCnt, group, bgInclude);
    return 1;
}

// Index -1 saves the playing preset, an index from 0 up the preset at that position. FillRecord
// must run before WritePresetEntry, so that the entry carries the staged image names. Once
// BeginStaging has succeeded, every return passes through EndStaging.
int CPresetFile::SavePresetFile(const std::string& path, int shapeInclude, int bgInclude,
                                const std::string& description, std::unique_ptr<YImage> image0,
                                std::unique_ptr<YImage> image1, std::unique_ptr<YImage> image2,
                                std::unique_ptr<YImage> image3, int index) {
    const std::string extension = UpperAscii(plat::ExtensionOf(path));
    // The extension is tested first, so a wrong one returns before a staging folder is made.
    if ((extension != "PS" && extension != "KLV") || !BeginStaging()) {
        plat::DebugOut("presetfile: %s: not a preset file name\n", path.c_str());
        return 0;
    }
    CInFiWriter writer(kPackageBuckets);
    const bool live = index == -1;
    if (!FillRecord(live ? PresetSequence.CurrentIndex() : index, live ? 1 : 0, shapeInclude, bgInclude)) {
        EndStaging();
        return 0;
    }
    record_->bUserPreset = 1;
    SetRecordText(record_->presetFileName, path);
    images_[0] = std::move(image0);
    images_[1] = std::move(image1);
    images_[2] = std::move(image2);
    images_[3] = std::move(image3);
    // A single-preset file always says its images were to be packed.
    const bool entryWritten = WritePresetEntry("PresetData." + extension, 1, 1, description) != 0;
    tempSet_.insert("PresetData");
    int written = 0;
    // The preset entry is added ahead of the images; without it no package is written.
    if (entryWritten && AddStagedFile(writer, "PresetData")) {
        for (const std::string& name : packageSet_) {
            AddStagedFile(writer, name);
        }
        written = writer.Write(path.c_str());
    }
    if (!written) {
        plat::DebugOut("presetfile: %s: not written\n", path.c_str());
    }
    EndStaging();
    return written ? 1 : 0;
}

// Rewrites a package with its own include flags, description and pictures. It is closed before the
// same path is written. The pictures leave images_ as arguments, and SavePresetFile moves them
// back in.
int CPresetFile::ResavePresetFile(const std::string& path, int index) {
    CInFiArchive package;
    if (!package.Open(path.c_str()) || !ReadPresetEntry(package, "PresetData")) {
        return 0;
    }
    package.Close();
    const PresetFileHeader header = header_;
    return SavePresetFile(path, static_cast<int>(header.shapeInclude), static_cast<int>(header.bgInclude),
                          RecordText(header.description), std::move(images_[0]), std::move(images_[1]),
                          std::move(images_[2]), std::move(images_[3]), index);
}

// Returns 0 for a cancelled dialog and also when SavePreset takes over the save; outPath is then
// left as it was.
int CPresetFile::SavePresetDialog(int index, std::string& outPath) {
    CPresetFilesHost& host = PresetFilesHost();
    AddPresetDialogSetup setup;
    setup.filter = kPresetFilter;
    if (index == -1 && !host.CurrentSongPath().empty()) {
        setup.filter += kListFilter;
    }
    setup.defaultExtension = "KLV";
    setup.initialFolder = host.PresetFolder().empty() ? host.DocumentsFolder() : host.PresetFolder();
    setup.includeShape = host.Option("SHAPEINCLUDE") == "TRUE" ? 1 : 0;
    setup.includeBG = host.Option("BGINCLUDE") == "TRUE" ? 1 : 0;
    std::unique_ptr<CAddPresetDialog> dialog = host.MakeAddPresetDialog(setup);
    if (!dialog || !dialog->DoModal()) {
        return 0;
    }
    const std::string path = dialog->PathName();
    host.SetPresetFolder(plat::FolderOf(path));
    if (dialog->FileExt() == "PSL") {
        ExportPresetList(path.c_str(), PresetSequence.PlayOrder(), dialog->IncludeShape, dialog->IncludeBG);
        outPath = path;
        return 1;
    }
    // The playing preset's own file is the one it was applied from: after a cut, paste or drag the
    // item at its old position is another preset.
    const std::string applied = host.AppliedPresetName();
    if (!applied.empty() && applied == path) {
        host.SavePreset();
        return 0;
    }
    // Set before saving, because FillRecord copies CurrentPresetOptions for the live preset.
    CurrentPresetOptions.nSoundSource = dialog->AutoInput;
    if (SavePresetFile(path, dialog->IncludeShape, dialog->IncludeBG, dialog->Description,
                       host.GrabThumbnail(), nullptr, nullptr, nullptr, index)) {
        outPath = path;
    } else {
        host.ShowMessage("Fail to save preset.");
    }
    return 1;
}
