// A fake of everything around the preset files (preset list, play list, preference panel, main
// window, dialogs), a private folder for each test's files and staging, and small helpers to build
// presets, pictures and packages.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/image/yimage.h"
#include "core/infi/infi_archive.h"
#include "core/infi/infi_writer.h"
#include "engine/sequence/preset_sequence.h"
#include "presets/files/import_images.h"
#include "presets/files/preset_file.h"
#include "presets/files/preset_files_host.h"
#include "presets/files/preset_list_registry.h"
#include "presets/library/preset_image_library.h"
#include "presets/record/preset_options.h"
#include "presets/store/preset_store.h"
#include "tests/support/opened_lists_state.h"
#include "tests/support/preset_state.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace filestest {

namespace fs = std::filesystem;

using Bytes = std::vector<unsigned char>;

// One row of the fake list. AddPresetItem and AddBuiltInItems set index to the row's position when
// it is added, so the two agree as long as tests remove rows from the end alone.
struct FakeItem {
    std::string name;
    std::string text;
    int index;
};

// Answers at once with what MakeAddPresetDialog put in it. The file name and extension are both
// derived from path, so a test sets one string: "/x/stars.KLV" gives "stars.KLV" and "KLV".
class FakeDialog : public CAddPresetDialog {
public:
    bool DoModal() override { return ok; }
    std::string PathName() const override { return path; }
    std::string FileName() const override { return fs::path(path).filename().string(); }
    std::string FileExt() const override {
        const std::string ext = fs::path(path).extension().string();
        // The extension comes with its dot, which substr(1) drops. An empty one is returned as it
        // is, because substr(1) on an empty string throws.
        return ext.empty() ? ext : ext.substr(1);
    }
    bool ok = true;
    std::string path;
};

// The colour is a COLORREF, with red in the low byte: 0x00FF0000 is blue here, while Bmp below
// takes the same number as red. A failed Create is reported but does not stop the test.
inline std::unique_ptr<YImage> FilledImage(int w, int h, COLORREF colour) {
    auto image = std::make_unique<YImage>();
    EXPECT_EQ(image->Create(w, h, 32), 1);
    image->Fill(colour);
    return image;
}

class FakeFilesHost : public CPresetFilesHost {
public:
    CPresetImageLibrary* ImageLibrary() override { return library; }
    bool IsBuiltInShape(const std::string& name) override { return builtInShapes.count(name) != 0; }
    int PresetItemCount() override { return static_cast<int>(items.size()); }
    // The three item getters take any position: one outside the list gives an empty string or -1
    // and does not index the vector.
    std::string PresetItemName(int p) override { return Valid(p) ? items[p].name : std::string(); }
    std::string PresetItemText(int p) override { return Valid(p) ? items[p].text : std::string(); }
    int PresetIndexAt(int p) override { return Valid(p) ? items[p].index : -1; }
    std::unique_ptr<YImage> PresetCellImage(int p, int w, int h, int builtIn) override {
        // The request is noted before the position is checked, so a test can see the size and
        // source asked for even when the answer is null.
        cellRequests.push_back({p, w, h, builtIn});
        return Valid(p) ? FilledImage(w, h, 0x00102030) : nullptr;
    }
    int AddPresetItem(const std::string& name, const std::string& text, const ImageBytes& bmp) override {
        // A BMP's two headers take 54 bytes, so a picture with pixels must be larger than that.
        EXPECT_GT(bmp.size, 54);
        items.push_back({name, text, static_cast<int>(items.size())});
        // The new row's position, counted from 0: the first item added after the twenty built-in
        // ones gets 20.
        return static_cast<int>(items.size()) - 1;
    }
    void AppendUserPresetPath(const std::string& name) override { userPaths.push_back(name); }
    void PushAddedItems(const std::vector<int>& positions) override { pushed.push_back(positions); }
    void ClearPresetSelection() override {
        selected.clear();
        ++selectionClears;
    }
    void SelectPresetRow(int p) override { selected.push_back(p); }
    void ReleasePresetCellCache() override { ++cacheReleases; }
    void RedrawPresetList() override { ++listRedraws; }
    void ShowPresetPage(int p) override { page = p; }
    void ApplyPresetSelection(int p) override { appliedFrom = p; }
    void SavePreset() override { ++savePresetCalls; }
    // The list's own record of what the sequence applied; the item at its position when unset.
    std::string AppliedPresetName() override {
        return appliedName.empty() ? CPresetFilesHost::AppliedPresetName() : appliedName;
    }
    std::string CurrentSongPath() override { return song; }
    int AddFileToPlayList(const std::string& path, const std::string& list) override {
        // Records the pair and reports success without looking at the disk, so a test may use a
        // song path that does not exist.
        playList.emplace_back(path, list);
        return 1;
    }
    int PlayListCount() override { return static_cast<int>(playList.size()); }
    void MakeFirstEntryCurrent() override { ++firstMadeCurrent; }
    int AutoPresetFlags() override { return autoFlags; }
    float ByTimeValue() override { return byTime; }
    float ByMuteValue() override { return byMute; }
    void SetTransitionSlider(float v) override { transitionSlider = v; }
    void SetByTimeSlider(float v) override { byTimeSlider = v; }
    void SetByMuteSlider(float v) override { byMuteSlider = v; }
    void SetSavedAutoPresetFlags(int f) override { savedFlags = f; }
    void EnableAutoPreset(int on) override { autoEnabled = on; }
    float TransitionDelay() override { return transitionDelay; }
    void SetTransitionDelay(float s) override { transitionDelay = s; }
    std::vector<std::string> MusicFolders() override { return folders; }
    // Appends without looking for duplicates. A test can therefore count folders to see whether
    // the calling code checked MusicFolders before it added one.
    void AddMusicFolder(const std::string& f) override { folders.push_back(f); }
    std::string MusicFolder() override { return musicFolder; }
    std::string PresetFolder() override { return presetFolder; }
    void SetPresetFolder(const std::string& f) override { presetFolder = f; }
    std::string DocumentsFolder() override { return "/documents"; }
    // The count comes first because operator[] alone would insert an empty entry for an unknown
    // key.
    std::string Option(const std::string& key) override { return options.count(key) ? options[key] : ""; }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    // An empty chosenMusic plays the user who cancels. The counter lets a test show that no
    // question was asked at all.
    std::optional<std::string> ChooseMusicFile() override {
        ++musicDialogs;
        return chosenMusic;
    }
    std::unique_ptr<CAddPresetDialog> MakeAddPresetDialog(const AddPresetDialogSetup& setup) override {
        // The setup is kept for the test to inspect. Its two include flags go back unchanged, as
        // if the user had left those boxes alone; the other answers come from the dialog fields,
        // which must be set before the call.
        lastSetup = setup;
        auto dialog = std::make_unique<FakeDialog>();
        dialog->ok = dialogOk;
        dialog->path = dialogPath;
        dialog->Description = dialogDescription;
        dialog->IncludeShape = setup.includeShape;
        dialog->IncludeBG = setup.includeBG;
        dialog->AutoInput = dialogAutoInput;
        return dialog;
    }
    std::unique_ptr<YImage> GrabThumbnail() override { return FilledImage(74, 54, 0x000000FF); }

    // The twenty built-in items "Preset1" to "Preset20" at positions 0 to 19.
    void AddBuiltInItems() {
        for (int i = 0; i < kBuiltInPresetItems; ++i) {
            // The index is read before the row goes in, so it equals the new position. The
            // positions promised above hold only when the list is empty at the start: i = 2 then
            // puts "Preset3" at position 2.
            items.push_back({"Preset" + std::to_string(i + 1), "built-in", static_cast<int>(items.size())});
        }
    }

    struct CellRequest {
        int position, width, height, builtIn;
    };

    // Not owned. FilesTest points it at its own library in SetUp; until then ImageLibrary returns
    // null.
    CPresetImageLibrary* library = nullptr;
    std::set<std::string> builtInShapes;
    std::vector<FakeItem> items;
    std::vector<CellRequest> cellRequests;
    std::vector<std::string> userPaths;
    std::vector<std::vector<int>> pushed;
    std::vector<int> selected;
    // The counters start at 0, and page and appliedFrom at -1, which is no valid position, so a
    // test can tell "not called" from "called with 0".
    int selectionClears = 0, cacheReleases = 0, listRedraws = 0, page = -1, appliedFrom = -1;
    int savePresetCalls = 0, firstMadeCurrent = 0, musicDialogs = 0;
    std::string song, musicFolder, presetFolder;
    std::vector<std::string> folders;
    std::vector<std::pair<std::string, std::string>> playList;
    // autoFlags is what the program reads, while savedFlags and autoEnabled are what it wrote
    // back. The written ones start at -1 so that an untouched value shows.
    int autoFlags = 1, savedFlags = -1, autoEnabled = -1;
    float byTime = 0.0f, byMute = 0.0f, transitionDelay = 0.0f;
    // -1 marks a slider that nobody has set. Reading and writing use separate fields:
    // SetByTimeSlider does not change what ByTimeValue returns.
    float transitionSlider = -1.0f, byTimeSlider = -1.0f, byMuteSlider = -1.0f;
    std::map<std::string, std::string> options;
    std::vector<std::string> messages;
    std::optional<std::string> chosenMusic;
    AddPresetDialogSetup lastSetup;
    bool dialogOk = true;
    std::string dialogPath, dialogDescription, appliedName;
    int dialogAutoInput = 0;

private:
    bool Valid(int p) const { return p >= 0 && p < static_cast<int>(items.size()); }
};

// A 24-bit BMP file of w x h pixels of one colour (0xRRGGBB), with a marker byte in its reserved
// field so that tests can tell images of the same size apart.
inline std::unique_ptr<ImageBytes> Bmp(int w, int h, std::uint32_t rgb, unsigned char marker = 0) {
    // BMP rows are padded to a multiple of four bytes. A width of 5 needs 15 bytes and gets (15 +
    // 3) & ~3 = 16; a width of 8 needs 24 and gets 24.
    const int stride = (w * 3 + 3) & ~3;
    const int size = 54 + stride * h;
    auto file = std::make_unique<ImageBytes>();
    file->size = size;
    file->data = std::make_unique<char[]>(static_cast<std::size_t>(size));
    auto* d = reinterpret_cast<unsigned char*>(file->data.get());
    // Clearing everything first also gives the row padding and the header fields not set below
    // their value of 0, including the one for no compression.
    std::memset(d, 0, static_cast<std::size_t>(size));
    // Copied with memcpy because the header's 32-bit fields sit at offsets such as 2 and 10, which
    // are not multiples of four.
    auto put32 = [&](int at, std::uint32_t v) { std::memcpy(d + at, &v, 4); };
    d[0] = 'B';
    d[1] = 'M';
    put32(2, static_cast<std::uint32_t>(size));
    d[6] = marker;
    // From here on the header says where the pixels start (54), how long the second header is
    // (40), then width, height, one plane and 24 bits per pixel. A positive height means rows
    // stored from the bottom up, which does not matter for a single colour.
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(w));
    put32(22, static_cast<std::uint32_t>(h));
    d[26] = 1;
    d[28] = 24;
    for (int i = 0; i < w * h; ++i) {
        const int y = i / w, x = i % w;
        unsigned char* px = d + 54 + y * stride + 3 * x;
        // Pixels are stored blue, green, red, so the low byte of 0xRRGGBB goes first: 0xFFFF00
        // becomes 00 FF FF.
        px[0] = static_cast<unsigned char>(rgb);
        px[1] = static_cast<unsigned char>(rgb >> 8);
        px[2] = static_cast<unsigned char>(rgb >> 16);
    }
    return file;
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
inline Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces an existing file. A failure to open or write is not reported.
inline void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reads in the machine's own byte order from any offset, aligned or not. There is no bounds check:
// at + 4 must not pass the end, so tests assert the size of an entry before they read its fields.
// F32 works the same way.
inline std::uint32_t U32(const Bytes& b, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

inline float F32(const Bytes& b, std::size_t at) {
    float v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// Reads up to the first zero byte, so the bytes must hold a terminator at or after the offset.
inline std::string Text(const Bytes& b, std::size_t at) {
    return std::string(reinterpret_cast<const char*>(b.data() + at));
}

// The bytes of one entry of a package file; empty when it has none of that name.
inline Bytes Entry(const fs::path& package, const std::string& name) {
    CInFiArchive archive;
    if (!archive.Open(package.c_str())) {
        return {};
    }
    InFiStream* stream = archive.OpenEntry(name.c_str());
    if (!stream) {
        return {};
    }
    Bytes bytes(stream->GetSize());
    stream->Read(bytes.data(), static_cast<unsigned>(bytes.size()));
    // The stream goes back to the archive while the archive is still open; its bytes have been
    // copied by then.
    archive.CloseEntry(stream);
    return bytes;
}

inline std::vector<std::string> EntryNames(const fs::path& package) {
    CInFiArchive archive;
    std::vector<std::string> names;
    if (archive.Open(package.c_str())) {
        archive.ForEach([&names](const char* name, const InFiEntry&) { names.emplace_back(name); });
    }
    // Sorting frees the tests from the order inside the package. It goes by byte value, so
    // capitals come before the underscore and "PresetData" stands ahead of "_SKY.BMP".
    std::sort(names.begin(), names.end());
    return names;
}

// Writes a package of the given entries.
inline bool WritePackage(const fs::path& path, const std::vector<std::pair<std::string, Bytes>>& entries) {
    CInFiWriter writer(20);
    for (const auto& [name, bytes] : entries) {
        // A refused entry ends the work before Write is reached, so no package is written from
        // part of the entries.
        if (!writer.AddEntry(0, nullptr, name.c_str(), name.c_str(), 0, 0, 0, 0, nullptr,
                             static_cast<unsigned>(bytes.size()), bytes.data())) {
            return false;
        }
    }
    return writer.Write(path.c_str()) == 1;
}

// A user preset with two image shapes (one built-in, one of the user's) and an image background.
inline PresetData UserPreset(const std::string& name) {
    PresetData p;
    p.presetName = name;
    p.strEqualizer = "Original";
    p.bImageShape = 1;
    p.nShapeCnt = 2;
    p.aStrShape[0] = "BasicNew03.bmp";
    p.aStrShape[1] = "star.bmp";
    for (int i = 0; i < 20; ++i) {
        // The padding makes two-digit names: i = 8 gives "BasicNew09.bmp" and i = 9 gives
        // "BasicNew10.bmp". The box thus holds "BasicNew03.bmp" already but not "star.bmp", which
        // is why flattening this preset raises the box count from 20 to 21.
        p.aStrShapeBox[i] = "BasicNew" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1) + ".bmp";
    }
    p.nShapeBoxCnt = 20;
    p.nBgType = 1;
    p.nBgIndex = 0;
    p.nBgCnt = 1;
    p.aStrBg[0] = "sky.bmp";
    p.nWidth = 40;
    p.nHeight = 30;
    p.nShapeSize = 64;
    p.nShapeNumber = 12;
    p.fTransitionTime = 2.5f;
    p.fRespFreqMax = 8000.0f;
    p.fRespFreqMin = 40.0f;
    p.bAlphaBlend = 1;
    return p;
}

// Each test gets its own folder (also the staging parent, through TMPDIR), the fake host, an image
// library and the program's preset state fresh.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.empty());
        staging = dir / "tmp";
        fs::create_directories(staging);
        // TMPDIR must point here before a test saves or exports anything, so that work files land
        // where StagingEmpty looks for them.
        env.Set("TMPDIR", staging.string());
        host.library = &library;
        SetPresetFilesHost(&host);
    }

    // The program keeps a bare pointer to the host, so it is taken back before the host member is
    // destroyed.
    void TearDown() override { SetPresetFilesHost(nullptr); }

    // Puts a preset into the store, with its user images in the library group of its name.
    void StoreUserPreset(const std::string& name, const PresetData& preset) {
        PresetStore.PutPreset(name, preset);
        // The markers 1 and 2 end up in byte 6 of the files and show which picture a package entry
        // came from. "BasicNew03.bmp" gets no image here, since it stands for a built-in shape.
        library.AddImage(name, "star.bmp", Bmp(8, 8, 0xFFFF00, 1), 74, 54);
        library.AddImage(name, "sky.bmp", Bmp(16, 8, 0x0000FF, 2), 74, 54);
    }

    // The folder itself must still exist, because is_empty throws on a missing path.
    bool StagingEmpty() const { return fs::is_empty(staging); }

    // The store, the sequence and the live preset, fresh for each test and left so.
    testsupport::PresetState presetState;
    testsupport::OpenedListsState openedLists;
    testsupport::TempFolder folder{"kalevo-files"};
    // Initialised from folder, so it has to stay declared after it. Members are destroyed in
    // reverse order, so the file, library and host go before the folder does.
    const fs::path dir = folder.Path();
    fs::path staging;
    testsupport::ScopedEnvironment env;
    FakeFilesHost host;
    CPresetImageLibrary library;
    CPresetFile file;
};

} // namespace filestest
