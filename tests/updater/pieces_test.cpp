// The updater's checks of what the server and the archive hand it: version texts, sizes, progress,
// settings values, entry and patch names, the folder clearing, archive extraction and signatures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <numeric>

#include "tests/updater/test_signer.h"
#include "tests/updater/updater_temp_folder.h"
#include "tests/updater/zip_maker.h"
#include "updater/folder_clear.h"
#include "updater/ini_value.h"
#include "updater/patch_name.h"
#include "updater/signature.h"
#include "updater/update_server.h"
#include "updater/update_statement.h"
#include "updater/version_text.h"
#include "updater/zip_extract.h"

using namespace updater;
using namespace updatertest;

namespace {

TEST(VersionText, ComparesSameLengthVersionsByteByByte) {
    struct Case {
        const char* installed;
        const char* offered;
        int expected;
    };
    const Case cases[] = {
        {"1.0.0.0", "1.0.0.1", -1},
        {"1.0.0.0", "1.0.0.0", 0},
        {"1.0.0.1", "1.0.0.0", 1},
        {"1.0.1.9", "1.0.2.0", -1},    // byte order, not numbers
        {"1.0.0.0", "1.0.0.10", 0},    // lengths differ: invalid
        {"1.0.0.0", "1.0.0.0\r\n", 0}, // a line end makes it longer
        {"1.0.0", "1.0.1", 0},         // too short for three dots
        {"1.00.0.0", "1.00.0.1", 0},   // the first fields are one character each
        {"1.0.0.0", "1.0.0/x", 0},
        {"1.0.0.0", "1.0.0.%", 0}, // hostile texts never compare newer
        {"1.0.0.0", "1.0.0 1", 0},
        // Only numbers: letters sorted after every digit and froze an installation on "z.z.z.z".
        {"1.0.0.a", "1.0.0.b", 0},
        {"2.2.0.1", "z.z.z.z", 0},
        {"1.0.0.0", "1.0.0.", 0},
        {"1.0.0.0", "1.0.0.1.", 0},
        {"1.0.0.10", "1.0.0.1.2", 0},
        {"1.0.0.9", "1.0.1.0", -1},
        {"1.0.0.09", "1.0.0.10", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareVersions(c.installed, c.offered), c.expected) << c.installed << " / " << c.offered;
    }
    // The prefix has 6 characters, so 93 zeros make 99, the longest text accepted; the next check
    // adds one more and is refused.
    const std::string longest = "1.0.0." + std::string(93, '0');
    EXPECT_TRUE(IsVersionText(longest));
    EXPECT_FALSE(IsVersionText(longest + "0"));
    // The explicit length keeps the NUL inside the string; without it the text would end at the
    // last dot and test something else.
    EXPECT_FALSE(IsVersionText(std::string("1.0.0.\0", 7)));
    EXPECT_FALSE(IsVersionText("1.0.0./../../x"));
}

// The cap is inclusive: with 4096 passed in, "4096" is read and "4097" is not. The text must be
// digits from end to end, with no sign or blank, and 18446744073709551616 is one more than 64 bits
// can hold, so overflow has to be noticed and not wrapped.
TEST(VersionText, SizeIsADecimalFromOneToTheCap) {
    struct Case {
        const char* text;
        std::optional<std::uint64_t> expected;
    };
    const Case cases[] = {
        {"1000", 1000},
        {"1", 1},
        {"0", std::nullopt},
        {"-1", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"12 ", std::nullopt},
        {"+5", std::nullopt},
        {"4096", 4096},
        {"4097", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"18446744073709551616", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseUpdateSize(c.text, 4096), c.expected) << c.text;
    }
}

// A size of 1000 makes four blocks, three of 256 bytes and a last one of 232, and each is worth 25
// percent. The percentages must not depend on how the bytes are cut up: one piece of 1000 reports
// the same four steps as four separate pieces.
TEST(VersionText, ProgressCountsBlocksOf256Bytes) {
    struct Case {
        std::uint64_t size;
        std::vector<std::uint64_t> pieces;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {1000, {256, 256, 256, 232}, {25, 50, 75, 100}},
        {1000, {1000}, {25, 50, 75, 100}},
        {1000, {100, 100, 100}, {25}}, // short: stays below 100
        {512, {512}, {50, 100}},       // no extra empty read past the end
        {1, {1}, {100}},
    };
    for (const Case& c : cases) {
        BlockProgress progress(c.size);
        std::vector<int> seen;
        for (const std::uint64_t piece : c.pieces) {
            // One call can complete several blocks, so Add hands back a list; a piece that
            // completes none adds nothing to it.
            for (const int p : progress.Add(piece)) {
                seen.push_back(p);
            }
        }
        const std::uint64_t total = std::accumulate(c.pieces.begin(), c.pieces.end(), std::uint64_t{0});
        // Finish is called only when all bytes have come. In the short case 300 of 1000 bytes
        // arrive, one block is complete, and 25 stays the last value. The test compares the joined
        // list, so it does not matter whether Add or Finish reports the final 100.
        if (total == c.size) {
            for (const int p : progress.Finish()) {
                seen.push_back(p);
            }
        }
        EXPECT_EQ(seen, c.expected) << c.size;
    }
}

// The text mixes both line ends and puts blanks around values, all of which must be gone from the
// results. An empty section name stands for the lines before the first header.
TEST(Settings, ValuesAreFoundBySectionAndOverLongOnesAreMissing) {
    const std::string text = "UPDATEURL = up.example:8080\r\nVERSION=1.0.0.0\n[PATCH]\nname= setup.sh \n"
                             "Long=" +
                             std::string(256, 'x') + "\nEdge=" + std::string(255, 'y') + "\n";
    EXPECT_EQ(FindIniValue(text, "", "UPDATEURL"), "up.example:8080");
    EXPECT_EQ(FindIniValue(text, "", "VERSION"), "1.0.0.0");
    // Section and key are matched without regard to case, as "patch" finds [PATCH] and "Name"
    // finds "name".
    EXPECT_EQ(FindIniValue(text, "patch", "Name"), "setup.sh");
    // The key exists only under [PATCH], so a lookup outside any section must not run on into it.
    EXPECT_EQ(FindIniValue(text, "", "Name"), std::nullopt);
    // 256 characters count as missing and are not cut down to fit, while the 255 of the next line
    // come back whole.
    EXPECT_EQ(FindIniValue(text, "PATCH", "Long"), std::nullopt);
    EXPECT_EQ(FindIniValue(text, "PATCH", "Edge"), std::string(255, 'y'));
    EXPECT_EQ(ReadIniValue("/nonexistent/KLVPUpdate.ini", "", "VERSION"), std::nullopt);
}

TEST(Names, HostsEntriesAndPatchNames) {
    // A host may carry a port from 1 to 65535, which is why 0 and 65536 are among the refused ones
    // below, together with schemes, paths and user names.
    for (const char* host : {"up.example", "127.0.0.1:8080", "a-b.c", "x:1"}) {
        EXPECT_TRUE(IsBareHost(host)) << host;
    }
    for (const char* host : {"", "http://up.example", "up.example/x", "up example", ":80", "x:0", "x:65536",
                             "x:", "-x", "user@x", "x:80:80"}) {
        EXPECT_FALSE(IsBareHost(host)) << host;
    }
    // Both slashes separate folders and a trailing one is allowed. Dots matter only when they make
    // up a whole component, so "x..y" and "...z" pass while ".." and "." are refused below.
    for (const char* name : {"setup", "a/b.txt", "a\\b.txt", "dir/", "a/b/c/", "x..y", "...z"}) {
        EXPECT_TRUE(IsSafeEntryName(name)) << name;
    }
    for (const char* name :
         {"", "../x", "a/../../x", "/abs", "\\abs", "C:/x", "c:x", "a//b", "./x", "a/./b", "..", "a/.."}) {
        EXPECT_FALSE(IsSafeEntryName(name)) << name;
    }
    // Built with its length so that the NUL and the "b" after it reach the check; as a plain
    // literal this would be just "a".
    EXPECT_FALSE(IsSafeEntryName(std::string("a\0b", 3)));
    for (const char* name : {"setup.sh", "patch-1_2", "a.b"}) {
        EXPECT_TRUE(IsPlainFileName(name)) << name;
    }
    // Patch names are held to a narrower rule than archive entries: no separators at all, and no
    // blanks or shell characters such as "$" and ";".
    for (const char* name : {"", ".", "..", "../x", "a/b", "a b", "$(x)", "a;b", "/bin/sh", "a\\b"}) {
        EXPECT_FALSE(IsPlainFileName(name)) << name;
    }
}

// Each refusal gives an empty name. The name has to pass the text check, stand in the [PATCH]
// section, and belong to an ordinary file directly in the folder.
TEST(Names, PatchMustBeARegularFileOfTheFolder) {
    TempFolder dir;
    WriteFile(dir / "setup.sh", "#!/bin/sh\n");
    // The link leads to a file that exists, so its refusal shows that links themselves are turned
    // down and not merely dangling ones.
    ASSERT_EQ(symlink("/bin/sh", (dir / "link").c_str()), 0);
    ASSERT_EQ(mkdir((dir / "sub").c_str(), 0700), 0);
    struct Case {
        std::string ini;
        std::string expected;
    };
    const Case cases[] = {
        {"[PATCH]\nName=setup.sh\n", "setup.sh"},
        {"[PATCH]\nName=../setup.sh\n", ""},
        {"[PATCH]\nName=link\n", ""},
        {"[PATCH]\nName=sub\n", ""},
        {"[PATCH]\nName=missing\n", ""},
        {"[OTHER]\nName=setup.sh\n", ""},
        {"Name=setup.sh\n", ""},
    };
    for (const Case& c : cases) {
        WriteFile(dir / "UpdateInfo.ini", c.ini);
        EXPECT_EQ(GetPatchName(dir.Path()), c.expected) << c.ini;
    }
}

// Deletion must remove links as links. One below points at a folder and one at a file, both in a
// second folder whose content has to survive.
TEST(ClearFolder, EmptiesWithoutFollowingLinksAndRefusesUnsafePaths) {
    TempFolder outside;
    WriteFile(outside / "keep.txt", "keep");
    TempFolder dir;
    ASSERT_EQ(mkdir((dir / "sub").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dir / "sub/deeper").c_str(), 0700), 0);
    WriteFile(dir / "a.zip", "zip");
    WriteFile(dir / "sub/deeper/b", "b");
    ASSERT_EQ(symlink(outside.Path().c_str(), (dir / "sub/to-outside").c_str()), 0);
    ASSERT_EQ(symlink((outside / "keep.txt").c_str(), (dir / "file-link").c_str()), 0);

    EXPECT_TRUE(ClearFolder(dir.Path()));
    // Only the content goes; the folder itself stays, ready to be filled again.
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path()));
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    EXPECT_EQ(ReadFile(outside / "keep.txt"), "keep");

    // An empty, relative or root path is refused before anything is deleted, since the result
    // would depend on the working directory or reach the whole system.
    for (const char* path : {"", "relative/Update", "/", "//"}) {
        EXPECT_FALSE(ClearFolder(path)) << path;
    }
    // A folder that is not there counts as a failure, not as one already empty.
    EXPECT_FALSE(ClearFolder(dir / "missing"));
}

struct Extract : ::testing::Test {
    // The unpack folder lies in one of the test's own, where an entry that climbs out would show.
    TempFolder parent;
    // Must be declared after parent, because members are built in order and this one needs the
    // parent's path. It is also destroyed first, while the parent still exists.
    TempFolder dir{parent.Path()};
    std::vector<std::string> paths;
    // The observer adds to paths on each call and nothing clears it, so a test that runs several
    // archives sees their entries one after another.
    bool Run(const std::vector<ZipEntry>& entries, ExtractLimits limits = {}) {
        ExtractObserver observer;
        observer.entry = [this](std::uint64_t, const std::string& path) { paths.push_back(path); };
        return ExtractArchive(MakeZip(entries), dir.Path(), limits, observer);
    }
};

// Folders needed by an entry are created even when the archive does not list them, as for
// "data/deep/x.dat", and a backslash in a name becomes a folder level on disk.
TEST_F(Extract, WritesFilesAndFoldersOfAGoodArchive) {
    ASSERT_TRUE(Run({{.name = "UpdateInfo.ini", .data = "[PATCH]\nName=setup\n"},
                     {.name = "bin/", .unixMode = 040755},
                     {.name = "bin\\player", .data = "new player", .unixMode = 0100755},
                     {.name = "data/deep/x.dat", .data = std::string(70000, 'x')},
                     {.name = "empty", .data = ""},
                     {.name = "permissions-only", .data = "p", .unixMode = 0600}}));
    EXPECT_EQ(ReadFile(dir / "bin/player"), "new player");
    EXPECT_EQ(ReadFile(dir / "data/deep/x.dat").size(), 70000u);
    EXPECT_TRUE(std::filesystem::exists(dir / "empty"));
    // Index 2 is the third entry, so the folder "bin/" was reported too. The observer gets the
    // full path on disk, with the backslash already turned into a slash.
    EXPECT_EQ(paths.at(2), dir / "bin/player");
    struct stat st {};
    ASSERT_EQ(stat((dir / "UpdateInfo.ini").c_str(), &st), 0);
    // The mask 0077 picks the group and other bits, and all six must be off.
    EXPECT_EQ(st.st_mode & 0077, 0u) << "only the user may read the unpacked files";
}

TEST_F(Extract, RefusesUnsafeEntriesAndWritesNothingOutside) {
    TempFolder outside;
    // The link is put in place before unpacking, so "out/x" has a harmless-looking name and can
    // only be refused by looking at the disk.
    ASSERT_EQ(symlink(outside.Path().c_str(), (dir / "out").c_str()), 0);
    struct Case {
        const char* what;
        ZipEntry bad;
    };
    const Case cases[] = {
        {"parent", {.name = "../x", .data = "x"}},
        {"absolute", {.name = "/abs", .data = "x"}},
        {"drive", {.name = "C:/x", .data = "x"}},
        {"symlink", {.name = "link", .data = "/etc/passwd", .unixMode = 0120777}},
        {"device", {.name = "dev", .data = "", .unixMode = 0020666}},
        {"through a link", {.name = "out/x", .data = "x"}},
        {"bad checksum", {.name = "crc", .data = "x", .badCrc = true}},
    };
    for (const Case& c : cases) {
        // A good entry comes first, which shows that one bad entry fails the whole call even after
        // another was accepted.
        EXPECT_FALSE(Run({{.name = "ok", .data = "fine"}, c.bad})) << c.what;
        std::error_code ec;
        // Clears the good file between cases, so that a leftover cannot become the reason for the
        // next refusal. The error code form does not throw when the file was never written.
        std::filesystem::remove(dir / "ok", ec);
    }
    EXPECT_TRUE(std::filesystem::is_empty(outside.Path()));
    // This is where "../x" would have landed, one level above the unpack folder.
    EXPECT_FALSE(std::filesystem::exists(parent / "x"));
    EXPECT_FALSE(std::filesystem::exists(dir / "link"));
    // A name twice: the second is never written over the first.
    EXPECT_FALSE(Run({{.name = "twice", .data = "first"}, {.name = "twice", .data = "second"}}));
    // A failed call does not undo what it has already written, so callers must not take the
    // presence of files as success.
    EXPECT_EQ(ReadFile(dir / "twice"), "first");
}

// Both limits are inclusive: 2000 bytes fail against 1999 in the first check and pass against 2000
// in the last, where one entry also meets a limit of one.
TEST_F(Extract, CapsEntriesAndUnpackedBytes) {
    EXPECT_FALSE(
        Run({{.name = "big", .data = std::string(2000, 'b')}}, {.maxEntries = 10, .maxTotalBytes = 1999}));
    // Each entry alone stays under 1500 bytes; only their sum of 2000 goes over, so the limit has
    // to be kept across entries.
    EXPECT_FALSE(
        Run({{.name = "a", .data = std::string(1000, 'a')}, {.name = "b", .data = std::string(1000, 'b')}},
            {.maxEntries = 10, .maxTotalBytes = 1500}));
    // These entries hold no data, so the count of three against two is what fails, not the byte
    // limit.
    EXPECT_FALSE(Run({{.name = "1"}, {.name = "2"}, {.name = "3"}}, {.maxEntries = 2, .maxTotalBytes = 100}));
    EXPECT_FALSE(ExtractArchive("not a zip at all", dir.Path(), {}, {}));
    EXPECT_TRUE(
        Run({{.name = "fits", .data = std::string(2000, 'f')}}, {.maxEntries = 1, .maxTotalBytes = 2000}));
}

TEST(Signature, OnlyTheRightKeyAndBytesVerify) {
    const std::optional<PublicKey> key = ParsePublicKey(kTestPublicKeyHex);
    ASSERT_TRUE(key);
    const std::string data = MakeZip({{.name = "a", .data = "payload"}});
    const std::string good = Sign(data);
    EXPECT_TRUE(VerifySignature(data, good, *key));
    std::string changed = data;
    // Flips a single bit in the middle and keeps the length, so only the signature check can
    // notice it.
    changed[changed.size() / 2] ^= 1;
    EXPECT_FALSE(VerifySignature(changed, good, *key));
    // This signature is well formed and covers the right data; the key is the only thing wrong
    // with it.
    EXPECT_FALSE(VerifySignature(
        data, Sign(data, "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"), *key));
    // A signature is exactly 64 bytes, and both 63 and 65 are refused, so extra bytes are not
    // ignored.
    EXPECT_FALSE(VerifySignature(data, good.substr(0, 63), *key));
    EXPECT_FALSE(VerifySignature(data, good + "x", *key));
    EXPECT_FALSE(VerifySignature(data, std::string(64, '\0'), *key));
    EXPECT_FALSE(ParsePublicKey(""));
    // Dropping two hex digits leaves the key one byte short, while the next check keeps the length
    // and puts in a letter that is not a hex digit.
    EXPECT_FALSE(ParsePublicKey(std::string(kTestPublicKeyHex).substr(2)));
    EXPECT_FALSE(ParsePublicKey(std::string(kTestPublicKeyHex).replace(0, 1, "g")));
}

} // namespace

namespace {

// What the signing tool writes is what the updater reads back; any change, any other key, any second
// spelling of a field is refused before a field is believed.
TEST(Statement, OnlyTheToolsSignedStatementIsBelieved) {
    const TestSigner signer;
    const std::optional<PublicKey> key = ParsePublicKey(signer.PublicKeyHex());
    ASSERT_TRUE(key);
    const std::string archive = "archive bytes";
    const std::string text = signer.Statement("2.2.0.1", archive);
    const std::optional<UpdateStatement> read = VerifyStatement(text, *key);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->program, "Kalevo");
    EXPECT_EQ(read->version, "2.2.0.1");
    EXPECT_EQ(read->size, archive.size());
    EXPECT_EQ(read->sha256, HashOf(archive));
    // Writing the parsed fields out again gives the signed text byte for byte, so each statement
    // has one spelling and the checks below can build on this body.
    EXPECT_EQ(text.substr(0, text.find("signature=")), StatementBody(*read));

    const std::string body = StatementBody(*read);
    // Signs the altered body again with the right key. Such a text has a valid signature, so its
    // refusal must come from the check of the fields or the layout. The replaced part must occur
    // in the body, otherwise replace throws.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string changed = body;
        changed.replace(changed.find(from), from.size(), to);
        return signer.SignedText(changed);
    };
    // The early entries damage the signature or the bytes it covers; those made with replaced or
    // SignedText are signed correctly and break one rule of the format each.
    const std::pair<const char*, std::string> refused[] = {
        {"another key", TestSigner().Statement("2.2.0.1", archive)},
        {"a changed byte", text.substr(0, 40) + (text[40] == 'a' ? "b" : "a") + text.substr(41)},
        {"no signature", body},
        {"a short signature", text.substr(0, text.size() - 3) + "\n"},
        {"upper-case signature",
         [&] {
             std::string t = text;
             // The 10 is the length of "signature=", so only the value after it is changed. Digits
             // stay as they are and the letters still spell the same number, yet only the
             // lower-case form may pass.
             for (std::size_t i = t.find("signature=") + 10; i < t.size(); ++i) {
                 t[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[i])));
             }
             return t;
         }()},
        {"text after the signature", text + "x\n"},
        {"letters in the version", replaced("2.2.0.1", "z.z.z.z")},
        {"a version with a fifth field", replaced("2.2.0.1", "2.2.0.1.5")},
        {"size zero", replaced("size=" + std::to_string(archive.size()), "size=0")},
        {"size with a plus", replaced("size=", "size=+")},
        {"a line end of CR LF", replaced("\nversion", "\r\nversion")},
        {"an extra line", replaced("\nsize", "\nnote=x\nsize")},
        {"another header", replaced("statement 1", "statement 2")},
        {"too long", signer.SignedText(body + std::string(kMaxStatementBytes, 'x') + "\n")},
    };
    for (const auto& [what, candidate] : refused) {
        EXPECT_FALSE(VerifyStatement(candidate, *key)) << what;
    }
}

} // namespace
