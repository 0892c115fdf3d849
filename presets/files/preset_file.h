// The one reader and writer of preset files (".KLV" version 2.0 with the options block, ".PS"
// version 1.7 without) and preset lists (".PSL"). Every file it reads comes from other people:
// entries are checked before anything is copied (preset_entry.h), image names never become paths
// outside the private staging folder, and a re-save replaces the old file only once the new one is
// whole. User-interface thread only; it changes the store, the options map, the image library and
// the lists, never the live preset.
#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/image/yimage.h"
#include "presets/files/preset_entry.h"
#include "presets/record/preset_file_record.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"

class CImportImages;
class CInFiArchive;
class CInFiWriter;
class CStagingFolder;

// The box the previews of opened presets are fitted into, the thumbnail of a preset file and that
// of a preset-list entry.
constexpr int kPresetPreviewWidth = 74;
constexpr int kPresetPreviewHeight = 54;
constexpr int kListThumbnailWidth = 79;
constexpr int kListThumbnailHeight = 58;
// The description a file stores, in bytes.
constexpr std::size_t kDescriptionLimit = kPresetDescriptionSize - 1;

class CPresetFile {
public:
    CPresetFile();
    virtual ~CPresetFile();
    CPresetFile(const CPresetFile&) = delete;
    CPresetFile& operator=(const CPresetFile&) = delete;

    // Fills the record from a preset. Always 1.
    int FlattenPreset(const PresetSettings& preset);
    // A record built from the file record: lists up to their counts, run-time members empty.
    PresetData UnflattenPreset() const;
    // Writes the entry into the staging folder under `name` without its ".PS" or ".KLV" (which
    // picks the version); 0 without a thumbnail, a staging folder or when the file can't be written.
    int WritePresetEntry(std::string name, int shapeInclude, int bgInclude, const std::string& description);
    // 1 when the entry exists and holds a preset this reader can take; 0 leaves the object as it was.
    int ReadPresetEntry(CInFiArchive& package, const std::string& entryName);
    YImage* GetImage(int i) const;
    void SetImage(int i, std::unique_ptr<YImage> image);
    int ReleaseImages();
    int ImportPresetFile(const std::string& path);

    // Preset lists.
    // musicFile: the song file name the list is for; null for the play list's current entry.
    int ExportPresetList(const char* path, std::vector<int> presetIndices, int shapeInclude, int bgInclude,
                         const char* musicFile = nullptr);
    int ImportPresetList(const char* path);

    // Saving.
    int SavePresetDialog(int index, std::string& outPath);
    int SavePresetFile(const std::string& path, int shapeInclude, int bgInclude,
                       const std::string& description, std::unique_ptr<YImage> image0,
                       std::unique_ptr<YImage> image1, std::unique_ptr<YImage> image2,
                       std::unique_ptr<YImage> image3, int index);
    int ResavePresetFile(const std::string& path, int index);
    // 0 when the preset named by the position is not in the store.
    int FillRecord(int index, int live, int shapeInclude, int bgInclude);
    int ExportImage(std::string& fileName, const std::string& presetName, int include);

    const PresetFileHeader& Header() const { return header_; }
    PresetFileRecord& Record() { return *record_; }
    PresetOptions& Options() { return options_; }
    const std::set<std::string>& PackageSet() const { return packageSet_; }

private:
    // Opens and closes the staging folder of one save.
    bool BeginStaging();
    void EndStaging();
    // Adds a staged file to the package under its own name; false when it can't be read.
    bool AddStagedFile(CInFiWriter& writer, const std::string& name) const;
    // Puts the read preset into the store, the options map and its thumbnail into the library.
    void StoreReadPreset(const std::string& name);
    // Imports the images of the read preset's boxes; false at the first one missing.
    bool ImportBoxImages(CImportImages& images, const std::string& group);
    static bool PlaceImage(CImportImages& images, const std::string& fileName, const std::string& group);
    std::unique_ptr<ImageBytes> ThumbnailBmp() const;
    // Stages the images of one box and renames them in the box and in the preset's list.
    void ExportBoxImages(char (&box)[kPresetListSlots][kPresetFileTextSize], int boxCount,
                         char (&list)[kPresetListSlots][kPresetFileTextSize], int listCount,
                         const std::string& group, int include);

    PresetFileHeader header_{};
    std::unique_ptr<PresetFileRecord> record_;
    PresetOptions options_;
    std::unique_ptr<YImage> images_[kPresetEntryImages];
    // Staged image files waiting to be packed, and every staged file; byte order.
    std::set<std::string> packageSet_;
    std::set<std::string> tempSet_;
    // The bytes behind each staged image name, so that a different image of the same name is staged
    // under a name of its own.
    std::vector<std::pair<std::string, std::string>> stagedBytes_;
    std::unique_ptr<CStagingFolder> staging_;
};

// The file name of a path without the part from its last "." (all of it without a ".").
std::string PathStem(const std::string& path);
// The part after the last "\" or "/".
std::string PathLeaf(const std::string& path);
// ASCII upper case; other bytes unchanged.
std::string UpperAscii(std::string text);
