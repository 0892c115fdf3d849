// What the package tool prints of a package from someone else: every entry name as text, never as
// bytes that act on the terminal.
#include "core/infi/infi_writer.h"
#include "tests/support/temp_folder.h"
#include "tools/klvpack/pack_commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class KlvpackList : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(folder.Path().empty()); }

    // The package of one entry of that name, listed.
    std::string List(const std::string& name) {
        const std::string package = folder.File("p.pkg");
        CInFiWriter writer(1);
        EXPECT_EQ(writer.AddEntry(0, nullptr, name.c_str(), "", 0, 0, 0, 0, nullptr, 1, "x"), 1);
        EXPECT_EQ(writer.Write(package.c_str()), 1);
        char* text = nullptr;
        std::size_t size = 0;
        std::FILE* out = open_memstream(&text, &size);
        EXPECT_EQ(ListPackage(package.c_str(), out), 0);
        std::fclose(out);
        std::string listed(text, size);
        std::free(text);
        return listed;
    }

    testsupport::TempFolder folder;
};

TEST_F(KlvpackList, NamesArePrintedWithEveryUnprintableByteEscaped) {
    struct Case {
        const char* what;
        std::string name;
        std::string shown;
    } cases[] = {
        {"a plain name", "Shape/A-FireWorks02.bmp", "Shape/A-FireWorks02.bmp"},
        {"a terminal title and a colour", "\x1b]0;owned\x07\x1b[31mred", "\\x1B]0;owned\\x07\\x1B[31mred"},
        {"a line of its own", "a\r\n         0          1  fake", "a\\x0D\\x0A         0          1  fake"},
        {"a backslash, so escapes stay unambiguous", "C:\\x41", "C:\\\\x41"},
        {"an 8-bit control sequence and a code-page name",
         "\x9b"
         "2J\xc0\xbd",
         "\\x9B2J\\xC0\\xBD"},
        {"delete", "a\x7f", "a\\x7F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string listed = List(c.name);
        const std::size_t offset = 12 + c.name.size() + 2 + 42; // two NULs (no source name), fixed bytes
        char expected[64];
        std::snprintf(expected, sizeof expected, "%10zu %10u  ", offset, 1u);
        EXPECT_EQ(listed, expected + c.shown + "\n");
    }
}

} // namespace
