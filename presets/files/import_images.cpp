#include "presets/files/import_images.h"

#include <algorithm>
#include <optional>

#include "core/image/yimage.h"
#include "core/infi/infi_archive.h"
#include "engine/render_pause.h"
#include "platform/base/debug.h"
#include "platform/gdi/image_decode.h"
#include "presets/files/package_bytes.h"
#include "presets/files/preset_entry.h"
#include "presets/files/preset_file.h"

namespace {

// What decoding the whole picture costs, as its texture does when its preset is applied (the
// preview's reduced decode costs less): its pixels, and its pixels times the passes over them. A
// file the decoder refuses at its header is never decoded further, so it costs nothing. Nothing for
// a JPEG of more scans than the decoder takes: a picture made to hold the decoder a pass per scan is
// refused as one past the budget is.
std::optional<CImportImages::Cost> CostOf(const ImageBytes& bytes) {
    plat::ImageInfo info;
    CImportImages::Cost cost;
    cost.bytes = static_cast<std::uint64_t>(bytes.size);
    if (!plat::ReadImageInfo(bytes.data.get(), static_cast<std::size_t>(bytes.size), &info)) {
        return cost;
    }
    if (info.scans > plat::kMaxJpegScans) {
        return std::nullopt;
    }
    // The decoder stops at a scan its count did not see, so the count bounds the passes.
    const std::uint64_t scans = static_cast<std::uint64_t>(std::max(info.scans, 1));
    cost.pixels = static_cast<std::uint64_t>(info.width) * static_cast<std::uint64_t>(info.height);
    cost.passes = cost.pixels * scans;
    return cost;
}

} // namespace

bool CImportImages::Charge(const Cost& cost) {
    spent_.pixels += cost.pixels;
    spent_.passes += cost.passes;
    spent_.bytes += cost.bytes;
    if (spent_.pixels <= kImportPixelBudget && spent_.passes <= kImportPassBudget &&
        spent_.bytes <= kImportByteBudget) {
        return true;
    }
    plat::DebugOut(
        "presetfile: images above the import budget (%llu pixels, %llu pixel passes, %llu bytes so "
        "far)\n",
        static_cast<unsigned long long>(spent_.pixels), static_cast<unsigned long long>(spent_.passes),
        static_cast<unsigned long long>(spent_.bytes));
    return false;
}

bool CImportImages::AddPreset(CInFiArchive& package, const YImage* thumbnail,
                              const PresetFileRecord& record) {
    if (thumbnail) {
        const std::uint64_t pixels =
            static_cast<std::uint64_t>(thumbnail->Width()) * static_cast<std::uint64_t>(thumbnail->Height());
        // The library keeps it as a 32-bit BMP file.
        if (!Charge({pixels, pixels, pixels * 4})) {
            return false;
        }
    }
    for (int j = kBuiltInShapeSlots; j < record.nShapeBoxCnt && j < kPresetListSlots; ++j) {
        if (!Add(package, RecordText(record.aStrShapeBox[j]))) {
            return false;
        }
    }
    for (int j = 0; j < record.nBgBoxCnt && j < kPresetListSlots; ++j) {
        if (!Add(package, RecordText(record.aStrBgBox[j]))) {
            return false;
        }
    }
    return true;
}

bool CImportImages::Add(CInFiArchive& package, const std::string& file) {
    if (!library_ || file.empty() || items_.count(file) != 0 || library_->HasImage(file, std::string())) {
        return true;
    }
    // An entry that would go over the budget is refused by its size, before it is read.
    if (const InFiEntry* entry = package.FindEntry(file.c_str());
        entry && spent_.bytes + entry->dataSize > kImportByteBudget) {
        return Charge({0, 0, entry->dataSize});
    }
    Item& item = items_[file];
    item.bytes = ToImageBytes(ReadPackageEntry(package, file));
    if (!item.bytes) {
        item.bytes = ReadRegularFile(file, &item.missing);
    }
    if (!item.bytes) {
        return true;
    }
    item.found = true;
    const std::optional<Cost> cost = CostOf(*item.bytes);
    if (!cost) {
        plat::DebugOut("presetfile: %s: a picture of more than %d scans, past the import budget\n",
                       file.c_str(), plat::kMaxJpegScans);
        return false;
    }
    return Charge(*cost);
}

bool CImportImages::Place(const std::string& group, const std::string& file, std::string* why) {
    if (file.empty()) {
        return true;
    }
    if (!library_) {
        if (why) {
            *why = "no image library to take it";
        }
        return false;
    }
    if (library_->HasImage(file, group)) {
        return true;
    }
    auto it = items_.find(file);
    if (it == items_.end() || !it->second.found) {
        if (why) {
            *why = it == items_.end() ? "not looked for" : "not packed, and " + it->second.missing;
        }
        return false;
    }
    Item& item = it->second;
    if (!item.entry) {
        // Decoded here, outside the render pause: only the insertion changes what the engine reads.
        item.entry = library_->MakeEntry(std::move(item.bytes), kPresetPreviewWidth, kPresetPreviewHeight);
    }
    const CRenderPause pause("preset image import");
    library_->InsertEntry(group, file, item.entry);
    return true;
}
