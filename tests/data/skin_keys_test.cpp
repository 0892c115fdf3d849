// Every key the panels read from the layout texts exists and holds a rectangle; every piece lies
// inside its sheet and is not empty; every bitmap the player loads is in "image.dat" at its size.
#include "tests/data/skin_package.h"

#include "core/image/yimage.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace skintest;

// Joins every stem with every ending, stem by stem: {"FFTText", "QUEText"} with {"_Inact", "_Act"}
// gives FFTText_Inact, FFTText_Act, QUEText_Inact, QUEText_Act. Nothing is put between the two
// parts, so one of them has to bring the underscore.
std::vector<std::string> Expand(const std::vector<std::string>& stems,
                                const std::vector<std::string>& endings) {
    std::vector<std::string> keys;
    for (const auto& stem : stems) {
        for (const auto& ending : endings) {
            keys.push_back(stem + ending);
        }
    }
    return keys;
}

const std::vector<std::string> kNine = {"11", "12", "13", "21", "22", "23", "31", "32", "33"};
// These endings have no leading underscore, so the stems used with them end in one, as in
// "Preview_". The first frame of each look is unnumbered here, while kListFrames starts at 1 and
// brings its own underscore; mixing the two up gives keys that do not exist.
const std::vector<std::string> kFiveFrames = {"Inact", "Inact2", "Act", "Act2", "Dis"};
const std::vector<std::string> kListFrames = {"_Inact1", "_Inact2", "_Act1", "_Act2", "_Dis"};
// Both tables are built from these stems: the layout table makes a region, a slider and a picture
// key of each, the image table an inactive and an active text piece. A group added here is
// therefore looked up in both texts.
const std::vector<std::string> kControlSliderGroups = {
    "ShapeSize",       "ShapeNumber",  "Width",  "HMove", "FOStartRate", "AniShapeSpeed",
    "AniResponseSens", "SizeContrast", "Height", "VMove", "FOTime",      "ZoomFlowSpeed"};

// One section of the layout text with the keys that must hold a non-empty window rectangle there.
struct LayoutKeys {
    const char* section;
    std::vector<std::string> keys;
};

// Builds the expected layout keys section by section. The regular ones come from Expand; the AddOn
// and Control rows get their irregular keys afterwards, and are reached by their position in the
// list.
std::vector<LayoutKeys> LayoutTable() {
    std::vector<LayoutKeys> t = {
        {"Main", {"RenderSurface"}},
        {"NewPlayer",
         {"Max_Btn", "Title_Btn", "Help_Btn", "Min_Btn", "Exit_Btn", "Line_Btn", "Mic_Btn", "Open_Btn",
          "Repeat_Btn", "Prev_Btn", "PlayPause_Btn", "Next_Btn", "Capture_Btn", "Mode_Btn", "Seperate_Btn",
          "Vol_Slider", "Pos_Slider"}},
        {"Set",
         {"Shape_Btn", "ImageBG_Btn", "ColorBG_Btn", "Preset_Btn", "AddPreset_Btn", "Open_Btn", "Del_Btn",
          "Preset_List", "Library_List"}},
        {"NewSet",
         {"PresetPrev_Btn", "PresetTop_Btn", "PresetNext_Btn", "PresetMode_Btn", "PlayListMode_Btn",
          "PlayListSave_Btn", "PlayListOpen_Btn", "PlayListDel_Btn"}},
        {"Library",
         {"Shape_Btn", "ImageBG_Btn", "ColorBG_Btn", "Prev20_Btn", "Top20_Btn", "Next20_Btn", "Open_Btn",
          "Del_Btn"}},
        {"Prefer",
         {"FFT_Rgn",      "FFT_Slider", "FFT_Pic",        "QUE_Rgn",           "Preview_Btn",
          "VOut_Btn",     "Both_Btn",   "QUE_Pic",        "Screen_Rgn",        "Resolution_ComboBtn",
          "FPS_ComboBtn", "Screen_Pic", "Transition_Rgn", "Transition_Slider", "Transition_Pic",
          "Sequence_Btn", "Random_Btn", "BySong_Btn",     "ByTime_Rgn",        "ByTime_Slider",
          "ByTime_Btn",   "ByMute_Rgn", "ByMute_Slider",  "ByMute_Btn"}},
        {"AddOn", Expand({"MAINAXIS", "TOTALSHAPE", "AXISINTERNAL"}, {"_Rgn", "_Slider", "_Pic"})},
        {"Control", Expand(kControlSliderGroups, {"_Rgn", "_Slider", "_Pic"})},
    };
    // Index 6 is the AddOn row and 7, used below, the Control row. A section inserted before them
    // shifts both, and the keys would then be looked up in the wrong section.
    for (const char* key :
         {"Sound_Btn", "Random_Btn", "Grid_Btn", "Wave17_Btn", "WaveXP_Btn", "MainTone_Btn", "SameFrq_Btn",
          "SizeFreeze_Btn", "Fill_Btn", "Smooth_Btn", "AddColor1_Slider", "AddColor2_Slider"}) {
        t[6].keys.push_back(key);
    }
    // These three groups hold buttons instead of a slider, so they have a region and a picture but
    // no "_Slider" key.
    for (const auto& key : Expand({"Color", "Screen", "ZoomORFlow"}, {"_Rgn", "_Pic"})) {
        t[7].keys.push_back(key);
    }
    for (const char* key :
         {"MixColor_Btn", "InvertColor_Btn", "OpacColor_Btn", "RotateScreen_Btn", "FullScreen_Btn",
          "ZoomIn_Btn", "ZoomOut_Btn", "FlowLeft_Btn", "FlowRight_Btn", "FlowTop_Btn", "FlowBottom_Btn"}) {
        t[7].keys.push_back(key);
    }
    return t;
}

// One section of the image text, with the bitmap its rectangles are measured on. Several sections
// may name the same sheet.
struct ImageKeys {
    const char* section;
    const char* sheet;
    std::vector<std::string> keys;
};

// Builds the expected piece keys, one list for each section, and ties each list to its sheet at
// the end. Both the bounds test and the overlap test walk this table, so a piece not listed here
// is seen by neither unless they add it themselves.
std::vector<ImageKeys> ImageTable() {
    std::vector<std::string> background;
    // Ten background rows of three parts each give 30 keys, from bg_1Left to bg_10Right.
    for (int n = 1; n <= 10; ++n) {
        for (const char* part : {"Left", "Middle", "Right"}) {
            background.push_back("bg_" + std::to_string(n) + part);
        }
    }
    std::vector<std::string> player =
        Expand({"Max",          "Title",      "Help",         "Min",          "Exit",
                "Line",         "Mic",        "Open",         "Shuffle",      "Repeat",
                "Repeat2",      "Repeat3",    "Prev",         "PlayPause",    "Next",
                "Capture",      "Mode",       "PresetPrev",   "PresetTop",    "PresetNext",
                "PlayListMode", "PresetMode", "PlayListSave", "PlayListOpen", "PlayListDel"},
               {"_Inact", "_Act"});
    player.insert(player.end(), background.begin(), background.end());
    // Added alone because this button has a single look; going through Expand above would also ask
    // for an "_Act" piece.
    player.push_back("Seperate_Inact");

    std::vector<std::string> control = Expand(kControlSliderGroups, {"Text_Inact", "Text_Act"});
    for (const auto& k : Expand({"ColorText_", "ScreenText_", "ZoomORFlowText_"}, {"Inact", "Act"})) {
        control.push_back(k);
    }
    for (const auto& k :
         Expand({"MixColorText_", "InvertColorText_", "OpacColorText_", "FullScreenText_", "ZoomInText_",
                 "ZoomOutText_", "FlowLeftText_", "FlowRightText_", "FlowTopText_", "FlowBottomText_"},
                kFiveFrames)) {
        control.push_back(k);
    }
    // This button has four numbered variants of each look and one disabled frame, nine pieces in
    // all, so kFiveFrames does not fit it.
    for (const auto& k : Expand({"RotateScreenText_"}, {"Inact", "Inact2", "Inact3", "Inact4", "Act", "Act2",
                                                        "Act3", "Act4", "Dis"})) {
        control.push_back(k);
    }

    // The piece names do not always follow the layout names: the stem is AXIS here, while the
    // layout keys of the AddOn section use AXISINTERNAL.
    std::vector<std::string> addon =
        Expand({"FADEIN", "SCALEOUT", "MAINAXIS", "TOTALSHAPE", "AXIS"}, {"_Inact", "_Act"});
    for (const auto& k : Expand({"SOUND_", "RANDOM_", "GRID_", "WAVE17_", "WAVEXP_"}, kFiveFrames)) {
        addon.push_back(k);
    }
    // These have two variants of each look and no disabled frame, unlike the five stems above.
    for (const auto& k :
         Expand({"ONOFF_", "SAMEFRQ_", "FILL_", "SMOOTH_"}, {"Inact", "Act", "Inact2", "Act2"})) {
        addon.push_back(k);
    }

    std::vector<std::string> prefer =
        Expand({"FFTText", "QUEText", "ScreenText", "TransitionText"}, {"_Inact", "_Act"});
    for (const auto& k : Expand({"Preview_", "VOut_", "Both_"}, kFiveFrames)) {
        prefer.push_back(k);
    }
    // Here the first variant carries a 1, so kFiveFrames, which leaves it bare, cannot be used.
    for (const auto& k :
         Expand({"Sequence_", "Random_", "BySong_"}, {"Inact1", "Act1", "Inact2", "Act2", "Dis"})) {
        prefer.push_back(k);
    }
    for (const auto& k : Expand({"ByTime_", "ByMute_"}, {"Inact1", "Act1", "Inact2", "Act2"})) {
        prefer.push_back(k);
    }

    // Only the pieces ending in 13, 23 and 33 are keyed for the combo button; the plain
    // "ComboBtn_Act" and "ComboBtn_Dis" are keys of their own beside them.
    std::vector<std::string> combo = Expand({"ComboBtn_Act_", "ComboBtn_Dis_"}, {"13", "23", "33"});
    combo.push_back("ComboBtn_Dis");
    combo.push_back("ComboBtn_Act");

    std::vector<std::string> slider = Expand({"SliderChannel_Inact_"}, {"11", "12", "13"});
    for (const auto& k : Expand({"SliderThumb_Act_", "SliderThumb_Dis_"}, kNine)) {
        slider.push_back(k);
    }
    std::vector<std::string> playerSlider = Expand({"PlayerSliderChannel_Inact_"}, {"11", "12", "13"});
    for (const auto& k : Expand({"PlayerSliderThumb_Act_"}, kNine)) {
        playerSlider.push_back(k);
    }
    const std::vector<std::string> playList =
        Expand({"PlayList_"}, {"lefttop", "centertop", "righttop", "leftmiddle", "centermiddle",
                               "rightmiddle", "leftbottom", "centerbottom", "rightbottom", "rightbtntop",
                               "rightbtnmiddle", "rightbtnbottom", "rightbtnother"});
    const std::vector<std::string> set = Expand({"Shape", "ImageBG", "ColorBG", "Preset", "AddPreset", "Open",
                                                 "Del", "Prev20", "Top20", "Next20", "Open2"},
                                                kListFrames);
    // Five sections cut their pieces from uicontrol_image.bmp and two from Sndcontrol-image.bmp,
    // so a piece moved for one section can run into a piece of another.
    return {{"NewPlayer", "KLV-player.bmp", player},
            {"Control", "uicontrol_image.bmp", control},
            {"AddOn", "uiaddon_image.bmp", addon},
            {"Prefer", "uicontrol_image.bmp", prefer},
            {"Combo", "uicontrol_image.bmp", combo},
            {"Slider", "uicontrol_image.bmp", slider},
            {"PlayerSlider", "Sndcontrol-image.bmp", playerSlider},
            {"Player", "Sndcontrol-image.bmp", playList},
            {"Set", "uicontrol_image.bmp", set}};
}

class SkinKeys : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so without the built packages
    // each test stops at this message instead of failing key by key.
    void SetUp() override { ASSERT_EQ(Skin().error, "") << "the built packages are needed"; }
    // RectOf takes an ini file that is not const, while Skin() gives a const package; the cast
    // bridges the two. The tests only look things up in it.
    SkinPackage& skin = const_cast<SkinPackage&>(Skin());
};

// Right and bottom are one past the last pixel, so a piece may end exactly at the sheet's width or
// height. The checks do not stop the test, so one run names every piece that is out of place.
void ExpectInside(const Rect& r, const Bitmap& sheet, const std::string& what) {
    EXPECT_FALSE(r.Empty()) << what;
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= sheet.width && r.bottom <= sheet.height)
        << what << " leaves its " << sheet.width << " x " << sheet.height << " sheet";
}

TEST_F(SkinKeys, EveryLayoutKeyIsAWindowRectangle) {
    for (const LayoutKeys& row : LayoutTable()) {
        for (const std::string& key : row.keys) {
            Rect r;
            EXPECT_TRUE(RectOf(skin.layout, row.section, key, r)) << row.section << "/" << key;
            EXPECT_FALSE(r.Empty()) << row.section << "/" << key;
        }
    }
    // The panel's Mode button stays pressable by no one: it has an empty rectangle on purpose.
    Rect mode;
    // The key is left out of the NewSet row of LayoutTable, because the loop above fails any
    // rectangle that is empty.
    EXPECT_TRUE(RectOf(skin.layout, "NewSet", "Mode_Btn", mode));
    EXPECT_TRUE(mode.Empty());
}

TEST_F(SkinKeys, EveryPieceLiesInsideItsSheet) {
    for (const ImageKeys& row : ImageTable()) {
        const auto sheet = skin.bitmaps.find(row.sheet);
        // Stops the test before the iterator is used below; end() must not be dereferenced.
        ASSERT_NE(sheet, skin.bitmaps.end()) << row.sheet;
        for (const std::string& key : row.keys) {
            Rect r;
            EXPECT_TRUE(RectOf(skin.images, row.section, key, r))
                << row.section << "/" << key << " is missing";
            ExpectInside(r, sheet->second, std::string(row.section) + "/" + key);
        }
    }
    const Bitmap& presets = skin.bitmaps.at("uipreset_image.bmp");
    // Preset0 to Preset19 in two looks make 40 thumbnails. Their rectangles come from a separate
    // ini text, which is why they are not in ImageTable.
    for (int i = 0; i < 20; ++i) {
        for (const char* look : {"_Inact", "_Act"}) {
            const std::string key = "Preset" + std::to_string(i) + look;
            Rect r;
            EXPECT_TRUE(RectOf(skin.presetImages, "Info", key, r)) << key;
            ExpectInside(r, presets, key);
            // The thumbnail cell frame on uicontrol_image.bmp has the same size: 512 - 433 is 79
            // and 611 - 553 is 58. Change one and the other has to follow.
            EXPECT_EQ(r.Width(), 79) << key;
            EXPECT_EQ(r.Height(), 58) << key;
        }
    }
}

// Two pieces sharing pixels would each show a part of the other.
TEST_F(SkinKeys, PiecesOfASheetDoNotOverlap) {
    // Grouped by sheet and not by section, since coordinates can be compared only within one
    // bitmap and several sections share one.
    std::map<std::string, std::vector<std::pair<std::string, Rect>>> bySheet;
    for (const ImageKeys& row : ImageTable()) {
        for (const std::string& key : row.keys) {
            Rect r;
            // A key that cannot be read is passed over here; EveryPieceLiesInsideItsSheet already
            // reports it.
            if (RectOf(skin.images, row.section, key, r)) {
                bySheet[row.sheet].push_back({std::string(row.section) + "/" + key, r});
            }
        }
    }
    for (int i = 0; i < 20; ++i) {
        for (const char* look : {"_Inact", "_Act"}) {
            const std::string key = "Preset" + std::to_string(i) + look;
            Rect r;
            if (RectOf(skin.presetImages, "Info", key, r)) {
                bySheet["uipreset_image.bmp"].push_back({key, r});
            }
        }
    }
    // These places have no key in the ini texts, so they are added by hand to keep keyed pieces
    // off them. FixedPlacesFitTheirSheets repeats the same numbers, and both lists must change
    // together.
    bySheet["uicontrol_image.bmp"].push_back({"cell frame", {433, 553, 512, 611}});
    bySheet["KLV-player.bmp"].push_back({"bar face 0", {215, 0, 225, 6}});
    bySheet["KLV-player.bmp"].push_back({"bar face 1", {226, 0, 236, 6}});
    for (const auto& [sheet, pieces] : bySheet) {
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // Starting at i + 1 compares each pair once and never a piece with itself.
            for (std::size_t j = i + 1; j < pieces.size(); ++j) {
                const Rect& a = pieces[i].second;
                const Rect& b = pieces[j].second;
                // Strict comparisons let pieces touch: one ending at right 225 and one starting at
                // left 225 share no pixel, as 225 < 225 is false.
                const bool overlap =
                    a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
                EXPECT_FALSE(overlap) << sheet << ": " << pieces[i].first << " overlaps " << pieces[j].first;
            }
        }
    }
}

// Covers rectangles that are given as numbers instead of keys. Shrinking or rearranging one of
// these sheets breaks them without any change in the ini texts.
TEST_F(SkinKeys, FixedPlacesFitTheirSheets) {
    struct Fixed {
        const char* sheet;
        Rect rect;
    };
    const Fixed fixed[] = {
        {"uicontrol_image.bmp", {433, 553, 512, 611}}, // thumbnail cell frame
        {"KLV-std.bmp", {0, 0, 400, 24}},              // display strips of the 414-wide bars
        {"KLV-std.bmp", {0, 24, 226, 49}},             // display strip of the 240-wide bars
        {"KLV-std.bmp", {4, 5, 5, 7}},                 // the play list's separator
        {"KLV-player.bmp", {215, 0, 225, 6}},          // the bar toggle's two faces
        {"KLV-player.bmp", {226, 0, 236, 6}},
    };
    for (const Fixed& f : fixed) {
        ExpectInside(f.rect, skin.bitmaps.at(f.sheet), f.sheet);
    }
}

TEST_F(SkinKeys, EveryBitmapLoadsAtItsSize) {
    struct Sized {
        const char* name;
        int width, height;
    };
    // The volume bars' sizes are fixed by the bar; the help pages fill the render view.
    const Sized sized[] = {{"volume.bmp", 89, 4},           {"volumemini.bmp", 39, 4},
                           {"Player_info01.bmp", 400, 300}, {"Player_info02.bmp", 400, 300},
                           {"Player_info03.bmp", 400, 300}, {"Player_info04.bmp", 400, 300}};
    // Each name passes two checks: its bytes from the package must load through the player's own
    // YImage, and the test package must hold a decoded bitmap under the same name, which the size
    // checks below read.
    for (const char* name : kSkinBitmaps) {
        const auto file = skin.files.find(name);
        ASSERT_NE(file, skin.files.end()) << name << " is missing from image.dat";
        YImage image;
        EXPECT_TRUE(image.LoadBmpFromMemory(file->second.data(), file->second.size())) << name;
        EXPECT_EQ(skin.bitmaps.count(name), 1u) << name;
    }
    for (const Sized& s : sized) {
        // Fatal, because at() on the next lines throws when the name is absent.
        ASSERT_EQ(skin.bitmaps.count(s.name), 1u) << s.name;
        EXPECT_EQ(skin.bitmaps.at(s.name).width, s.width) << s.name;
        EXPECT_EQ(skin.bitmaps.at(s.name).height, s.height) << s.name;
    }
    Rect view;
    // Ties the view to the 400 x 300 help pages above. It spans 7 to 407 across and 18 to 318
    // down, the same rectangle the standard layout test keeps its children off.
    ASSERT_TRUE(RectOf(skin.layout, "Main", "RenderSurface", view));
    EXPECT_EQ(view.left, 7);
    EXPECT_EQ(view.top, 18);
    EXPECT_EQ(view.Width(), 400);
    EXPECT_EQ(view.Height(), 300);
}

} // namespace
