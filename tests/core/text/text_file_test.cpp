/*
 * Tests the line-based text file: splitting text into lines, reading and writing on disk, and the
 * limits on line length and file size. Parsed or read lines carry their CR LF, while lines given
 * to AddLine are stored as they are and get their break when written. The disk tests also check
 * that a refused or failed write leaves the old file whole, and that reading refuses anything but
 * a regular file.
 */
#include "core/text/text_file.h"
#include "core/text/text_mode.h"
#include "tests/support/fifo.h"
#include "tests/support/temp_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The lines are returned as stored, so those from Parse or Read include their CR LF.
std::vector<std::string> LinesOf(const CTextFile& file) {
    std::vector<std::string> lines;
    for (int i = 0; i < file.GetLineCount(); ++i) {
        lines.push_back(file.GetLine(i));
    }
    return lines;
}

struct SplitCase {
    std::string text;
    int result;
    std::vector<std::string> lines;
};

TEST(TextFile, SplitsEveryLineToOneCrLf) {
    // The longest line that fits, CR LF included, and one more character.
    const std::string longest(CTextFile::kMaxLineLength - 2, 'x');
    const std::string tooLong(CTextFile::kMaxLineLength - 1, 'y');
    // A path as long as the system allows (4096 bytes with its end) reads as one line.
    const std::string path = "/" + std::string(4094, 'p');
    // One CR before the LF belongs to the line end and further ones stay in the text, as "a\r\r\n"
    // shows. Empty text still gives one empty line, but a final break does not start another line.
    const std::vector<SplitCase> cases = {
        {"a\nb", 1, {"a\r\n", "b\r\n"}},
        {"a\r\nb\r\n", 1, {"a\r\n", "b\r\n"}},
        {"a\n\n", 1, {"a\r\n", "\r\n"}},
        {"", 1, {"\r\n"}},
        {"a\r\r\n", 1, {"a\r\r\n"}},
        {"lone\rcr\n", 1, {"lone\rcr\r\n"}},
        {path + "\r\nnext\r\n", 1, {path + "\r\n", "next\r\n"}},
        {longest + "\n", 1, {longest + "\r\n"}},
        {longest + "\r\n", 1, {longest + "\r\n"}},
        {longest, 1, {longest + "\r\n"}},
        // An over-long line fails the split; the lines before it stay.
        {"first\n" + tooLong + "\nafter\n", 0, {"first\r\n"}},
        {"first\n" + tooLong, 0, {"first\r\n"}},
        {std::string(CTextFile::kMaxLineLength, 'z'), 0, {}},
    };
    for (const SplitCase& c : cases) {
        CTextFile file;
        // The old line must be gone even when the split fails, so the last case expects no lines.
        file.AddLine("stale");
        EXPECT_EQ(file.Parse(c.text.data(), static_cast<unsigned>(c.text.size())), c.result) << c.text.size();
        EXPECT_EQ(LinesOf(file), c.lines) << c.text.size();
    }
}

TEST(TextFile, LinesOutsideTheRangeAreEmpty) {
    CTextFile file;
    file.AddLine("only");
    EXPECT_EQ(file.GetLine(-1), "");
    EXPECT_EQ(file.GetLine(1), "");
    EXPECT_EQ(file.GetLine(0), "only");
    file.Clear();
    EXPECT_EQ(file.GetLineCount(), 0);
}

TEST(TextFile, WritesCrLfAndReadsBothLineEnds) {
    testsupport::TempFolder folder;
    const std::string path = folder.File("lines.txt");
    CTextFile out;
    out.AddLine("x");
    out.AddLine("with\nbreak");
    ASSERT_EQ(out.Write(path.c_str()), 1);
    // A line break inside a line is also written as CR LF, so two added lines become three on
    // disk.
    EXPECT_EQ(testsupport::TempFolder::ReadBytes(path), "x\r\nwith\r\nbreak\r\n");

    // A line that came from a read already ends with CR LF, so writing it back doubles the break.
    CTextFile in;
    testsupport::TempFolder::WriteBytes(path, "dos\r\nunix\nlast");
    ASSERT_EQ(in.Read(path.c_str()), 1);
    EXPECT_EQ(LinesOf(in), (std::vector<std::string>{"dos\r\n", "unix\r\n", "last\r\n"}));
    ASSERT_EQ(in.Write(path.c_str()), 1);
    // The stored "dos\r\n" gets a break of its own, and then each LF is written as CR LF, which
    // gives "dos\r\r\n\r\n".
    EXPECT_EQ(testsupport::TempFolder::ReadBytes(path), "dos\r\r\n\r\nunix\r\r\n\r\nlast\r\r\n\r\n");
    ASSERT_EQ(in.Read(path.c_str()), 1);
    // Read turns CR LF into LF before it splits, so "dos\r\r\n" comes back as "dos\r\n". Parse on
    // the same bytes would keep the extra CR.
    EXPECT_EQ(LinesOf(in),
              (std::vector<std::string>{"dos\r\n", "\r\n", "unix\r\n", "\r\n", "last\r\n", "\r\n"}));
}

TEST(TextFile, ReadsAFileEndingWithABreakWithoutAnExtraLine) {
    testsupport::TempFolder folder;
    const std::string path = folder.File("two.txt");
    testsupport::TempFolder::WriteBytes(path, "one\r\ntwo\r\n");
    CTextFile file;
    ASSERT_EQ(file.Read(path.c_str()), 1);
    EXPECT_EQ(file.GetLineCount(), 2);
}

TEST(TextFile, ReadsReadOnlyFilesAndReportsMissingOnes) {
    testsupport::TempFolder folder;
    const std::string path = folder.File("locked.txt");
    testsupport::TempFolder::WriteBytes(path, "kept\n");
    // Without write permission on the file, Read succeeds for an ordinary user only if it opens
    // the file for reading alone.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    CTextFile file;
    EXPECT_EQ(file.Read(path.c_str()), 1);
    EXPECT_EQ(file.GetLine(0), "kept\r\n");

    EXPECT_EQ(file.Read(folder.File("missing.txt").c_str()), 0);
    EXPECT_EQ(file.Write(folder.File("no/such/folder.txt").c_str()), 0);
}

TEST(TextFile, ReadsOnlyRegularFilesAndReplacesWhatItWrites) {
    testsupport::TempFolder folder;
    testsupport::Fifo fifo(folder.File("list.m3u"));
    ASSERT_TRUE(fifo.Made());
    // Reading /dev/zero would never reach an end. The link itself is harmless, so the check has to
    // look at what it points to.
    std::filesystem::create_symlink("/dev/zero", folder.File("zero.m3u"));
    CTextFile file;
    // This line survives both failed reads and is what the later Write puts on disk.
    file.AddLine("stale");
    EXPECT_EQ(file.Read(fifo.Path().c_str()), 0);
    EXPECT_EQ(file.Read(folder.File("zero.m3u").c_str()), 0);
    EXPECT_FALSE(fifo.Rescued());

    // Writing replaces the name, so a FIFO there never holds the writer; the old file stays whole
    // when the new one cannot be made.
    EXPECT_EQ(file.Write(fifo.Path().c_str()), 1);
    EXPECT_EQ(testsupport::TempFolder::ReadBytes(fifo.Path()), "stale\r\n");
    std::filesystem::create_directory(folder.File("settings"));
    const std::string kept = folder.File("settings/option.dat");
    testsupport::TempFolder::WriteBytes(kept, "old\r\n");
    // The file itself stays writable and only its folder is locked, so the write fails because no
    // new file can be made beside it.
    ASSERT_EQ(chmod(folder.File("settings").c_str(), 0555), 0);
    // Root ignores the permission bits, so the write is tried only where the folder really is
    // locked.
    if (access(folder.File("settings").c_str(), W_OK) != 0) {
        EXPECT_EQ(file.Write(kept.c_str()), 0);
    }
    EXPECT_EQ(testsupport::TempFolder::ReadBytes(kept), "old\r\n");
    // Without write permission on the folder, an ordinary user could not delete the file in it
    // afterwards.
    ASSERT_EQ(chmod(folder.File("settings").c_str(), 0755), 0);
}

TEST(TextFile, WritesNothingItsReaderWouldRefuse) {
    testsupport::TempFolder folder;
    const std::string path = folder.File("list.txt");
    // 11 bytes on disk with the CR LF line ends.
    CTextFile out;
    out.AddLine("four");
    out.AddLine("two");
    // "four" and "two" take 6 + 5 bytes, so a cap of 11 just fits and 10 is one too few: the cap
    // itself is allowed.
    for (const std::uint64_t cap : {10u, 11u}) {
        testsupport::TempFolder::WriteBytes(path, "old\r\n");
        out.SetSizeCap(cap);
        // Clearing errno first keeps a value from an earlier call from passing as the expected
        // EFBIG.
        errno = 0;
        const int written = out.Write(path.c_str());
        EXPECT_EQ(written, cap == 11 ? 1 : 0) << cap;
        EXPECT_EQ(testsupport::TempFolder::ReadBytes(path), cap == 11 ? "four\r\ntwo\r\n" : "old\r\n") << cap;
        if (written == 0) {
            EXPECT_EQ(errno, EFBIG);
        }
    }
    // Nothing of the refused write is left beside the file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
    CTextFile in;
    in.SetSizeCap(10);
    // The cap applies to the 11 bytes on disk; with LF line ends the text would be 9 bytes and
    // would fit.
    EXPECT_EQ(in.Read(path.c_str()), 0);
    in.SetSizeCap(11);
    EXPECT_EQ(in.Read(path.c_str()), 1);
    EXPECT_EQ(LinesOf(in), (std::vector<std::string>{"four\r\n", "two\r\n"}));
}

TEST(TextFile, TheWriterKeepsToTheReadersRealLimit) {
    testsupport::TempFolder folder;
    const std::string path = folder.File("big.txt");
    testsupport::TempFolder::WriteBytes(path, "old\r\n");
    // Half the limit in memory, one byte past it on disk: every LF is written as CR LF.
    std::string text(textmode::kTextFileCap / 2 + 1, '\n');
    text.front() = 'x';
    ASSERT_EQ(textmode::DiskSize(text), textmode::kTextFileCap + 1);
    errno = 0;
    EXPECT_FALSE(textmode::WriteFile(path.c_str(), text));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(testsupport::TempFolder::ReadBytes(path), "old\r\n");
}

TEST(TextFile, ReadAcceptsBackslashPaths) {
    testsupport::TempFolder folder;
    const std::string path = folder.File("sub");
    std::filesystem::create_directory(path);
    testsupport::TempFolder::WriteBytes(path + "/file.txt", "a\n");
    // The last separator is a backslash, which is an ordinary file name character on this
    // platform, so Read has to convert it to find the file.
    std::string windowsStyle = path + "\\file.txt";
    CTextFile file;
    EXPECT_EQ(file.Read(windowsStyle.c_str()), 1);
}

} // namespace
