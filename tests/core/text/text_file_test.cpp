#include "core/text/text_file.h"
#include "tests/core/text/temp_folder.h"

#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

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
    const std::string l1021(1021, 'x');
    const std::string l1022(1022, 'y');
    const std::vector<SplitCase> cases = {
        {"a\nb", 1, {"a\r\n", "b\r\n"}},
        {"a\r\nb\r\n", 1, {"a\r\n", "b\r\n"}},
        {"a\n\n", 1, {"a\r\n", "\r\n"}},
        {"", 1, {"\r\n"}},
        {"a\r\r\n", 1, {"a\r\r\n"}},
        {"lone\rcr\n", 1, {"lone\rcr\r\n"}},
        {l1021 + "\n", 1, {l1021 + "\r\n"}},
        {l1021 + "\r\n", 1, {l1021 + "\r\n"}},
        {l1021, 1, {l1021 + "\r\n"}},
        // An over-long line fails the split; the lines before it stay.
        {"first\n" + l1022 + "\nafter\n", 0, {"first\r\n"}},
        {"first\n" + l1022, 0, {"first\r\n"}},
        {std::string(1023, 'z'), 0, {}},
    };
    for (const SplitCase& c : cases) {
        CTextFile file;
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
    TempFolder folder;
    const std::string path = folder.File("lines.txt");
    CTextFile out;
    out.AddLine("x");
    out.AddLine("with\nbreak");
    ASSERT_EQ(out.Write(path.c_str()), 1);
    EXPECT_EQ(TempFolder::ReadBytes(path), "x\r\nwith\r\nbreak\r\n");

    // A line that came from a read already ends with CR LF, so writing it back doubles the break.
    CTextFile in;
    TempFolder::WriteBytes(path, "dos\r\nunix\nlast");
    ASSERT_EQ(in.Read(path.c_str()), 1);
    EXPECT_EQ(LinesOf(in), (std::vector<std::string>{"dos\r\n", "unix\r\n", "last\r\n"}));
    ASSERT_EQ(in.Write(path.c_str()), 1);
    EXPECT_EQ(TempFolder::ReadBytes(path), "dos\r\r\n\r\nunix\r\r\n\r\nlast\r\r\n\r\n");
    ASSERT_EQ(in.Read(path.c_str()), 1);
    EXPECT_EQ(LinesOf(in),
              (std::vector<std::string>{"dos\r\n", "\r\n", "unix\r\n", "\r\n", "last\r\n", "\r\n"}));
}

TEST(TextFile, ReadsAFileEndingWithABreakWithoutAnExtraLine) {
    TempFolder folder;
    const std::string path = folder.File("two.txt");
    TempFolder::WriteBytes(path, "one\r\ntwo\r\n");
    CTextFile file;
    ASSERT_EQ(file.Read(path.c_str()), 1);
    EXPECT_EQ(file.GetLineCount(), 2);
}

TEST(TextFile, ReadsReadOnlyFilesAndReportsMissingOnes) {
    TempFolder folder;
    const std::string path = folder.File("locked.txt");
    TempFolder::WriteBytes(path, "kept\n");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    CTextFile file;
    EXPECT_EQ(file.Read(path.c_str()), 1);
    EXPECT_EQ(file.GetLine(0), "kept\r\n");

    EXPECT_EQ(file.Read(folder.File("missing.txt").c_str()), 0);
    EXPECT_EQ(file.Write(folder.File("no/such/folder.txt").c_str()), 0);
}

TEST(TextFile, ReadAcceptsBackslashPaths) {
    TempFolder folder;
    const std::string path = folder.File("sub");
    std::filesystem::create_directory(path);
    TempFolder::WriteBytes(path + "/file.txt", "a\n");
    std::string windowsStyle = path + "\\file.txt";
    CTextFile file;
    EXPECT_EQ(file.Read(windowsStyle.c_str()), 1);
}

} // namespace
