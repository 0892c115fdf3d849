// Damaged and hostile preset files and lists: each is refused without reading or writing past what
// it holds, changes nothing in the program, and writes nothing anywhere.
#include "tests/presets/files/files_fixture.h"

#include <functional>
#include <sys/stat.h>

using namespace filestest;

namespace {

constexpr std::size_t kRecordAt = 136;
constexpr std::size_t kOptionsAt = kRecordAt + 129476;
constexpr std::size_t kImageAt = kOptionsAt + 60;

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}

class Robustness : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        host.AddBuiltInItems();
        StoreUserPreset("Preset3", UserPreset("Preset3"));
        good = dir / "good.KLV";
        ASSERT_EQ(file.SavePresetFile(good.string(), 1, 1, "ok", FilledImage(74, 54, 0), nullptr, nullptr,
                                      nullptr, 2),
                  1);
        entry = Entry(good, "PresetData");
        PresetStore.FreeAll();
        library.RemoveGroup("Preset3");
        items = host.items.size();
    }

    // Everything in the test's folder but the files it made itself.
    std::vector<std::string> StrayFiles() const {
        std::vector<std::string> stray;
        for (const auto& item : fs::recursive_directory_iterator(dir)) {
            const std::string name = item.path().filename().string();
            if (item.path() != staging && name.find(".KLV") == std::string::npos &&
                name.find(".PSL") == std::string::npos) {
                stray.push_back(item.path().string());
            }
        }
        return stray;
    }

    void ExpectNothingChanged(const std::string& what) {
        EXPECT_EQ(PresetStore.GetPresetCount(), 0) << what;
        EXPECT_TRUE(PresetOptionsMap.empty()) << what;
        EXPECT_EQ(host.items.size(), items) << what;
        EXPECT_TRUE(host.playList.empty()) << what;
        EXPECT_TRUE(StrayFiles().empty()) << what;
    }

    fs::path good;
    Bytes entry;
    std::size_t items = 0;
};

TEST_F(Robustness, DamagedPresetEntriesAreRefused) {
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    const Case cases[] = {
        {"shorter than the header", [](Bytes& e) { e.resize(100); }},
        {"record size above the record", [](Bytes& e) { Put32(e, 4, 129477); }},
        {"record size near 4 GB", [](Bytes& e) { Put32(e, 4, 0xFFFFFFF0u); }},
        {"ends inside the record", [](Bytes& e) { e.resize(kRecordAt + 1000); }},
        {"ends inside the options", [](Bytes& e) { e.resize(kOptionsAt + 30); }},
        {"shape count 129", [](Bytes& e) { Put32(e, kRecordAt + 952, 129); }},
        {"shape box count -1", [](Bytes& e) { Put32(e, kRecordAt + 77988, 0xFFFFFFFFu); }},
        {"background box count 1000", [](Bytes& e) { Put32(e, kRecordAt + 103796, 1000); }},
        {"colour count 129", [](Bytes& e) { Put32(e, kRecordAt + 204, 129); }},
        {"root box count 4096", [](Bytes& e) { Put32(e, kRecordAt + 52380, 4096); }},
        {"no thumbnail", [](Bytes& e) { Put32(e, 12, 0); }},
        {"thumbnail beyond the entry", [](Bytes& e) { Put32(e, 12, 0x7FFFFFFF); }},
        {"picture size not its dimensions", [](Bytes& e) { Put32(e, kImageAt, 75); }},
        {"width x height x depth wraps at 32 bits",
         [](Bytes& e) {
             Put32(e, kImageAt, 0x10000);
             Put32(e, kImageAt + 4, 0x10000);
             Put32(e, 12, 10);
             e.resize(kImageAt + 10);
         }},
        {"second picture beyond the entry", [](Bytes& e) { Put32(e, 16, 100); }},
        {"second picture of zero pixels",
         [](Bytes& e) {
             Put32(e, 16, 10);
             e.insert(e.end(), 10, 0);
         }},
    };
    for (const Case& c : cases) {
        Bytes damaged = entry;
        c.damage(damaged);
        const fs::path path = dir / "bad.KLV";
        ASSERT_TRUE(WritePackage(path, {{"PresetData", damaged},
                                        {"_STAR.BMP", Entry(good, "_STAR.BMP")},
                                        {"_SKY.BMP", Entry(good, "_SKY.BMP")}}))
            << c.what;
        EXPECT_EQ(file.ImportPresetFile(path.string()), 0) << c.what;
        ExpectNothingChanged(c.what);
        // A list carrying the same entry is refused as a whole.
        Bytes header(132, 0);
        Put32(header, 0, 0x03FA15E5);
        Put32(header, 120, 2);
        const fs::path list = dir / "bad.PSL";
        ASSERT_TRUE(WritePackage(
            list, {{"PresetListData", header}, {"PresetData0", entry}, {"PresetData1", damaged}}));
        host.chosenMusic = (dir / "song.wav").string();
        EXPECT_EQ(file.ImportPresetList(list.c_str()), 0) << c.what;
        ExpectNothingChanged(c.what);
        EXPECT_EQ(OpenedPresetLists.HasList(list.string()), 0);
    }
}

TEST_F(Robustness, HostileImageNamesReachNoFileOutsideThePackage) {
    // Names of images that are not packed: a path out of the folder, a system file, a FIFO.
    const fs::path fifo = dir / "pipe.bmp";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& name : {std::string("../../../evil.bmp"), std::string("/etc/passwd"),
                                    fifo.string(), std::string("/dev/zero")}) {
        PresetEntryParts parts;
        ASSERT_TRUE(ParsePresetEntry(entry.data(), entry.size(), parts));
        SetRecordText(parts.record->aStrShapeBox[20], name);
        Bytes hostile = entry;
        std::memcpy(hostile.data() + kRecordAt, parts.record.get(), sizeof(PresetFileRecord));
        const fs::path path = dir / "hostile.KLV";
        ASSERT_TRUE(WritePackage(path, {{"PresetData", hostile}, {"_SKY.BMP", Entry(good, "_SKY.BMP")}}));
        EXPECT_EQ(file.ImportPresetFile(path.string()), 0) << name;
        EXPECT_EQ(host.items.size(), items) << name;
        EXPECT_EQ(library.GetImageFile(path.string(), name), nullptr) << name;
    }
    EXPECT_FALSE(fs::exists(dir / ".." / ".." / ".." / "evil.bmp"));
    EXPECT_EQ(StrayFiles(), std::vector<std::string>{fifo.string()});
}

TEST_F(Robustness, TextsWithoutTheirNulStopAtTheirField) {
    Bytes e = entry;
    std::memset(e.data() + 36, 'D', 100);              // description
    std::memset(e.data() + kRecordAt + 740, 'E', 200); // strEqualizer
    const fs::path path = dir / "nonul.KLV";
    ASSERT_TRUE(WritePackage(path, {{"PresetData", e}}));
    CInFiArchive package;
    ASSERT_EQ(package.Open(path.c_str()), 1);
    ASSERT_EQ(file.ReadPresetEntry(package, "PresetData"), 1);
    EXPECT_EQ(RecordText(file.Header().description), std::string(100, 'D'));
    EXPECT_EQ(file.UnflattenPreset().strEqualizer, std::string(200, 'E'));
}

TEST_F(Robustness, DamagedPackagesAndListHeadersAreRefused) {
    // A directory whose only entry name runs to the end of the file without its NUL.
    Bytes noNul = {'I', 'n', 'F', 'i', 8, 0, 20, 0, 0, 0, 1, 0};
    for (char c : std::string("PresetData")) {
        noNul.push_back(static_cast<unsigned char>(c));
    }
    WriteFile(dir / "nonul.KLV", noNul);
    EXPECT_EQ(file.ImportPresetFile((dir / "nonul.KLV").string()), 0);
    WriteFile(dir / "nonul.PSL", noNul);
    EXPECT_EQ(file.ImportPresetList((dir / "nonul.PSL").c_str()), 0);

    struct Case {
        const char* what;
        std::size_t headerSize;
        std::int32_t count;
    };
    const Case cases[] = {{"short header", 100, 1},
                          {"count above the entries", 132, 3},
                          {"negative count", 132, -1},
                          {"count in the millions", 132, 5000000}};
    for (const Case& c : cases) {
        Bytes header(c.headerSize, 0);
        Put32(header, 0, 0x03FA15E5);
        if (c.headerSize >= 124) {
            Put32(header, 120, static_cast<std::uint32_t>(c.count));
        }
        const fs::path list = dir / "list.PSL";
        ASSERT_TRUE(WritePackage(list, {{"PresetListData", header}, {"PresetData0", entry}}));
        host.chosenMusic = (dir / "song.wav").string();
        EXPECT_EQ(file.ImportPresetList(list.c_str()), 0) << c.what;
        EXPECT_EQ(host.musicDialogs, 0) << c.what;
        ExpectNothingChanged(c.what);
    }
}

} // namespace
