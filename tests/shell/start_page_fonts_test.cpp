// The fonts a start page may make: what it asks for within the bounds, and what it gets past them.
#include <gtest/gtest.h>

#include <string>

#include "shell/start_page_fonts.h"

namespace {

TEST(StartPageFontsTest, SizesAreClampedToTheViewAndFamiliesAndFontsBounded) {
    StartPageFonts fonts("DejaVu Sans", 300);
    // Within the bounds, as asked.
    for (const StartPageFont& asked :
         {StartPageFont{"DejaVu Sans", 14, 400, false}, StartPageFont{"serif", 28, 700, false},
          StartPageFont{"serif", 14, 400, true}, StartPageFont{"f0", 300, 400, false}}) {
        EXPECT_EQ(fonts.Choose(asked), asked) << asked.family << " " << asked.size;
    }
    EXPECT_EQ(fonts.Choose({"serif", 2048, 400, false}).size, 300);
    EXPECT_EQ(fonts.Choose({"serif", -5, 400, false}).size, 1);
    // Sixteen names besides the default one; the seventeenth is the default.
    for (int i = 1; i < 15; ++i) {
        const std::string name = "f" + std::to_string(i);
        EXPECT_EQ(fonts.Choose({name, 20, 400, false}).family, name);
    }
    EXPECT_EQ(fonts.Used().families, kMaxStartPageFontFamilies);
    EXPECT_EQ(fonts.Choose({"one more", 20, 400, false}).family, "DejaVu Sans");
    EXPECT_EQ(fonts.Choose({"f3", 21, 400, false}).family, "f3") << "a name in use stays";
    // Past the fonts' bound, the nearest made: the same family, weight and style, the closest size.
    for (int size = 30; fonts.Used().fonts < kMaxStartPageFonts; ++size) {
        fonts.Choose({"serif", size, 400, false});
    }
    const StartPageFont folded = fonts.Choose({"serif", 250, 700, false});
    EXPECT_EQ(folded.family, "serif");
    EXPECT_EQ(folded.weight, 700);
    EXPECT_EQ(folded.size, 28);
    EXPECT_EQ(fonts.Choose({"f3", 299, 400, false}), (StartPageFont{"f3", 21, 400, false}));
    EXPECT_EQ(fonts.Used().fonts, kMaxStartPageFonts);
    EXPECT_EQ(fonts.Used().largest, 300);
    // A new page starts over, with its own view's height.
    fonts.NewPage(100);
    EXPECT_EQ(fonts.Choose({"one more", 250, 400, false}), (StartPageFont{"one more", 100, 400, false}));
    EXPECT_EQ(fonts.Used().fonts, 1u);
    EXPECT_EQ(fonts.Used().changed, 1);
}

} // namespace
