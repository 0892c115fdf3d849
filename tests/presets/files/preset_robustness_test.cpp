// Damaged and hostile preset files and lists: each is refused without reading or writing past what
// it holds, changes nothing in the program, and writes nothing anywhere.
#include "tests/presets/files/files_fixture.h"
#include "tests/support/jpeg_files.h"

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

std::uint32_t Crc32(const unsigned char* p, std::size_t n) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) {
            crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
    }
    return ~crc;
}

// The start of a PNG file of width x height pixels: signature, header and an empty first data chunk.
// Its header reads like any other; decoding it would take width x height x 4 bytes before failing.
Bytes PngHead(std::uint32_t width, std::uint32_t height) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&png](const char* type, const Bytes& data) {
        const std::uint32_t n = static_cast<std::uint32_t>(data.size());
        png.insert(png.end(), {static_cast<unsigned char>(n >> 24), static_cast<unsigned char>(n >> 16),
                               static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n)});
        const std::size_t at = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data.begin(), data.end());
        const std::uint32_t crc = Crc32(png.data() + at, png.size() - at);
        png.insert(png.end(), {static_cast<unsigned char>(crc >> 24), static_cast<unsigned char>(crc >> 16),
                               static_cast<unsigned char>(crc >> 8), static_cast<unsigned char>(crc)});
    };
    chunk("IHDR",
          {static_cast<unsigned char>(width >> 24), static_cast<unsigned char>(width >> 16),
           static_cast<unsigned char>(width >> 8), static_cast<unsigned char>(width),
           static_cast<unsigned char>(height >> 24), static_cast<unsigned char>(height >> 16),
           static_cast<unsigned char>(height >> 8), static_cast<unsigned char>(height), 8, 2, 0, 0, 0});
    chunk("IDAT", {});
    return png;
}

// The entry with its presetFileName and its background box replaced.
Bytes WithBackgrounds(const Bytes& entry, const std::string& presetName,
                      const std::vector<std::string>& names) {
    PresetEntryParts parts;
    EXPECT_TRUE(ParsePresetEntry(entry.data(), entry.size(), parts));
    SetRecordText(parts.record->presetFileName, presetName);
    parts.record->nBgBoxCnt = static_cast<std::int32_t>(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        SetRecordText(parts.record->aStrBgBox[i], names[i]);
    }
    Bytes changed = entry;
    std::memcpy(changed.data() + kRecordAt, parts.record.get(), sizeof(PresetFileRecord));
    return changed;
}

Bytes ListHeader(std::uint32_t count) {
    Bytes header(132, 0);
    Put32(header, 0, 0x03FA15E5);
    Put32(header, 120, count);
    return header;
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

// A picture a preset names that is neither packed nor taken from disk fails the preset's import, and
// the reason the import gives for it says what is at its path.
TEST_F(Robustness, APictureNotTakenFromDiskFailsItsImportAndSaysWhy) {
    const fs::path webp = dir / "sky.webp"; // a picture of a format the player does not read
    // Its header alone: the format is known by it.
    const std::string riff("RIFF\x0c\0\0\0WEBPVP8L\0\0\0\0", 20);
    WriteFile(webp, Bytes(riff.begin(), riff.end()));
    const fs::path folder = dir / "folder.bmp";
    fs::create_directories(folder);
    struct Case {
        const char* what;
        std::string name;
        const char* why;
    };
    const Case cases[] = {
        {"nothing there", (dir / "absent.bmp").string(), "not packed, and not on disk"},
        {"a WebP picture", webp.string(),
         "not packed, and on disk but no picture the player reads (BMP, PNG, JPEG, GIF, Targa), or a damaged "
         "one"},
        {"a folder", folder.string(), "not packed, and on disk but not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes record = WithBackgrounds(entry, "p", {c.name});
        const fs::path path = dir / "unread.KLV";
        ASSERT_TRUE(WritePackage(path, {{"PresetData", record},
                                        {"_STAR.BMP", Entry(good, "_STAR.BMP")},
                                        {"_SKY.BMP", Entry(good, "_SKY.BMP")}}));
        EXPECT_EQ(file.ImportPresetFile(path.string()), 0);
        EXPECT_EQ(host.items.size(), items);
        CInFiArchive package;
        ASSERT_TRUE(package.Open(path.c_str()));
        PresetEntryParts parts;
        ASSERT_TRUE(ParsePresetEntry(record.data(), record.size(), parts));
        CImportImages images(&library);
        ASSERT_TRUE(images.AddPreset(package, nullptr, *parts.record));
        std::string why;
        EXPECT_FALSE(images.Place("p", c.name, &why));
        EXPECT_EQ(why, c.why);
    }
}

TEST_F(Robustness, ImportsOverTheirImageBudgetAreRefusedWhole) {
    // 64 million pixels each, the most the image reader takes of one picture.
    const Bytes huge = PngHead(16384, 4096);
    // A picture file of 30 MB (sparse, just under what is read of one file), named by five spellings
    // of its path, in a folder of its own beside the test's.
    const fs::path pictures = dir.string() + "-pictures";
    fs::create_directories(pictures);
    const fs::path big = pictures / "big.bmp";
    {
        std::unique_ptr<ImageBytes> bmp = Bmp(1, 1, 0);
        WriteFile(big, Bytes(bmp->data.get(), bmp->data.get() + bmp->size));
        fs::resize_file(big, 30u << 20);
    }
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::vector<std::pair<std::string, Bytes>> packed;
    };
    const Case cases[] = {
        {"three pictures of 16384 x 4096",
         {"A.PNG", "B.PNG", "C.PNG"},
         {{"A.PNG", huge}, {"B.PNG", huge}, {"C.PNG", huge}}},
        // Small, but split into thousands of scans: decoding it would pass over it once per scan.
        {"a progressive JPEG of thousands of scans",
         {"A.JPG"},
         {{"A.JPG", jpegtest::WithTinyScans(jpegtest::EncodeJpeg(64, 64, true), 3000)}}},
        // Within the pixel budget and the decoder's scan limit, but its decode would pass over 16
        // million pixels a hundred times.
        {"a 4096 x 4096 picture of 100 scans",
         {"A.JPG"},
         {{"A.JPG", jpegtest::WithFrameSize(jpegtest::WithTinyScans(jpegtest::EncodeJpeg(64, 64, true), 90),
                                            4096, 4096)}}},
        {"one file of 30 MB by five names",
         {big.string(), (pictures / "." / "big.bmp").string(),
          (pictures / ".." / pictures.filename() / "big.bmp").string(), pictures.string() + "//big.bmp",
          (pictures / "." / "." / "big.bmp").string()},
         {}},
    };
    for (const Case& c : cases) {
        // Without its budget the import would take the preset: every name it holds can be found.
        std::vector<std::pair<std::string, Bytes>> entries = c.packed;
        entries.emplace_back("_STAR.BMP", Entry(good, "_STAR.BMP"));
        entries.emplace_back("_SKY.BMP", Entry(good, "_SKY.BMP"));
        entries.emplace_back("PresetData", WithBackgrounds(entry, "p", c.names));
        const fs::path path = dir / "heavy.KLV";
        ASSERT_TRUE(WritePackage(path, entries)) << c.what;
        EXPECT_EQ(file.ImportPresetFile(path.string()), 0) << c.what;
        ExpectNothingChanged(c.what);
        EXPECT_EQ(library.FindEntry(path.string(), path.string()), nullptr) << c.what;

        // The same preset as the second of a list: refused before the song is asked for.
        entries.back() = {"PresetData1", entries.back().second};
        entries.emplace_back("PresetData0", entry);
        entries.emplace_back("PresetListData", ListHeader(2));
        const fs::path list = dir / "heavy.PSL";
        ASSERT_TRUE(WritePackage(list, entries)) << c.what;
        host.chosenMusic = (dir / "song.wav").string();
        EXPECT_EQ(file.ImportPresetList(list.c_str()), 0) << c.what;
        EXPECT_EQ(host.musicDialogs, 0) << c.what;
        EXPECT_EQ(OpenedPresetLists.HasList(list.string()), 0) << c.what;
        ExpectNothingChanged(c.what);
    }
    fs::remove_all(pictures);
}

TEST_F(Robustness, EachImportIsMeasuredAgainstItsOwnBudgetAlone) {
    // Each package holds a 2048 x 2048 picture of 100 scans, far inside its own budget: what the
    // imports before it took does not count against it.
    const Bytes manyScans = jpegtest::WithTinyScans(jpegtest::EncodeJpeg(2048, 2048, true), 90);
    for (const std::string name : {"first", "second", "third"}) {
        const fs::path path = dir / (name + ".KLV");
        ASSERT_TRUE(WritePackage(path, {{"A.JPG", manyScans},
                                        {"_STAR.BMP", Entry(good, "_STAR.BMP")},
                                        {"_SKY.BMP", Entry(good, "_SKY.BMP")},
                                        {"PresetData", WithBackgrounds(entry, name, {"A.JPG"})}}));
        EXPECT_EQ(file.ImportPresetFile(path.string()), 1) << name;
        const PresetImageEntry* picture = library.FindEntry(path.string(), "A.JPG");
        ASSERT_NE(picture, nullptr) << name;
        EXPECT_NE(library.GetGroupPreview(path.string(), "A.JPG"), nullptr) << name;
    }
    EXPECT_EQ(host.items.size(), items + 3);
}

TEST_F(Robustness, APictureNamedByManyPresetsOfAListIsHeldOnce) {
    // Twenty presets of one list name the same packed picture, as lists the player writes do when
    // their presets share a background.
    std::vector<std::pair<std::string, Bytes>> entries = {{"PresetListData", ListHeader(20)},
                                                          {"_STAR.BMP", Entry(good, "_STAR.BMP")},
                                                          {"_SKY.BMP", Entry(good, "_SKY.BMP")}};
    for (int i = 0; i < 20; ++i) {
        entries.emplace_back("PresetData" + std::to_string(i),
                             WithBackgrounds(entry, "p" + std::to_string(i), {"_SKY.BMP"}));
    }
    const fs::path list = dir / "shared.PSL";
    ASSERT_TRUE(WritePackage(list, entries));
    host.chosenMusic = (dir / "song.wav").string();
    ASSERT_EQ(file.ImportPresetList(list.c_str()), 1);
    ASSERT_EQ(host.items.size(), items + 20);
    const PresetImageEntry* first = library.FindEntry("shared_p0", "_SKY.BMP");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->bytes, nullptr);
    for (int i = 1; i < 20; ++i) {
        EXPECT_EQ(library.FindEntry("shared_p" + std::to_string(i), "_SKY.BMP"), first) << i;
    }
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
