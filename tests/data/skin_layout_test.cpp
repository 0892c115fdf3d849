// The player bar's looks as its layout builders put them together: the strips add up to every
// layout's size, the song display's text boxes fall on the display glass in every scale, and the
// children stay inside the bar, off the render view and clear of each other in every scale. Buttons'
// windows are the size of their frames.
#include "tests/data/skin_package.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace skintest;

// The exact colour every pixel behind a display text must have; no tolerance is applied, so a
// shaded or retouched glass fails.
constexpr Pixel kGlass{192, 222, 219};

// Reads the same built packages through two lookups: Image gives a piece's place on its sheet,
// Window the place of a control on the bar or panel. The tests compare the one with the other, or
// add up piece sizes to a layout's size.
class SkinLayout : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(Skin().error, "") << "the built packages are needed"; }

    // A missing key is recorded as a failure but does not stop the test; the caller goes on with
    // the rectangle as constructed, so size failures that follow a missing key are usually its
    // echo.
    Rect Image(const char* section, const std::string& key) {
        Rect r;
        EXPECT_TRUE(RectOf(skin.images, section, key, r)) << section << "/" << key;
        return r;
    }
    Rect Window(const char* section, const std::string& key) {
        Rect r;
        EXPECT_TRUE(RectOf(skin.layout, section, key, r)) << section << "/" << key;
        return r;
    }
    // Takes the left piece's height for the whole row. That holds because StripsAddUpToEveryLayout
    // checks the middle and right pieces of every row against it.
    int H(int n) { return Image("NewPlayer", "bg_" + std::to_string(n) + "Left").Height(); }

    SkinPackage& skin = const_cast<SkinPackage&>(Skin());
};

TEST_F(SkinLayout, StripsAddUpToEveryLayout) {
    // Rows 3 and 8 are one pixel high, and the sums below never add their heights: the view's 300
    // or 170 rows and the display's 23 or 18 stand in their place. Row 5 is counted as its single
    // row.
    for (int n : {3, 5, 8}) {
        for (const char* part : {"Left", "Middle", "Right"}) {
            EXPECT_EQ(Image("NewPlayer", "bg_" + std::to_string(n) + part).Height(), 1)
                << "band strip bg_" << n << part;
        }
    }
    // A middle piece one column wide can fill whatever width lies between the left and right ends,
    // so one set of strips serves bars of different widths.
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(Image("NewPlayer", "bg_" + std::to_string(n) + "Middle").Width(), 1)
            << "middle of bg_" << n;
        for (const char* part : {"Middle", "Right"}) {
            EXPECT_EQ(Image("NewPlayer", "bg_" + std::to_string(n) + part).Height(), H(n))
                << "row bg_" << n << part;
        }
    }
    // The render view and the display strips sit 7 pixels in.
    EXPECT_EQ(Image("NewPlayer", "bg_3Left").Width(), 7);
    EXPECT_EQ(Image("NewPlayer", "bg_3Right").Width(), 7);
    EXPECT_EQ(Image("NewPlayer", "bg_8Left").Width(), 7);
    // The two top rows must end exactly where the render view begins, at row 18.
    EXPECT_EQ(H(1) + H(2), 18);

    // A width that is used as a number of rows: in the two list layouts the band after row 9 is as
    // high as bg_10Left is wide, plus 16 or 17. Widening that piece therefore makes those layouts
    // taller.
    const int w10 = Image("NewPlayer", "bg_10Left").Width();
    const int upper = H(1) + H(2);
    const int below = H(4) + H(5) + H(6) + H(7);
    // The fixed parts are 18 + 300 + 23 + 18 = 359, which leaves 22 rows for below, H(9) and H(10)
    // together. The mini sum differs only in the view, 170 instead of 300, and so comes out 130
    // lower at 251.
    EXPECT_EQ(upper + 300 + below + 23 + H(9) + 18 + H(10), 381) << "standard";
    EXPECT_EQ(upper + 170 + below + 23 + H(9) + 18 + H(10), 251) << "mini";
    EXPECT_EQ(H(1) + H(6) + H(7) + 23 + H(9) + 18 + H(10), 76) << "simple";
    EXPECT_EQ(upper + 170 + below + 23 + H(9) + (w10 + 16) + H(6), 251) << "mini with play list";
    // The collapsed and simple layouts ask for 34 and 35 rows from the same strips, and the two list
    // layouts for bands one row apart: the collapsed and the standard list layout each draw one row
    // more than their height. The collapsed one loses bg_10's last row, which is key colour in every
    // layout; the standard list one loses its closing bg_6 row, the body colour of the band above.
    EXPECT_EQ(H(1) + H(6) + H(7) + 18 + H(9) + 18 + H(10), 71) << "collapsed";
    EXPECT_EQ(upper + 300 + below + 23 + H(9) + (w10 + 17) + H(6), 382) << "standard with play list";
    const Bitmap& sheet = skin.bitmaps.at("KLV-player.bmp");
    for (const char* part : {"Left", "Middle", "Right"}) {
        const Rect r = Image("NewPlayer", std::string("bg_10") + part);
        // Walks the last row of each bg_10 piece, bottom - 1 because bottom is exclusive. If any
        // of it were painted, the collapsed bar would lose something visible.
        for (int x = r.left; x < r.right; ++x) {
            EXPECT_EQ(sheet.At(x, r.bottom - 1), kKey) << "bg_10" << part << " last row at " << x;
        }
    }
}

// Where the display band starts in each layout, and the text boxes the song display fills there.
struct DisplayCase {
    const char* scale;
    // Counted in rows of the bar, like the text boxes; only piece is in the coordinates of the
    // strip bitmap.
    int bandTop;
    int bandHeight;
    Rect piece; // on KLV-std.bmp
    std::vector<Rect> texts;
};

// Maps every pixel of every text box from the bar back to the display strip it is drawn from and
// compares the colour there. Moving a box, changing a row's height or repainting the strip can
// each break it.
TEST_F(SkinLayout, SongDisplayTextsFallOnTheGlass) {
    const int upper = H(1) + H(2);
    const int below = H(4) + H(5) + H(6) + H(7);
    // The widths follow from the bars: 414 less 7 on either side is 400, and 240 less 14 is 226.
    // The standard and collapsed scales share the first strip, the mini and simple scales the
    // second.
    const Rect std24{0, 0, 400, 24};
    const Rect mini{0, 24, 226, 49};
    // The boxes are the standard ones shifted as ChildrenFitEveryScale shifts them: 336 - 305 is
    // 31 for collapsed, 336 - 130 is 206 for mini, and 206 - 175 is 31 for simple. The two narrow
    // scales have no preset name, so they list two boxes instead of three.
    const std::vector<DisplayCase> cases = {
        {"standard",
         upper + 300 + below,
         23,
         std24,
         {{26, 336, 159, 347}, {175, 336, 354, 347}, {356, 336, 406, 347}}},
        {"collapsed",
         H(1) + H(6) + H(7),
         18,
         std24,
         {{26, 31, 159, 42}, {175, 31, 354, 42}, {356, 31, 406, 42}}},
        {"mini", upper + 170 + below, 23, mini, {{9, 206, 178, 217}, {181, 206, 231, 217}}},
        {"simple", H(1) + H(6) + H(7), 23, mini, {{9, 31, 178, 42}, {181, 31, 231, 42}}},
    };
    const Bitmap& strip = skin.bitmaps.at("KLV-std.bmp");
    for (const DisplayCase& c : cases) {
        for (const Rect& t : c.texts) {
            // The box must lie within the band before its pixels are looked up, since rows outside
            // it would map to rows outside the strip's share. The checks are fatal: a misplaced
            // box could otherwise report each of its pixels, 133 x 11 = 1463 for the first one.
            ASSERT_GE(t.top, c.bandTop) << c.scale;
            ASSERT_LE(t.bottom, c.bandTop + c.bandHeight) << c.scale;
            for (int y = t.top; y < t.bottom; ++y) {
                for (int x = t.left; x < t.right; ++x) {
                    // The strip starts 7 pixels into the bar, hence the - 7. In the mini scale the
                    // last column of the time box, x 230, becomes 223 and stays below 226; a row k
                    // below bandTop is read from strip row 24 + k.
                    const int px = c.piece.left + x - 7;
                    const int py = c.piece.top + y - c.bandTop;
                    ASSERT_LT(px, c.piece.right) << c.scale;
                    ASSERT_EQ(strip.At(px, py), kGlass) << c.scale << " text box at " << x << "," << y;
                }
            }
        }
    }
}

struct Child {
    std::string name;
    Rect r;
};

// The left and right edges move separately, so a child can change width as it moves: the song box
// from 175..354 moved by -166 and -176 becomes 9..178, 169 wide instead of 179. The height never
// changes.
Rect Moved(Rect r, int dl, int dr, int dy) {
    return Rect{r.left + dl, r.top + dy, r.right + dr, r.bottom + dy};
}

// Checks each child against the bar's edges, the render view and the children after it in the
// list. An empty view at the origin turns the view check off, as no child inside the bar has a
// left edge below 0; scales without a view pass that.
void ExpectLaidOut(const char* scale, const std::vector<Child>& children, int width, int height, Rect view) {
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Rect& a = children[i].r;
        EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= width && a.bottom <= height)
            << scale << ": " << children[i].name << " leaves the " << width << " x " << height << " bar";
        const bool onView =
            a.left < view.right && view.left < a.right && a.top < view.bottom && view.top < a.bottom;
        EXPECT_FALSE(onView) << scale << ": " << children[i].name << " covers the render view";
        // Only later children are compared, which covers each pair once.
        for (std::size_t j = i + 1; j < children.size(); ++j) {
            const Rect& b = children[j].r;
            const bool overlap = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
            EXPECT_FALSE(overlap) << scale << ": " << children[i].name << " overlaps " << children[j].name;
        }
    }
}

TEST_F(SkinLayout, ChildrenFitEveryScale) {
    // Holds the standard positions by name. The other scales are computed from these by fixed
    // shifts, so a changed window rectangle is tested in every scale that shows the control.
    std::map<std::string, Rect> s;
    for (const char* key : {"Max_Btn", "Title_Btn", "Help_Btn", "Min_Btn", "Exit_Btn", "Line_Btn", "Mic_Btn",
                            "Open_Btn", "Repeat_Btn", "Prev_Btn", "PlayPause_Btn", "Next_Btn", "Capture_Btn",
                            "Mode_Btn", "Seperate_Btn", "Vol_Slider", "Pos_Slider"}) {
        s[key] = Window("NewPlayer", key);
    }
    // The song display's three text boxes are not windows in the layout text, so they are given as
    // numbers, the same as in the standard case of SongDisplayTextsFallOnTheGlass.
    s["PresetName"] = {26, 336, 159, 347};
    s["Song"] = {175, 336, 354, 347};
    s["Time"] = {356, 336, 406, 347};
    // Takes part in the mini and simple lists only. Its place is the same in both, since it sits
    // in the title band, which does not move.
    const Rect bar{115, 7, 124, 12};

    std::vector<Child> standard;
    for (const auto& [name, r] : s) {
        standard.push_back({name, r});
    }
    ExpectLaidOut("standard", standard, 414, 381, {7, 18, 407, 318});

    // Towards the mini scale (dy -130); the Help, Line, Mic, Capture and Separator buttons are hidden.
    std::map<std::string, Rect> m;
    m["Title_Btn"] = s["Title_Btn"];
    // These keep their order and spacing at the right end of the title band; the bar itself
    // narrows by 174, from 414 to 240.
    for (const char* key : {"Max_Btn", "Exit_Btn", "Min_Btn"}) {
        m[key] = Moved(s[key], -176, -176, 0);
    }
    // Everything below the view rises by 130, the height the view loses when it goes from 300 to
    // 170. The sideways shift differs by group, so controls that were far apart close up without
    // touching.
    for (const char* key : {"Open_Btn", "Repeat_Btn"}) {
        m[key] = Moved(s[key], -60, -60, -130);
    }
    for (const char* key : {"Prev_Btn", "PlayPause_Btn", "Next_Btn"}) {
        m[key] = Moved(s[key], -88, -88, -130);
    }
    m["Mode_Btn"] = Moved(s["Mode_Btn"], -172, -172, -130);
    m["Song"] = Moved(s["Song"], -166, -176, -130);
    m["Time"] = Moved(s["Time"], -175, -175, -130);
    // The two sliders are narrowed as well as moved: the position slider loses 172 - 66 = 106
    // pixels of width, the volume slider 45 at its right end.
    m["Pos_Slider"] = Moved(s["Pos_Slider"], -66, -172, -130);
    m["Vol_Slider"] = Moved(s["Vol_Slider"], 0, -45, -130);
    m["Bar"] = bar;
    std::vector<Child> mini;
    for (const auto& [name, r] : m) {
        mini.push_back({name, r});
    }
    // The view is now 226 x 170, from 7 to 233 and 18 to 188, which leaves the same 7 pixels on
    // either side as in the standard bar.
    ExpectLaidOut("mini", mini, 240, 251, {7, 18, 233, 188});
    EXPECT_GE(m["Vol_Slider"].Width(), 39) << "the mini volume picture is 39 wide";

    // From the mini scale to the simple scale (dy -175): the Max and Mode buttons are hidden.
    std::vector<Child> simple = {{"Title_Btn", m["Title_Btn"]},
                                 {"Exit_Btn", m["Exit_Btn"]},
                                 {"Min_Btn", Moved(m["Min_Btn"], 16, 16, 0)},
                                 {"Bar", bar}};
    // These positions start from the mini ones, already shifted once. The further 175 rows are the
    // difference between the two bar heights, 251 - 76.
    for (const char* key : {"Open_Btn", "Repeat_Btn", "Prev_Btn", "PlayPause_Btn", "Next_Btn", "Song", "Time",
                            "Pos_Slider", "Vol_Slider"}) {
        simple.push_back({key, Moved(m[key], 0, 0, -175)});
    }
    ExpectLaidOut("simple", simple, 240, 76, {0, 0, 0, 0});
    // Index 2 is the Min button, by its place in the list above, so new entries belong after it.
    // The check holds as long as the Max button lies 16 pixels to the right of the Min button in
    // the layout text, since both were moved by the same 176.
    EXPECT_EQ(simple[2].r.left, m["Max_Btn"].left) << "the Min button takes the Max button's place";

    // The collapsed bar (414 x 70): the lower children move up by 305, the Help button is hidden and
    // the Line, Mic and Capture buttons stay in the title band.
    std::vector<Child> collapsed;
    // Taken from the standard positions unchanged, so these must already fit in the title band,
    // clear of the lower children that move up beneath them.
    for (const char* key :
         {"Title_Btn", "Min_Btn", "Max_Btn", "Exit_Btn", "Line_Btn", "Mic_Btn", "Capture_Btn"}) {
        collapsed.push_back({key, s[key]});
    }
    for (const char* key : {"Open_Btn", "Repeat_Btn", "Prev_Btn", "PlayPause_Btn", "Next_Btn", "Mode_Btn",
                            "Seperate_Btn", "Pos_Slider", "Vol_Slider", "PresetName", "Song", "Time"}) {
        collapsed.push_back({key, Moved(s[key], 0, 0, -305)});
    }
    // The height is 70, not the 71 rows the strips add up to, so no child may reach into the row
    // the bar loses. The empty view stands for a scale that shows none.
    ExpectLaidOut("collapsed", collapsed, 414, 70, {0, 0, 0, 0});
}

// Pairs one window of the layout text with all the frames drawn in it. The two sections are kept
// apart because the frames are often filed under another section than the window.
struct Framed {
    const char* layoutSection;
    std::string window;
    const char* imageSection;
    std::vector<std::string> frames;
};

// Appends each ending to a single stem, in order; as in the tables of keys, the underscore has to
// come from one of the two.
std::vector<std::string> With(const std::string& stem, const std::vector<std::string>& endings) {
    std::vector<std::string> keys;
    for (const auto& e : endings) {
        keys.push_back(stem + e);
    }
    return keys;
}

// Every frame a button can show must have the width and height of its window. The list is filled
// in three ways: by hand where names or frame sets are irregular, then by loops for the families
// that share a naming pattern.
TEST_F(SkinLayout, ButtonWindowsAreTheSizeOfTheirFrames) {
    const std::vector<std::string> pair = {"_Inact", "_Act"};
    const std::vector<std::string> list = {"_Inact1", "_Inact2", "_Act1", "_Act2", "_Dis"};
    // Window and frame names do not always match: PresetMode_Btn is measured against the
    // PlayListMode frames and PlayListMode_Btn against PresetMode, Library's Open_Btn uses the
    // Open2 frames, and MainTone_Btn and SizeFreeze_Btn share the ONOFF ones.
    std::vector<Framed> buttons = {
        {"NewPlayer", "Line_Btn", "NewPlayer", With("Line", pair)},
        {"NewPlayer", "Mic_Btn", "NewPlayer", With("Mic", pair)},
        {"NewPlayer", "PlayPause_Btn", "NewPlayer", With("PlayPause", pair)},
        {"NewPlayer",
         "Repeat_Btn",
         "NewPlayer",
         {"Shuffle_Inact", "Repeat_Inact", "Repeat2_Inact", "Repeat3_Inact", "Shuffle_Act", "Repeat_Act",
          "Repeat2_Act", "Repeat3_Act"}},
        {"NewPlayer", "Seperate_Btn", "NewPlayer", {"Seperate_Inact"}},
        {"NewSet", "PresetMode_Btn", "NewPlayer", With("PlayListMode", pair)},
        {"NewSet", "PlayListMode_Btn", "NewPlayer", With("PresetMode", pair)},
        {"NewSet", "PresetPrev_Btn", "NewPlayer", With("PresetPrev", pair)},
        {"NewSet", "PresetTop_Btn", "NewPlayer", With("PresetTop", pair)},
        {"NewSet", "PresetNext_Btn", "NewPlayer", With("PresetNext", pair)},
        {"NewSet", "PlayListSave_Btn", "NewPlayer", With("PlayListSave", pair)},
        {"NewSet", "PlayListOpen_Btn", "NewPlayer", With("PlayListOpen", pair)},
        {"NewSet", "PlayListDel_Btn", "NewPlayer", With("PlayListDel", pair)},
        {"Library", "Prev20_Btn", "Set", With("Prev20", list)},
        {"Library", "Top20_Btn", "Set", With("Top20", list)},
        {"Library", "Next20_Btn", "Set", With("Next20", list)},
        {"Library", "Open_Btn", "Set", With("Open2", list)},
        {"Prefer", "ByTime_Btn", "Prefer", With("ByTime", {"_Inact1", "_Act1", "_Inact2", "_Act2"})},
        {"Prefer", "ByMute_Btn", "Prefer", With("ByMute", {"_Inact1", "_Act1", "_Inact2", "_Act2"})},
        {"Control", "RotateScreen_Btn", "Control",
         With("RotateScreenText_",
              {"Inact", "Inact2", "Inact3", "Inact4", "Act", "Act2", "Act3", "Act4", "Dis"})},
        {"AddOn", "MainTone_Btn", "AddOn", With("ONOFF", {"_Inact", "_Act", "_Inact2", "_Act2"})},
        {"AddOn", "SizeFreeze_Btn", "AddOn", With("ONOFF", {"_Inact", "_Act", "_Inact2", "_Act2"})},
    };
    for (const char* key :
         {"Max", "Title", "Help", "Min", "Exit", "Open", "Prev", "Next", "Capture", "Mode"}) {
        buttons.push_back({"NewPlayer", std::string(key) + "_Btn", "NewPlayer", With(key, pair)});
    }
    for (const char* key : {"Shape", "ImageBG", "ColorBG", "Preset", "AddPreset", "Open", "Del"}) {
        buttons.push_back({"Set", std::string(key) + "_Btn", "Set", With(key, list)});
    }
    // The Library panel has its own windows for these buttons but takes the frames of the Set
    // section, so resizing a frame there means changing the window in both sections.
    for (const char* key : {"Shape", "ImageBG", "ColorBG", "Del"}) {
        buttons.push_back({"Library", std::string(key) + "_Btn", "Set", With(key, list)});
    }
    // The first variant of these frames has no number, while the family in the next loop counts
    // from 1; the two cannot be merged into one loop with one set of endings.
    for (const char* key : {"Preview", "VOut", "Both"}) {
        buttons.push_back({"Prefer", std::string(key) + "_Btn", "Prefer",
                           With(key, {"_Inact", "_Act", "_Inact2", "_Act2", "_Dis"})});
    }
    for (const char* key : {"Sequence", "Random", "BySong"}) {
        buttons.push_back({"Prefer", std::string(key) + "_Btn", "Prefer",
                           With(key, {"_Inact1", "_Act1", "_Inact2", "_Act2", "_Dis"})});
    }
    // The frame keys have "Text_" between the name and the look: the window FlowLeft_Btn goes with
    // FlowLeftText_Inact and its siblings.
    for (const char* key : {"MixColor", "InvertColor", "OpacColor", "FullScreen", "ZoomIn", "ZoomOut",
                            "FlowLeft", "FlowRight", "FlowTop", "FlowBottom"}) {
        buttons.push_back({"Control", std::string(key) + "_Btn", "Control",
                           With(std::string(key) + "Text_", {"Inact", "Inact2", "Act", "Act2", "Dis"})});
    }
    // Here the frame stems are in capitals and the window names are not, so each pair is spelled
    // out.
    const std::pair<const char*, const char*> addon[] = {
        {"Sound", "SOUND"},   {"Random", "RANDOM"},   {"Grid", "GRID"}, {"Wave17", "WAVE17"},
        {"WaveXP", "WAVEXP"}, {"SameFrq", "SAMEFRQ"}, {"Fill", "FILL"}, {"Smooth", "SMOOTH"}};
    for (const auto& [window, stem] : addon) {
        buttons.push_back({"AddOn", std::string(window) + "_Btn", "AddOn",
                           With(stem, {"_Inact", "_Act", "_Inact2", "_Act2"})});
    }
    for (const Framed& b : buttons) {
        const Rect w = Window(b.layoutSection, b.window);
        for (const std::string& frame : b.frames) {
            const Rect f = Image(b.imageSection, frame);
            EXPECT_EQ(f.Width(), w.Width()) << b.layoutSection << "/" << b.window << " frame " << frame;
            EXPECT_EQ(f.Height(), w.Height()) << b.layoutSection << "/" << b.window << " frame " << frame;
        }
    }
}

} // namespace

namespace {

// Tests against a parent whose origin is 0,0, so the rectangle must be in that parent's own
// coordinates. Ending exactly at the width or height still counts as inside.
bool Inside(const Rect& inner, int width, int height) {
    return inner.left >= 0 && inner.top >= 0 && inner.right <= width && inner.bottom <= height;
}

// The panels' children: each group's members inside the group's region (their rectangles are in the
// region's coordinates), every region and direct child inside the panel's background.
TEST_F(SkinLayout, PanelChildrenStayInsideTheirPanels) {
    struct Group {
        // The name is given without "_Rgn", which is added at the lookup.
        const char* region; // "" for children of the panel itself
        std::vector<std::string> members;
    };
    struct PanelCase {
        const char* section;
        const char* background;
        std::vector<Group> groups;
    };
    // The twelve slider groups each hold a picture and a slider and are generated; the three
    // groups with buttons follow by hand because their members differ.
    std::vector<Group> control;
    for (const char* g : {"ShapeSize", "ShapeNumber", "Width", "HMove", "FOStartRate", "AniShapeSpeed",
                          "AniResponseSens", "SizeContrast", "Height", "VMove", "FOTime", "ZoomFlowSpeed"}) {
        control.push_back({g, {std::string(g) + "_Pic", std::string(g) + "_Slider"}});
    }
    control.push_back({"Color", {"Color_Pic", "MixColor_Btn", "InvertColor_Btn", "OpacColor_Btn"}});
    control.push_back({"Screen", {"Screen_Pic", "RotateScreen_Btn", "FullScreen_Btn"}});
    control.push_back({"ZoomORFlow",
                       {"ZoomORFlow_Pic", "ZoomIn_Btn", "ZoomOut_Btn", "FlowLeft_Btn", "FlowRight_Btn",
                        "FlowTop_Btn", "FlowBottom_Btn"}});
    const std::vector<PanelCase> panels = {
        {"Control", "controlWindow.bmp", control},
        {"Prefer",
         "preferWindow.bmp",
         {{"FFT", {"FFT_Pic", "FFT_Slider"}},
          {"QUE", {"QUE_Pic", "Preview_Btn", "VOut_Btn", "Both_Btn"}},
          {"Screen", {"Screen_Pic", "Resolution_ComboBtn", "FPS_ComboBtn"}},
          {"Transition", {"Transition_Pic", "Transition_Slider"}},
          {"ByTime", {"ByTime_Btn", "ByTime_Slider"}},
          {"ByMute", {"ByMute_Btn", "ByMute_Slider"}},
          {"", {"Sequence_Btn", "Random_Btn", "BySong_Btn"}}}},
        {"AddOn",
         "addonWindow.bmp",
         {{"MAINAXIS", {"MAINAXIS_Pic", "MAINAXIS_Slider"}},
          {"TOTALSHAPE", {"TOTALSHAPE_Pic", "TOTALSHAPE_Slider"}},
          {"AXISINTERNAL", {"AXISINTERNAL_Pic", "AXISINTERNAL_Slider"}},
          {"",
           {"Sound_Btn", "Random_Btn", "Grid_Btn", "Wave17_Btn", "WaveXP_Btn", "MainTone_Btn", "SameFrq_Btn",
            "SizeFreeze_Btn", "Fill_Btn", "Smooth_Btn", "AddColor1_Slider", "AddColor2_Slider"}}}},
        {"Library",
         "libraryWindow.bmp",
         {{"",
           {"Shape_Btn", "ImageBG_Btn", "ColorBG_Btn", "Prev20_Btn", "Top20_Btn", "Next20_Btn", "Open_Btn",
            "Del_Btn"}}}},
    };
    for (const PanelCase& panel : panels) {
        const Bitmap& bg = skin.bitmaps.at(panel.background);
        for (const Group& g : panel.groups) {
            // Starts as the whole background, so a group with an empty name has its members
            // checked against the panel itself, and the loop below serves both kinds.
            Rect region{0, 0, bg.width, bg.height};
            if (*g.region != '\0') {
                region = Window(panel.section, std::string(g.region) + "_Rgn");
                EXPECT_TRUE(Inside(region, bg.width, bg.height))
                    << panel.section << "/" << g.region << "_Rgn";
            }
            for (const std::string& member : g.members) {
                // Only the region's size is passed, not its place. A member at left 10 in a region
                // at left 200 is tested as 10, not 210.
                EXPECT_TRUE(Inside(Window(panel.section, member), region.Width(), region.Height()))
                    << panel.section << "/" << member;
            }
        }
    }
    // The list's rectangle is filed under Set, although it has to fit the library panel's
    // background, so the panel table above cannot hold it.
    const Bitmap& library = skin.bitmaps.at("libraryWindow.bmp");
    EXPECT_TRUE(Inside(Window("Set", "Library_List"), library.width, library.height));

    // The preset panel (414 x 268; 240 x 170 in the mini scale, where the page and play-list buttons
    // move 90 left and 98 up and the mode buttons 98 up).
    for (const char* key : {"Preset_List", "Open_Btn", "Del_Btn"}) {
        EXPECT_TRUE(Inside(Window("Set", key), 414, 268)) << key;
    }
    for (const char* key : {"PresetPrev_Btn", "PresetTop_Btn", "PresetNext_Btn", "PlayListOpen_Btn",
                            "PlayListSave_Btn", "PlayListDel_Btn", "PresetMode_Btn", "PlayListMode_Btn"}) {
        const Rect r = Window("NewSet", key);
        EXPECT_TRUE(Inside(r, 414, 268)) << key;
        // Searches the key itself, which matches just PresetMode_Btn and PlayListMode_Btn in this
        // list. Another key containing "Mode" would be treated as one that does not move sideways.
        const bool modeButton = std::string(key).find("Mode") != std::string::npos;
        // The shift of 98 is the height the panel loses, 268 - 170, so each button keeps its
        // distance from the lower edge. Left and right move alike, which keeps the width.
        const Rect mini = Moved(r, modeButton ? 0 : -90, modeButton ? 0 : -90, -98);
        EXPECT_TRUE(Inside(mini, 240, 170)) << key << " in the mini scale";
    }
}

} // namespace
