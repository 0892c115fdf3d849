// Preset files byte for byte: the ".KLV" 2.0 and ".PS" 1.7 packages as written, the record's
// flattening rules, the old-shape fix-up, and reading them back into the program.
#include "tests/presets/files/files_fixture.h"

#include <cstddef>

#include "engine/render_pause.h"

using namespace filestest;

namespace {

// The record follows nine 32-bit header fields (36 bytes) and a description of 100 bytes with its
// terminator: 36 + 100 = 136.
constexpr std::size_t kRecordAt = 136;
// The 129476 is the record's size, which the header also stores at offset 4. In a ".KLV" 2.0 entry
// the options start here; in a ".PS" 1.7 entry the thumbnail does.
constexpr std::size_t kOptionsAt = kRecordAt + 129476;

class PresetFormat : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        host.AddBuiltInItems();
        // "Preset3" is the row at position 2, which Save passes as its last argument. The preset,
        // its images and its options are all stored under that name, so the saved file can collect
        // them.
        StoreUserPreset("Preset3", UserPreset("Preset3"));
        PresetOptions options;
        options.nMainAxis = 7;
        options.nSoundSource = 2;
        PutPresetOptions("Preset3", options);
    }

    // Saves with shapes and background included and with a blue thumbnail as the only picture, so
    // the sizes of images 1 to 3 are 0. The extension in the name picks the format. A failed save
    // is reported, but the path is still returned.
    fs::path Save(const std::string& name, const std::string& description = "Blue stars") {
        const fs::path path = dir / name;
        EXPECT_EQ(file.SavePresetFile(path.string(), 1, 1, description, FilledImage(74, 54, 0x00FF0000),
                                      nullptr, nullptr, nullptr, 2),
                  1);
        return path;
    }
};

TEST_F(PresetFormat, KlvVersion2GoldenBytes) {
    const fs::path path = Save("stars.KLV");
    EXPECT_EQ(EntryNames(path), (std::vector<std::string>{"PresetData", "_SKY.BMP", "_STAR.BMP"}));
    const Bytes e = Entry(path, "PresetData");
    // Checked with ASSERT because the reads below have no bounds check. The sum is 136 for the
    // header, 129476 for the record, 60 for the options and 15994 for the thumbnail, which is 74 *
    // 54 * 4 pixel bytes and 10 bytes in front of them.
    ASSERT_EQ(e.size(), 145666u);
    struct Field {
        std::size_t at;
        const char* field;
        std::uint32_t value;
    };
    const Field header[] = {
        {0, "magic", 0x03FA15E4}, {4, "record size", 129476}, {8, "image count", 1},
        {12, "image 0", 15994},   {16, "image 1", 0},         {20, "image 2", 0},
        {24, "image 3", 0},       {28, "shape include", 1},   {32, "bg include", 1},
    };
    for (const Field& f : header) {
        EXPECT_EQ(U32(e, f.at), f.value) << f.field;
    }
    EXPECT_EQ(Text(e, 36), "Blue stars");
    // These offsets count from the start of the record. The box count of 21 is the preset's 20
    // names plus "star.bmp"; "BasicNew03.bmp" was in the box already and is not added again.
    const Field record[] = {
        {0, "bUserPreset", 1},      {952, "nShapeCnt", 2},       {26756, "nBgType", 1},
        {26764, "nBgCnt", 1},       {77988, "nShapeBoxCnt", 21}, {103796, "nBgBoxCnt", 1},
        {103792, "nBgBoxIndex", 0}, {204, "nColorCnt", 0},       {940, "nWidth", 40},
        {129412, "nShapeSize", 64}, {129472, "bAlphaBlend", 1},
    };
    for (const Field& f : record) {
        EXPECT_EQ(U32(e, kRecordAt + f.at), f.value) << f.field;
    }
    EXPECT_EQ(Text(e, kRecordAt + 4), path.string());
    EXPECT_EQ(Text(e, kRecordAt + 740), "Original");
    EXPECT_EQ(Text(e, kRecordAt + 1156), "BasicNew03.bmp");
    // Each name slot takes 200 bytes, so this is the second shape. The same new name must also
    // stand in slot 20 of the box, checked next, or the two lists would disagree about the image.
    EXPECT_EQ(Text(e, kRecordAt + 1156 + 200), "_STAR.BMP");
    EXPECT_EQ(Text(e, kRecordAt + 78192 + 20 * 200), "_STAR.BMP");
    EXPECT_EQ(Text(e, kRecordAt + 26768), "_SKY.BMP");
    EXPECT_EQ(Text(e, kRecordAt + 103800), "_SKY.BMP");
    EXPECT_FLOAT_EQ(F32(e, kRecordAt + 129424), 2.5f);
    EXPECT_EQ(U32(e, kOptionsAt + 4), 7u);                       // nMainAxis
    EXPECT_EQ(U32(e, kOptionsAt + 56), 2u);                      // nSoundSource
    EXPECT_EQ(U32(e, kOptionsAt + 60), 74u);                     // thumbnail width
    EXPECT_EQ(U32(e, kOptionsAt + 64), 54u);                     // height
    // The bit count has only 16 bits, so it is put together from two bytes, low byte first. With
    // the width and height before it, the pixels start at 70.
    EXPECT_EQ(e[kOptionsAt + 68] | e[kOptionsAt + 69] << 8, 32); // bit count
    EXPECT_EQ(U32(e, kOptionsAt + 70), 0x000000FFu);             // first pixel: blue, green, red, unused
    // Marker 1 belongs to the star picture, so the user's own file was packed under the new name,
    // not the sky's.
    EXPECT_EQ(Entry(path, "_STAR.BMP")[6], 1);
}

TEST_F(PresetFormat, PsVersion17IsSixtyBytesShorterAndReadsDefaultOptions) {
    const fs::path path = Save("stars.ps");
    const Bytes e = Entry(path, "PresetData");
    ASSERT_EQ(e.size(), 145666u - 60u);
    EXPECT_EQ(U32(e, 0), 0x03FA15E3u);
    // With no options block, the thumbnail's width stands where the ".KLV" file has its options.
    EXPECT_EQ(U32(e, kOptionsAt + 0), 74u); // the thumbnail follows the record directly
    CInFiArchive package;
    ASSERT_EQ(package.Open(path.c_str()), 1);
    ASSERT_EQ(file.ReadPresetEntry(package, "PresetData"), 1);
    // Options 7 and 2 were set for this preset, but the format cannot carry them, so reading has
    // to fill in the defaults.
    EXPECT_EQ(file.Options(), DefaultPresetOptions(1));
    EXPECT_EQ(file.Options().waveType, -1);
    EXPECT_EQ(file.GetImage(0)->Width(), 74);
    EXPECT_EQ(file.GetImage(1), nullptr);
}

TEST_F(PresetFormat, FlattenKeepsOnlyAPlainColourAndCapsTheShapeBox) {
    struct Case {
        int type, red, green, blue;
        int count, colour;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0}, {0, 255, 0, 0, 1, 255}, {0, 0x1FF, 0x102, 3, 1, 0x0302FF}, {1, 255, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        PresetData p = UserPreset("x");
        p.nBgType = c.type;
        p.nBgRed = c.red;
        p.nBgGreen = c.green;
        p.nBgBlue = c.blue;
        p.nColorCnt = 5; // the preset's own list never travels
        file.FlattenPreset(p);
        EXPECT_EQ(file.Record().nColorCnt, c.count) << c.red;
        EXPECT_EQ(file.Record().aCrBGColor[0], c.colour) << c.red;
    }

    // 128 user shapes on top of the 20 built-in ones: the box stops at its 128 slots.
    PresetData many = UserPreset("many");
    many.nShapeCnt = kPresetListSlots;
    for (int i = 0; i < kPresetListSlots; ++i) {
        many.aStrShape[i] = "user" + std::to_string(i) + ".bmp";
    }
    file.FlattenPreset(many);
    EXPECT_EQ(file.Record().nShapeBoxCnt, kPresetListSlots);
    // The built-in names fill slots 0 to 19 and "user0.bmp" takes slot 20, so slot 127 holds
    // number 127 - 20 = 107.
    EXPECT_EQ(RecordText(file.Record().aStrShapeBox[127]), "user107.bmp");

    // No image shapes: the first shape only; no background image: empty lists, box index -1.
    PresetData wave = UserPreset("wave");
    wave.bImageShape = 0;
    wave.nBgIndex = -1;
    file.FlattenPreset(wave);
    EXPECT_EQ(RecordText(file.Record().aStrShape[1]), "");
    EXPECT_EQ(file.Record().nShapeBoxCnt, 20);
    EXPECT_EQ(file.Record().nBgCnt, 0);
    EXPECT_EQ(file.Record().nBgBoxIndex, -1);

    // Round trip of the keyed part.
    PresetData back = [&] {
        file.FlattenPreset(UserPreset("rt"));
        return file.UnflattenPreset();
    }();
    EXPECT_EQ(back.aStrShape[1], "star.bmp");
    EXPECT_EQ(back.aStrShapeBox[20], "star.bmp");
    EXPECT_EQ(back.nShapeBoxCnt, 21);
    EXPECT_EQ(back.aStrBgBox[0], "sky.bmp");
    EXPECT_FLOAT_EQ(back.fRespFreqMax, 8000.0f);
}

TEST_F(PresetFormat, OldShapeNamesAreFixedUpWithoutPassingTheLastSlot) {
    // Kept on the heap because the record takes well over a hundred thousand bytes.
    auto record = std::make_unique<PresetFileRecord>();
    std::memset(record.get(), 0, sizeof *record);
    record->nShapeCnt = 2;
    SetRecordText(record->aStrShape[0], "mine.bmp");
    SetRecordText(record->aStrShape[1], "Basic05.bmp");
    record->nShapeBoxCnt = 21;
    SetRecordText(record->aStrShapeBox[20], "mine.bmp");
    FixOldShapeNames(*record);
    // "mine.bmp" is in slot 20 already, so only "Basic05.bmp" is added, at slot 21. Slots 0 to 19
    // were empty and are filled with the current built-in names.
    EXPECT_EQ(record->nShapeBoxCnt, 22);
    EXPECT_EQ(RecordText(record->aStrShapeBox[21]), "Basic05.bmp");
    EXPECT_EQ(RecordText(record->aStrShapeBox[0]), "BasicNew01.bmp");
    EXPECT_EQ(RecordText(record->aStrShapeBox[19]), "BasicNew20.bmp");

    // A full box takes no more names.
    record->nShapeCnt = 128;
    for (int i = 0; i < 128; ++i) {
        SetRecordText(record->aStrShape[i], "Basic01.bmp");
        SetRecordText(record->aStrShapeBox[i], "x.bmp");
    }
    // Eight slots are free while 128 shapes ask for one. The count has to reach 128 although all
    // the shapes share one name, and must stop there.
    record->nShapeBoxCnt = 120;
    FixOldShapeNames(*record);
    EXPECT_EQ(record->nShapeBoxCnt, 128);
}

TEST_F(PresetFormat, DescriptionIsCutTo99BytesBetweenCharacters) {
    EXPECT_EQ(Text(Entry(Save("a.KLV", std::string(100, 'd')), "PresetData"), 36), std::string(99, 'd'));
    // A double-byte character across the limit is left out whole.
    const std::string korean = std::string(98, 'd') + "\xc0\xbd";
    // The text has 98 + 2 = 100 bytes. Cutting at 99 would keep half of the last character, so the
    // result is 98 bytes long. With 97 bytes in front, as in the next check, the character ends
    // exactly at 99 and stays.
    EXPECT_EQ(Text(Entry(Save("b.KLV", korean), "PresetData"), 36), std::string(98, 'd'));
    EXPECT_EQ(CutStoredText(std::string(97, 'd') + "\xc0\xbd", 99), std::string(97, 'd') + "\xc0\xbd");
}

TEST_F(PresetFormat, ImportingTwiceAddsOneItem) {
    const fs::path path = Save("stars.KLV");
    // The original preset and its images are dropped, so whatever is found below came out of the
    // file. The import files everything under the full path, which serves as item name, store key
    // and image group.
    PresetStore.FreeAll();
    library.RemoveGroup("Preset3");
    const std::size_t before = host.items.size();
    ASSERT_EQ(file.ImportPresetFile(path.string()), 1);
    ASSERT_EQ(file.ImportPresetFile(path.string()), 1);
    ASSERT_EQ(host.items.size(), before + 1);
    EXPECT_EQ(host.items.back().name, path.string());
    EXPECT_EQ(host.items.back().text, "Blue stars");
    EXPECT_EQ(host.userPaths, std::vector<std::string>{path.string()});
    const PresetData* stored = PresetStore.FindPreset(path.c_str());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->presetFileName, path.string());
    EXPECT_EQ(stored->aStrShape[1], "_STAR.BMP");
    EXPECT_EQ(GetPresetOptions(path.string()).nMainAxis, 7);
    EXPECT_NE(library.GetGroupPreview(path.string(), path.string()), nullptr);
    EXPECT_NE(library.GetImageFile(path.string(), "_STAR.BMP"), nullptr);
    EXPECT_NE(library.GetImageFile(path.string(), "_SKY.BMP"), nullptr);
}

TEST_F(PresetFormat, AMissingImageFailsButKeepsStoreOptionsAndThumbnail) {
    const fs::path path = Save("stars.KLV");
    // The same package without the shape image: the record still names it.
    ASSERT_TRUE(WritePackage(
        path, {{"PresetData", Entry(path, "PresetData")}, {"_SKY.BMP", Entry(path, "_SKY.BMP")}}));
    PresetStore.FreeAll();
    PresetOptionsMap.clear();
    const std::size_t before = host.items.size();
    EXPECT_EQ(file.ImportPresetFile(path.string()), 0);
    // The failure shows in the list alone: no row and no user path are added, while the preset,
    // its options and its thumbnail stay under the path.
    EXPECT_EQ(host.items.size(), before);
    EXPECT_TRUE(host.userPaths.empty());
    EXPECT_NE(PresetStore.FindPreset(path.c_str()), nullptr);
    EXPECT_EQ(PresetOptionsMap.count(path.string()), 1u);
    EXPECT_NE(library.GetGroupPreview(path.string(), path.string()), nullptr);
}

TEST_F(PresetFormat, ImportsHoldTheEngineAndLeaveAnOuterPauseToItsOwner) {
    const fs::path path = Save("stars.KLV");
    PresetStore.FreeAll();
    CreatePauseEvents();
    // The engine has finished its frame: the pause is taken at once.
    ASSERT_EQ(file.ImportPresetFile(path.string()), 1);
    EXPECT_EQ(RenderPauseBusy.load(), 0);
    EXPECT_FALSE(HoldEvent->IsSet());

    // Inside an operation that holds the engine already, the import does not let it go.
    PresetStore.FreeAll();
    host.items.pop_back();
    {
        const CRenderPause outer("list paste");
        ASSERT_EQ(file.ImportPresetFile(path.string()), 1);
        EXPECT_STREQ(RenderPauseHolder(), "list paste");
        EXPECT_TRUE(HoldEvent->IsSet());
    }
    DeletePauseEvents();
}

} // namespace
