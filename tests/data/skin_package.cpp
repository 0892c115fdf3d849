/*
 * Loads the two skin packages into one SkinPackage that the tests share, and decodes the bitmaps
 * into plain pixels. The first call of Skin() runs the load: config.dat supplies three layout
 * texts, then image.dat the bitmaps. A package that does not open, or a text that fails, ends the
 * load early with the reason in error, so callers check that first. A missing or undecodable
 * bitmap sets no error and shows up as an absent map key.
 */
#include "tests/data/skin_package.h"

#include "core/infi/infi_archive.h"
#include "core/settings/prop_value.h"

#include <cstdlib>
#include <memory>

namespace skintest {

namespace {

// Builds a little-endian value from its highest byte down: bytes 36 04 (hex) give 0x04, then
// 0x0436. Nothing checks bounds here, so the caller must know the range lies inside b.
std::uint32_t Le(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    }
    return v;
}

bool ReadEntry(CInFiArchive& archive, const std::string& name, std::vector<unsigned char>& out) {
    InFiStream* stream = archive.OpenEntry(name.c_str());
    if (stream == nullptr) {
        return false;
    }
    out.resize(stream->GetSize());
    // An empty entry succeeds without a read; a short read fails, yet the stream is still closed
    // below.
    const bool ok = out.empty() || stream->Read(out.data(), static_cast<unsigned>(out.size())) ==
                                       static_cast<int>(out.size());
    archive.CloseEntry(stream);
    return ok;
}

SkinPackage* LoadSkin() {
    auto skin = std::make_unique<SkinPackage>();
    const char* app = std::getenv("KALEVO_APP_DIR");
    const std::string dat = std::string(app ? app : ".") + "/Kalevo/dat/";
    CInFiArchive config;
    if (!config.Open((dat + "config.dat").c_str())) {
        skin->error = "config.dat does not open";
        return skin.release();
    }
    const std::pair<const char*, CIniFile*> texts[] = {{"UILayOut-config.ini", &skin->layout},
                                                       {"UIControl-Image-config.ini", &skin->images},
                                                       {"uipresetimage_config.ini", &skin->presetImages}};
    for (const auto& [name, store] : texts) {
        std::vector<unsigned char> bytes;
        if (!ReadEntry(config, name, bytes) ||
            !store->LoadFromMemory(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<unsigned>(bytes.size()), 0)) {
            skin->error = std::string(name) + " is missing from config.dat or does not load";
            return skin.release();
        }
    }
    CInFiArchive images;
    if (!images.Open((dat + "image.dat").c_str())) {
        skin->error = "image.dat does not open";
        return skin.release();
    }
    for (const char* name : kSkinBitmaps) {
        std::vector<unsigned char> bytes;
        if (ReadEntry(images, name, bytes)) {
            Bitmap bitmap;
            // Decoding must come before the move below, which takes the bytes away. An entry that
            // does not decode still stays raw in files.
            if (DecodeBmp(bytes, bitmap)) {
                skin->bitmaps[name] = bitmap;
            }
            skin->files[name] = std::move(bytes);
        }
    }
    return skin.release();
}

} // namespace

const SkinPackage& Skin() {
    static const std::unique_ptr<SkinPackage> skin(LoadSkin());
    return *skin;
}

bool RectOf(CIniFile& text, const char* section, const std::string& key, Rect& out) {
    PropValue value;
    if (!text.Lookup(section, key.c_str(), value) || value.GetType() != PROP_RECT) {
        return false;
    }
    const RECT r = value.AsRect();
    out = Rect{r.left, r.top, r.right, r.bottom};
    return true;
}

bool DecodeBmp(const std::vector<unsigned char>& b, Bitmap& out) {
    // 54 bytes cover the two standard headers, so the fixed offsets read here and below are in
    // range.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || Le(b, 28, 2) != 24) {
        return false;
    }
    const auto width = static_cast<int>(Le(b, 18, 4));
    const auto height = static_cast<int>(Le(b, 22, 4));
    const std::size_t offset = Le(b, 10, 4);
    // Rows are padded to a multiple of four bytes: width 5 needs 15 bytes and gets a stride of 16.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    if (width <= 0 || height <= 0 || offset + stride * static_cast<std::size_t>(height) > b.size()) {
        return false;
    }
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up: with height 3, the top row y = 0 comes from stored row 2.
        const std::size_t row = offset + stride * static_cast<std::size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const std::size_t at = row + static_cast<std::size_t>(x) * 3;
            out.pixels[static_cast<std::size_t>(y) * width + x] = Pixel{b[at + 2], b[at + 1], b[at]};
        }
    }
    return true;
}

} // namespace skintest
