// Every shape and background image that a built-in preset names is drawn into each shape package,
// and the packaged images decode as the size of their package.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/infi/infi_archive.h"
#include "platform/d3d/d3dx9.h"
#include "presets/store/preset_store.h"

namespace {

// The result ends in a slash, so callers append a bare file name. Without KALEVO_APP_DIR the path
// is relative to the working directory: ./Kalevo/dat/.
std::string DataFolder() {
    const char* app = std::getenv("KALEVO_APP_DIR");
    return std::string(app ? app : ".") + "/Kalevo/dat/";
}

// Collects the names in a set, so an image shared by several presets is checked once per package.
// The checks here are EXPECT because ASSERT returns without a value and does not compile in a
// function that must return one.
std::set<std::string> BuiltInImageNames() {
    const char* root = std::getenv("KALEVO_SOURCE_DIR");
    CPresetStore store;
    EXPECT_EQ(store.Read((std::string(root ? root : ".") + "/data/presets/preset_config.ini").c_str()), 1);
    EXPECT_GT(store.GetPresetCount(), 0);
    // These two are required in the packages even when no preset lists them.
    std::set<std::string> names = {"51w-b.bmp", "51b-w-b.bmp"};
    for (int i = 1; i <= store.GetPresetCount(); ++i) {
        const PresetData* preset = store.FindPreset(("Preset" + std::to_string(i)).c_str());
        // The count serves as the highest preset number to try, and a number without a preset is
        // skipped.
        if (!preset) {
            continue;
        }
        for (int k = 0; k < preset->nShapeCnt; ++k) {
            names.insert(preset->aStrShape[static_cast<std::size_t>(k)]);
        }
        for (int k = 0; k < preset->nShapeBoxCnt; ++k) {
            names.insert(preset->aStrShapeBox[static_cast<std::size_t>(k)]);
        }
        for (int k = 0; k < preset->nBgCnt; ++k) {
            names.insert(preset->aStrBg[static_cast<std::size_t>(k)]);
        }
    }
    return names;
}

TEST(ShapePackagesTest, HoldEveryImageTheBuiltInPresetsName) {
    const std::set<std::string> names = BuiltInImageNames();
    // An empty or nearly empty set would let the loops below pass with little or nothing checked.
    ASSERT_GT(names.size(), 10u);
    for (unsigned size : {64u, 128u, 256u}) {
        CInFiArchive package;
        const std::string path = DataFolder() + "Shape" + std::to_string(size) + ".dat";
        ASSERT_EQ(package.Open(path.c_str()), 1) << path;
        for (const std::string& name : names) {
            InFiStream* entry = package.OpenEntry(name.c_str());
            ASSERT_NE(entry, nullptr) << name << " in " << path;
            std::vector<char> bytes(entry->GetSize());
            // A short read fails here, so a decode failure further down concerns the image data
            // itself. The copy also lets the entry be closed before decoding.
            ASSERT_EQ(entry->Read(bytes.data(), static_cast<unsigned>(bytes.size())),
                      static_cast<int>(bytes.size()));
            package.CloseEntry(entry);
            D3DXIMAGE_INFO info;
            ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(bytes.data(), static_cast<UINT>(bytes.size()), &info),
                      D3D_OK)
                << name;
            EXPECT_EQ(info.Width, size) << name;
            EXPECT_EQ(info.Height, size) << name;
        }
    }
    CInFiArchive textures;
    ASSERT_EQ(textures.Open((DataFolder() + "tex.dat").c_str()), 1);
    InFiStream* handle = textures.OpenEntry("FreButton.bmp");
    ASSERT_NE(handle, nullptr);
    textures.CloseEntry(handle);
}

} // namespace
