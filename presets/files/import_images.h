// The images one import (one preset file, one preset list) brings into the image library, read and
// measured before the import changes anything, so that a file over the budget is refused whole.
//
// A package's entries never share bytes (the package reader refuses overlaps), but the presets of
// one list may name the same image: it is read and decoded once and its library entry is shared by
// every preset that names it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/image/image_bytes.h"
#include "presets/library/preset_image_library.h"

class CInFiArchive;
class YImage;
struct PresetFileRecord;

// What one import may add. The built-in presets add nothing (they use the built-in shapes), and the
// largest data package, "Shape256.dat", holds 71 images of 256 x 256: 4.65 million pixels in 14 MB
// of files. A genuine preset holds at most 108 extra shapes and 128 backgrounds; the budget lets it
// carry 64 full-HD backgrounds (2.07 million pixels each), or 28 times the whole built-in shape set,
// in 134 million pixels and 134 MB, yet keeps a hostile file from holding gigabytes or from having the
// player decode for minutes: two pictures of the largest size the image reader takes (16384 x 4096)
// fill it.
//   Pixels: every image decoded whole for its texture when its preset is applied (its preview is made
//     of a decode at a fraction of its size, which costs less), and every preset's thumbnail.
//   Passes: the pixels of each image times the passes its decode makes over them, one a JPEG scan
//     (one for the other formats). A progressive JPEG's decode passes over the picture once per scan,
//     and a scan may be a few bytes: a picture of 100 scans costs a hundred pictures' work. Ordinary
//     progressive encoders write ten scans, so the 64 full-HD backgrounds still fit when progressive.
//   Bytes: the image files the library keeps, and the thumbnails as the library keeps them.
constexpr std::uint64_t kImportPixelBudget = 128ull << 20;
constexpr int kOrdinaryJpegScans = 10;
constexpr std::uint64_t kImportPassBudget = kImportPixelBudget * kOrdinaryJpegScans;
constexpr std::uint64_t kImportByteBudget = 128ull << 20;

// The first slots of a preset's shape box hold the built-in shapes; an import brings the rest of
// the shape box and the whole background box.
constexpr int kBuiltInShapeSlots = 20;

class CImportImages {
public:
    struct Cost {
        std::uint64_t pixels = 0;
        std::uint64_t passes = 0; // pixels times passes
        std::uint64_t bytes = 0;
    };

    // Without a library there is nowhere to put an image: nothing is read and every Place fails.
    explicit CImportImages(CPresetImageLibrary* library) : library_(library) {}

    // Charges a preset's thumbnail (when it has one) and reads and measures every image the record's
    // boxes name that is not built in; false, reported, when the import went over the budget. A name
    // neither packed nor a picture on disk is not an error here: Place says so.
    bool AddPreset(CInFiArchive& package, const YImage* thumbnail, const PresetFileRecord& record);
    // Puts the image into the group, shared with the groups it went to before; false when the name
    // was found nowhere, and `why`, when given, then says what was found where it was looked for. A
    // name the group or the built-in shapes have is left as it is.
    bool Place(const std::string& group, const std::string& file, std::string* why = nullptr);

private:
    struct Item {
        std::unique_ptr<ImageBytes> bytes; // until the first group takes it
        CPresetImageLibrary::Entry entry;  // from then on
        bool found = false;
        std::string missing; // what was found in its place, when it was not
    };

    // Reads and measures one image (from the package, else a regular picture file of that path);
    // false only when the import went over the budget.
    bool Add(CInFiArchive& package, const std::string& file);
    bool Charge(const Cost& cost);

    CPresetImageLibrary* library_;
    std::map<std::string, Item> items_;
    Cost spent_;
};
