/*
 * Converts a preset entry between its bytes and its parts in memory. Parsing moves one offset
 * through header, record, options and pictures, keeps the results in locals, and hands them over
 * once nothing more can be refused. Building writes the same sequence with the record at its full
 * size. Each parsed record also has its old shape names brought up to date before the caller sees
 * it.
 */
#include "presets/files/preset_entry.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/base/debug.h"

namespace {

constexpr std::size_t kHeaderSize = sizeof(PresetFileHeader);
constexpr std::size_t kRecordSize = sizeof(PresetFileRecord);
constexpr std::size_t kOptionsSize = sizeof(PresetOptions);
constexpr int kOldShapeCount = 20;

bool Refuse(const char* why) {
    plat::DebugOut("presetfile: entry refused: %s\n", why);
    return false;
}

// The counts are signed, so a negative one has to be refused too; 0 and a completely full list
// both pass.
bool CountFits(std::int32_t count) {
    return count >= 0 && count <= kPresetListSlots;
}

// Later loops use these counts as array bounds, and CPresetFile::ImportBoxImages does so without a
// slot check of its own, so a new count in the record belongs here as well.
bool CountsFit(const PresetFileRecord& r) {
    return CountFits(r.nColorCnt) && CountFits(r.nShapeCnt) && CountFits(r.nBgCnt) &&
           CountFits(r.nShapeRootBoxCnt) && CountFits(r.nShapeBoxCnt) && CountFits(r.nBgBoxCnt);
}

// Put together byte by byte, so the pointer needs no alignment and the host's byte order does not
// matter.
std::uint32_t Le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// A stored picture must be exactly its header and width x height x depth / 8 pixel bytes.
std::unique_ptr<YImage> ReadImage(const unsigned char* bytes, std::uint32_t size) {
    if (size < kRawImageHeaderSize) {
        return nullptr;
    }
    // Read as signed: a stored value of 0x80000000 or more turns negative and is refused below.
    const auto width = static_cast<std::int32_t>(Le32(bytes));
    const auto height = static_cast<std::int32_t>(Le32(bytes + 4));
    const unsigned bitCount = bytes[8] | bytes[9] << 8;
    if (width <= 0 || height <= 0 || bitCount == 0) {
        return nullptr;
    }
    const std::uint64_t pixels =
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * bitCount / 8;
    if (pixels + kRawImageHeaderSize != size) {
        return nullptr;
    }
    auto image = std::make_unique<YImage>();
    if (!image->CreateFromRaw(bytes, size)) {
        return nullptr;
    }
    return image;
}

std::string OldShapeName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "Basic%02d.bmp", number);
    return name;
}

std::string NewShapeName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "BasicNew%02d.bmp", number);
    return name;
}

} // namespace

bool ParsePresetEntry(const unsigned char* bytes, std::size_t size, PresetEntryParts& parts) {
    if (!bytes || size < kHeaderSize) {
        return Refuse("shorter than its header");
    }
    PresetFileHeader header;
    std::memcpy(&header, bytes, kHeaderSize);
    // A smaller record is read as far as it goes, the rest zero; a larger one cannot be held.
    if (header.recordSize > kRecordSize) {
        return Refuse("record size above the record");
    }
    // At each step `at` is no larger than `size`, because it only advances after the rest was
    // found long enough. So `size - at` cannot wrap, whereas adding a huge announced size to `at`
    // might.
    std::size_t at = kHeaderSize;
    if (size - at < header.recordSize) {
        return Refuse("record cut short");
    }
    auto record = std::make_unique<PresetFileRecord>();
    std::memset(record.get(), 0, kRecordSize);
    std::memcpy(record.get(), bytes + at, header.recordSize);
    at += header.recordSize;
    if (!CountsFit(*record)) {
        return Refuse("a count outside 0..128");
    }

    PresetOptions options;
    // An entry without the options block gets defaults chosen by whether the preset uses image
    // shapes.
    if (header.magic == kPresetMagicV20) {
        if (size - at < kOptionsSize) {
            return Refuse("options block cut short");
        }
        std::memcpy(&options, bytes + at, kOptionsSize);
        at += kOptionsSize;
    } else {
        options = DefaultPresetOptions(record->bImageShape);
    }

    std::unique_ptr<YImage> images[kPresetEntryImages];
    for (int i = 0; i < kPresetEntryImages; ++i) {
        const std::uint32_t imageSize = header.imageSizes[i];
        // Empty slots are skipped except slot 0: a thumbnail of size 0 goes on to ReadImage, which
        // refuses it as shorter than a picture header. The sizes alone decide which pictures
        // exist; the header's imageCount is not consulted.
        if (i > 0 && imageSize == 0) {
            continue;
        }
        if (size - at < imageSize) {
            return Refuse("picture beyond the entry");
        }
        images[i] = ReadImage(bytes + at, imageSize);
        if (!images[i]) {
            return Refuse(i == 0 ? "no readable thumbnail" : "picture size does not match its entry");
        }
        at += imageSize;
    }

    FixOldShapeNames(*record);
    parts.header = header;
    parts.record = std::move(record);
    parts.options = options;
    // Empty slots are moved too, so pictures left in `parts` from an earlier entry are dropped.
    for (int i = 0; i < kPresetEntryImages; ++i) {
        parts.images[i] = std::move(images[i]);
    }
    return true;
}

std::vector<unsigned char> BuildPresetEntry(PresetFileHeader header, const PresetFileRecord& record,
                                            const PresetOptions& options,
                                            const std::unique_ptr<YImage> (&images)[kPresetEntryImages]) {
    // The header is a copy, so the counts and sizes filled in here do not reach the caller's. The
    // sizes are summed first because the buffer is allocated once, at its exact length.
    header.imageCount = 0;
    std::size_t imageBytes = 0;
    for (int i = 0; i < kPresetEntryImages; ++i) {
        header.imageSizes[i] = images[i] ? static_cast<std::uint32_t>(images[i]->GetRawSize()) : 0;
        header.imageCount += images[i] ? 1 : 0;
        imageBytes += header.imageSizes[i];
    }
    header.recordSize = kRecordSize;
    const bool withOptions = header.magic == kPresetMagicV20;
    std::vector<unsigned char> out(kHeaderSize + kRecordSize + (withOptions ? kOptionsSize : 0) + imageBytes);
    unsigned char* p = out.data();
    std::memcpy(p, &header, kHeaderSize);
    p += kHeaderSize;
    std::memcpy(p, &record, kRecordSize);
    p += kRecordSize;
    if (withOptions) {
        std::memcpy(p, &options, kOptionsSize);
        p += kOptionsSize;
    }
    // An empty slot writes no bytes and has size 0 in the header, which is how the reader knows to
    // skip it.
    for (const auto& image : images) {
        if (image) {
            image->ToRaw(p, static_cast<std::size_t>(image->GetRawSize()));
            p += image->GetRawSize();
        }
    }
    return out;
}

void FixOldShapeNames(PresetFileRecord& record) {
    int added = 0;
    for (int i = 0; i < record.nShapeCnt && i < kPresetListSlots; ++i) {
        const std::string name = RecordText(record.aStrShape[i]);
        for (int n = 1; n <= kOldShapeCount; ++n) {
            if (name == OldShapeName(n)) {
                // With 20 names in the box and two old names among the shapes, the names go to
                // slots 20 and 21 and the count becomes 22. An old name used by two shapes is
                // appended twice.
                const int slot = record.nShapeBoxCnt + added;
                if (slot < kPresetListSlots) {
                    SetRecordText(record.aStrShapeBox[slot], name);
                    ++added;
                }
                break;
            }
        }
    }
    // This happens for every record, whether or not an old name was found.
    for (int j = 0; j < kOldShapeCount; ++j) {
        SetRecordText(record.aStrShapeBox[j], NewShapeName(j + 1));
    }
    if (added > 0) {
        record.nShapeBoxCnt += added;
        // The count now ends at the first empty slot after the built-in ones, if there is one.
        for (int j = kOldShapeCount; j < record.nShapeBoxCnt; ++j) {
            if (record.aStrShapeBox[j][0] == '\0') {
                record.nShapeBoxCnt = j;
                break;
            }
        }
    }
}

// Walks whole characters from the start, since a byte alone does not tell whether it is the second
// half of one. With a limit of 5, two ASCII letters and two double-byte characters take steps of
// 1, 1 and 2; the next would reach 6, so 4 bytes remain. A lead byte at the very end counts as a
// single byte.
std::string CutStoredText(const std::string& text, std::size_t limit) {
    std::size_t end = 0;
    while (end < text.size()) {
        // CP949: a byte from 0x81 starts a two-byte character.
        const std::size_t step =
            static_cast<unsigned char>(text[end]) >= 0x81 && end + 1 < text.size() ? 2 : 1;
        if (end + step > limit) {
            break;
        }
        end += step;
    }
    return text.substr(0, end);
}
