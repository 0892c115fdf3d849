/*
 * Moves a preset between the program's settings, a fixed record and a package entry, and imports
 * whole preset files. One object holds the record, header, options and pictures of a single
 * preset: flattening fills the record and writing an entry saves it with the pictures, while
 * reading an entry replaces all four and unflattening turns the record back into settings. To
 * write, the record and a thumbnail must be set first. An import reads and measures everything,
 * then fills the preset store and the image library, and tells the host last.
 */
#include "presets/files/preset_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/infi/infi_archive.h"
#include "engine/render_pause.h"
#include "platform/base/debug.h"
#include "presets/files/import_images.h"
#include "presets/files/package_bytes.h"
#include "presets/files/preset_files_host.h"
#include "presets/files/staging_folder.h"
#include "presets/library/preset_image_library.h"
#include "presets/store/preset_store.h"

namespace {

// Slots outside the range are left alone, so the caller clears the record beforehand.
// SetRecordText cuts a name too long for its field.
template <std::size_t N>
void CopyNames(char (&to)[kPresetListSlots][N], const PresetNameList& from, int first, int count) {
    for (int i = first; i < count && i < kPresetListSlots; ++i) {
        SetRecordText(to[i], from[i]);
    }
}

template <std::size_t N>
void ReadNames(PresetNameList& to, const char (&from)[kPresetListSlots][N], int count) {
    for (int i = 0; i < count && i < kPresetListSlots; ++i) {
        to[i] = RecordText(from[i]);
    }
}

// Brings a count into the range of the fixed lists: -3 becomes 0, and one above the slot count
// becomes the slot count.
int Slots(int count) {
    return std::clamp(count, 0, kPresetListSlots);
}

// The plain values, copied as they are in both directions.
template <class T>
struct ValueField {
    // Both members have the same type T, so a row pairing an int with a float does not compile.
    // One row in a table below carries a value both ways; counts and names are handled separately
    // because they need limits.
    T PresetSettings::*preset;
    T PresetFileRecord::*record;
};
constexpr ValueField<int> kIntFields[] = {
    {&PresetSettings::bUserPreset, &PresetFileRecord::bUserPreset},
    {&PresetSettings::nPanningx, &PresetFileRecord::nPanningx},
    {&PresetSettings::nPanningy, &PresetFileRecord::nPanningy},
    {&PresetSettings::nWidth, &PresetFileRecord::nWidth},
    {&PresetSettings::nHeight, &PresetFileRecord::nHeight},
    {&PresetSettings::nShapeIndex, &PresetFileRecord::nShapeIndex},
    {&PresetSettings::nBgType, &PresetFileRecord::nBgType},
    {&PresetSettings::nBgIndex, &PresetFileRecord::nBgIndex},
    {&PresetSettings::nBgRed, &PresetFileRecord::nBgRed},
    {&PresetSettings::nBgGreen, &PresetFileRecord::nBgGreen},
    {&PresetSettings::nBgBlue, &PresetFileRecord::nBgBlue},
    {&PresetSettings::bMixShape, &PresetFileRecord::bMixShape},
    {&PresetSettings::bInvertColor, &PresetFileRecord::bInvertColor},
    {&PresetSettings::nRotateScr, &PresetFileRecord::nRotateScr},
    {&PresetSettings::nShapeSize, &PresetFileRecord::nShapeSize},
    {&PresetSettings::nShapeNumber, &PresetFileRecord::nShapeNumber},
    {&PresetSettings::nSizeContrast, &PresetFileRecord::nSizeContrast},
    {&PresetSettings::bImageShape, &PresetFileRecord::bImageShape},
    {&PresetSettings::bAnimateShape, &PresetFileRecord::bAnimateShape},
    {&PresetSettings::bRandomShape, &PresetFileRecord::bRandomShape},
    {&PresetSettings::nShapeChangeSpeed, &PresetFileRecord::nShapeChangeSpeed},
    {&PresetSettings::nRespSensitivity, &PresetFileRecord::nRespSensitivity},
    {&PresetSettings::nFoStartValue, &PresetFileRecord::nFoStartValue},
    {&PresetSettings::nFoEndValue, &PresetFileRecord::nFoEndValue},
    {&PresetSettings::eFoFlow, &PresetFileRecord::eFoFlow},
    {&PresetSettings::eDelayMode, &PresetFileRecord::eDelayMode},
    {&PresetSettings::nFoSpeed, &PresetFileRecord::nFoSpeed},
    {&PresetSettings::bAlphaBlend, &PresetFileRecord::bAlphaBlend},
};
constexpr ValueField<float> kFloatFields[] = {
    {&PresetSettings::fRespFreqMax, &PresetFileRecord::fRespFreqMax},
    {&PresetSettings::fRespFreqMin, &PresetFileRecord::fRespFreqMin},
    {&PresetSettings::fTransitionTime, &PresetFileRecord::fTransitionTime},
    {&PresetSettings::fFoTime, &PresetFileRecord::fFoTime},
};

template <class T, std::size_t N>
void CopyToRecord(const ValueField<T> (&fields)[N], const PresetSettings& p, PresetFileRecord& r) {
    for (const auto& f : fields) {
        r.*f.record = p.*f.preset;
    }
}

template <class T, std::size_t N>
void CopyToPreset(const ValueField<T> (&fields)[N], const PresetFileRecord& r, PresetSettings& p) {
    for (const auto& f : fields) {
        p.*f.preset = r.*f.record;
    }
}

} // namespace

// Takes both kinds of separator, so "C:\sets/rain.ps" gives "rain.ps". A path ending in a
// separator gives an empty leaf.
std::string PathLeaf(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Only the last dot of the leaf counts: "a.b.ps" gives "a.b", and a dot in a folder name is
// ignored.
std::string PathStem(const std::string& path) {
    std::string leaf = PathLeaf(path);
    const std::size_t dot = leaf.rfind('.');
    return dot == std::string::npos ? leaf : leaf.substr(0, dot);
}

std::string UpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

CPresetFile::CPresetFile() : record_(std::make_unique<PresetFileRecord>()) {
    std::memset(record_.get(), 0, sizeof(PresetFileRecord));
}

CPresetFile::~CPresetFile() = default;

// Rebuilds the record from nothing and leaves the header, options and pictures as they are. The
// shape and background boxes are not copied from the preset but made from the images it uses,
// since an import brings in what the boxes name.
int CPresetFile::FlattenPreset(const PresetSettings& p) {
    PresetFileRecord& r = *record_;
    // The record is saved as raw bytes, so unused slots and padding must not keep anything from
    // the preset before.
    std::memset(&r, 0, sizeof r);
    CopyToRecord(kIntFields, p, r);
    CopyToRecord(kFloatFields, p, r);
    SetRecordText(r.presetFileName, p.presetFileName);
    SetRecordText(r.strEqualizer, p.strEqualizer);
    r.nShapeCnt = Slots(p.nShapeCnt);
    SetRecordText(r.StrShapeDir, p.StrShapeDir);

    // The built-in part of the shape box, then every image shape not in it.
    r.nShapeBoxIndex = 0;
    SetRecordText(r.StrShapeBoxDir, p.StrShapeBoxDir);
    CopyNames(r.aStrShapeBox, p.aStrShapeBox, 0, kBuiltInShapeSlots);
    r.nShapeBoxCnt = kBuiltInShapeSlots;
    if (p.bImageShape == 1) {
        // Only the built-in part is searched, so an image used by two shapes enters the box twice.
        // With one built-in shape and two others, the others take slots 20 and 21 and the count
        // becomes 22. Once the box is full, further shapes stay in the shape list but not in the
        // box.
        for (int i = 0; i < Slots(p.nShapeCnt); ++i) {
            SetRecordText(r.aStrShape[i], p.aStrShape[i]);
            const auto builtIn = p.aStrShapeBox.begin();
            if (std::find(builtIn, builtIn + kBuiltInShapeSlots, p.aStrShape[i]) ==
                    builtIn + kBuiltInShapeSlots &&
                r.nShapeBoxCnt < kPresetListSlots) {
                SetRecordText(r.aStrShapeBox[r.nShapeBoxCnt++], p.aStrShape[i]);
            }
        }
    } else {
        SetRecordText(r.aStrShape[0], p.aStrShape[0]);
    }

    // An index of -1 stands for no background image; otherwise the background list also serves as
    // the box.
    if (p.nBgIndex == -1) {
        r.nBgCnt = 0;
        r.nBgBoxIndex = -1;
        r.nBgBoxCnt = 0;
    } else {
        r.nBgCnt = Slots(p.nBgCnt);
        CopyNames(r.aStrBg, p.aStrBg, 0, r.nBgCnt);
        r.nBgBoxCnt = r.nBgCnt;
        r.nBgBoxIndex = 0;
        CopyNames(r.aStrBgBox, p.aStrBg, 0, r.nBgCnt);
    }

    // Only a plain colour background travels, as a one-entry colour list.
    const int colour = (p.nBgRed & 0xFF) | (p.nBgGreen & 0xFF) << 8 | (p.nBgBlue & 0xFF) << 16;
    // Red 255, green 128 and blue 0 give 255 + 128 * 256 = 33023. Black comes to 0 and leaves the
    // list empty, though its three components still travel as plain values.
    if (p.nBgType == 0 && colour != 0) {
        r.nColorCnt = 1;
        r.nColorIndex = 0;
        r.aCrBGColor[0] = colour;
    }

    r.nShapeRootBoxCnt = Slots(p.nShapeRootBoxCnt);
    CopyNames(r.aStrShapeRootBox, p.aStrShapeRootBox, 0, r.nShapeRootBoxCnt);

    return 1;
}

// Counts are taken over as stored, while the copying loops stop at the slot count. After
// FlattenPreset this does not give back the same preset: the boxes are the rebuilt ones.
PresetData CPresetFile::UnflattenPreset() const {
    const PresetFileRecord& r = *record_;
    PresetData p;
    CopyToPreset(kIntFields, r, p);
    CopyToPreset(kFloatFields, r, p);
    p.presetFileName = RecordText(r.presetFileName);
    p.strEqualizer = RecordText(r.strEqualizer);
    p.nShapeCnt = r.nShapeCnt;
    p.StrShapeDir = RecordText(r.StrShapeDir);
    ReadNames(p.aStrShape, r.aStrShape, r.nShapeCnt);
    p.nBgCnt = r.nBgCnt;
    ReadNames(p.aStrBg, r.aStrBg, r.nBgCnt);
    p.nColorCnt = r.nColorCnt;
    p.nColorIndex = r.nColorIndex;
    for (int i = 0; i < Slots(r.nColorCnt); ++i) {
        p.aCrBGColor[i] = r.aCrBGColor[i];
    }
    p.nShapeRootBoxCnt = r.nShapeRootBoxCnt;
    ReadNames(p.aStrShapeRootBox, r.aStrShapeRootBox, r.nShapeRootBoxCnt);
    p.nShapeBoxIndex = r.nShapeBoxIndex;
    p.nShapeBoxCnt = r.nShapeBoxCnt;
    p.StrShapeBoxDir = RecordText(r.StrShapeBoxDir);
    ReadNames(p.aStrShapeBox, r.aStrShapeBox, r.nShapeBoxCnt);
    p.nBgBoxIndex = r.nBgBoxIndex;
    p.nBgBoxCnt = r.nBgBoxCnt;
    ReadNames(p.aStrBgBox, r.aStrBgBox, r.nBgBoxCnt);
    return p;
}

// The suffix chooses the version and is removed from the staged file's name: "Rain.KLV" is written
// as "Rain" with an options block, "Rain.PS" as "Rain" without one. The match is case-sensitive,
// and a name with neither suffix is kept whole and written without options. The header member is
// replaced even when the write then fails.
int CPresetFile::WritePresetEntry(std::string name, int shapeInclude, int bgInclude,
                                  const std::string& description) {
    std::uint32_t magic = kPresetMagicV17;
    if (name.size() >= 3 && name.compare(name.size() - 3, 3, ".PS") == 0) {
        name.resize(name.size() - 3);
    } else if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".KLV") == 0) {
        magic = kPresetMagicV20;
        name.resize(name.size() - 4);
    }
    PresetFileHeader header{};
    header.magic = magic;
    header.shapeInclude = static_cast<std::uint32_t>(shapeInclude);
    header.bgInclude = static_cast<std::uint32_t>(bgInclude);
    SetRecordText(header.description, CutStoredText(description, kDescriptionLimit));
    header_ = header;
    // ParsePresetEntry refuses an entry without a thumbnail, so none is written.
    if (!images_[0]) {
        return 0;
    }
    const std::string path = staging_ ? staging_->PathOf(name) : std::string();
    if (path.empty()) {
        return 0;
    }
    const std::vector<unsigned char> bytes = BuildPresetEntry(header_, *record_, options_, images_);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return 0;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may reach the disk only at the close, so its result counts as much as the
    // write's.
    const bool closed = std::fclose(file) == 0;
    return written && closed ? 1 : 0;
}

int CPresetFile::ReadPresetEntry(CInFiArchive& package, const std::string& entryName) {
    const std::vector<unsigned char> bytes = ReadPackageEntry(package, entryName);
    if (bytes.empty()) {
        return 0;
    }
    PresetEntryParts parts;
    if (!ParsePresetEntry(bytes.data(), bytes.size(), parts)) {
        plat::DebugOut("presetfile: %s: entry %s refused\n", package.GetPath(), entryName.c_str());
        return 0;
    }
    // Reached only after the whole entry was accepted; a refused one leaves the preset held before
    // in place. All four picture slots are replaced, empty ones included.
    header_ = parts.header;
    record_ = std::move(parts.record);
    options_ = parts.options;
    for (int i = 0; i < kPresetEntryImages; ++i) {
        images_[i] = std::move(parts.images[i]);
    }
    return 1;
}

// The object keeps ownership: the pointer is good until the slot is set again, another entry is
// read or the images are released. Null for an empty slot or an index out of range.
YImage* CPresetFile::GetImage(int i) const {
    return i >= 0 && i < kPresetEntryImages ? images_[i].get() : nullptr;
}

// With an index out of range the picture passed in is destroyed and nothing changes.
void CPresetFile::SetImage(int i, std::unique_ptr<YImage> image) {
    if (i >= 0 && i < kPresetEntryImages) {
        images_[i] = std::move(image);
    }
}

// The record, header and options stay, but WritePresetEntry fails until a new thumbnail is set.
int CPresetFile::ReleaseImages() {
    for (auto& image : images_) {
        image.reset();
    }
    return 1;
}

// AddPreset must have run on `images` first, or a name not yet in the library fails as "not looked
// for". An empty name counts as placed.
bool CPresetFile::PlaceImage(CImportImages& images, const std::string& fileName, const std::string& group) {
    std::string why;
    if (images.Place(group, fileName, &why)) {
        return true;
    }
    plat::DebugOut("presetfile: image %s: %s\n", fileName.c_str(), why.c_str());
    return false;
}

// Makes a new BMP on each call, so one can be given away to the library and another made for the
// host.
std::unique_ptr<ImageBytes> CPresetFile::ThumbnailBmp() const {
    return images_[0] ? images_[0]->ToBmpMemory() : nullptr;
}

void CPresetFile::StoreReadPreset(const std::string& name) {
    // The name goes into the record first because UnflattenPreset takes the preset's file name
    // from there. The record's copy may be cut to its field; the store's key is the full name.
    SetRecordText(record_->presetFileName, name);
    PresetStore.PutPreset(name, UnflattenPreset());
    PutPresetOptions(name, options_);
    CPresetImageLibrary* library = PresetFilesHost().ImageLibrary();
    std::unique_ptr<ImageBytes> thumbnail = ThumbnailBmp();
    if (library && thumbnail) {
        const CRenderPause pause("preset file images");
        // The group is emptied before the thumbnail goes in, so this has to run before
        // ImportBoxImages fills the same group. One pause covers both steps. Without a library or
        // thumbnail the group is left alone.
        library->RemoveGroup(name);
        library->AddImage(name, name, std::move(thumbnail), kPresetPreviewWidth, kPresetPreviewHeight);
    }
}

// A missing shape ends the shapes but the backgrounds are still tried; a missing background ends
// everything. If slot 21 of slots 20 to 22 fails, slot 22 is skipped, the backgrounds are placed
// and the result is false. Images already placed stay.
bool CPresetFile::ImportBoxImages(CImportImages& images, const std::string& group) {
    const PresetFileRecord& r = *record_;
    bool shapesFound = true;
    for (int j = kBuiltInShapeSlots; j < r.nShapeBoxCnt; ++j) {
        if (!PlaceImage(images, RecordText(r.aStrShapeBox[j]), group)) {
            shapesFound = false;
            break;
        }
    }
    for (int j = 0; j < r.nBgBoxCnt; ++j) {
        if (!PlaceImage(images, RecordText(r.aStrBgBox[j]), group)) {
            return false;
        }
    }
    return shapesFound;
}

int CPresetFile::ImportPresetFile(const std::string& path) {
    CInFiArchive package;
    if (!package.Open(path.c_str())) {
        plat::DebugOut("presetfile: %s: not a package\n", path.c_str());
        return 0;
    }
    if (!ReadPresetEntry(package, "PresetData")) {
        return 0;
    }
    CPresetFilesHost& host = PresetFilesHost();
    // A preset the host already lists counts as a success and nothing is stored again, although
    // this object now holds what was read.
    if (host.HasPresetItemNamed(path)) {
        ReleaseImages();
        return 1;
    }
    // Everything the preset brings is read and measured before anything is imported.
    CImportImages images(host.ImageLibrary());
    // Must come before StoreReadPreset, so that a file over the budget changes neither the store
    // nor the library.
    if (!images.AddPreset(package, images_[0].get(), *record_)) {
        plat::DebugOut("presetfile: %s: refused, over the import budget\n", path.c_str());
        ReleaseImages();
        return 0;
    }
    StoreReadPreset(path);
    const bool imagesFound = ImportBoxImages(images, path);
    // The host hears of the preset only when all its box images were placed. By then
    // StoreReadPreset has already put it in the store, so a result of 0 does not mean nothing
    // changed.
    if (imagesFound) {
        if (std::unique_ptr<ImageBytes> thumbnail = ThumbnailBmp()) {
            host.AddPresetItem(path, RecordText(header_.description), *thumbnail);
        }
        host.AppendUserPresetPath(path);
    }
    ReleaseImages();
    return imagesFound ? 1 : 0;
}
