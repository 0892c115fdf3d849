// The help pages' words promise only what the player does.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// The footer of the last page, as the skin generator draws it.
std::string LastFooter() {
    std::ifstream in(KALEVO_HELP_TEXT);
    std::string line, footer;
    while (std::getline(in, line)) {
        if (line.rfind("footer ", 0) == 0) {
            footer = line.substr(7);
        }
    }
    return footer;
}

// At a first start the pages stand in for the start page, and a click on the last one cannot close
// them there: only the first song (or a live input) does. The last page must say so.
TEST(HelpText, TheLastPageSaysWhatClosesTheHelpAtAFirstStart) {
    const std::string footer = LastFooter();
    ASSERT_FALSE(footer.empty());
    EXPECT_NE(footer.find("play a song"), std::string::npos) << footer;
}

} // namespace
