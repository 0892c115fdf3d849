// The tool tip's wrapping, sizing and frame, and the intro, help and cache window.
#include "core/image/image_helpers.h"
#include "platform/gdi/text_chars.h"
#include "tests/widgets/widget_fixture.h"
#include "widgets/intro_wnd.h"
#include "widgets/tooltip_wnd.h"

using namespace wtest;

namespace {

// Every character counts 10 pixels, whatever it is.
int TenEach(const std::string& s) {
    // Counts characters, not bytes, so a three-byte Hangul character measures 10 and not 30.
    return 10 * static_cast<int>(plat::SplitTextCharacters(s).size());
}

TEST(WrapText, WordsCharactersAndTheLeastOfOneCharacterPerLine) {
    struct Case {
        const char* text;
        int available;
        std::vector<std::string> lines;
    };
    // The last row wraps three-byte characters at 25. Two of them take 20 and a third would make
    // 30, so the line breaks between whole characters; the third with its space takes 20, and "x"
    // would make 30, so it goes to a third line.
    const Case cases[] = {
        {"tiny", 100, {"tiny"}},
        {"ab cd", 45, {"ab ", "cd"}},           // "ab " fits (30 < 45), "ab cd" doesn't
        {"abcdefgh", 35, {"abc", "def", "gh"}}, // a word wider than the box, between characters
        {"abc", 0, {"a", "b", "c"}},            // nothing fits: one character per line, and it ends
        {"\xea\xb0\x80\xeb\x82\x98\xeb\x8b\xa4 x", 25, {"\xea\xb0\x80\xeb\x82\x98", "\xeb\x8b\xa4 ", "x"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WrapText(c.text, c.available, &TenEach), c.lines) << c.text;
    }
}

// A tool tip created on the fixture's panel, with a known background colour so that a pixel inside
// the frame can be told from the black frame itself.
struct ToolTip : WidgetTest {
    YUIToolTipWnd tip;
    void SetUp() override {
        // Must run first: it installs the shell and creates the panel, whose handle the tip's
        // Create takes.
        WidgetTest::SetUp();
        ASSERT_TRUE(tip.Create(panel.m_hWnd));
        tip.backgroundColour = RGB(255, 255, 200);
    }
    SIZE WindowSize() {
        RECT rc;
        GetWindowRect(tip.m_hWnd, &rc);
        return SIZE{rc.right - rc.left, rc.bottom - rc.top};
    }
};

TEST_F(ToolTip, SizesItselfToTheLinesAndDrawsABlackFrame) {
    tip.SetWidth(300);
    EXPECT_EQ(tip.SetText("Hi"), 1);
    ASSERT_EQ(tip.lines.size(), 1u);
    EXPECT_EQ(WindowSize().cx, 75) << "a short text keeps the least width";
    // One line of 13 plus 9 of fixed height gives 22. The later height checks use the same sum,
    // lines * 13 + 9.
    EXPECT_EQ(WindowSize().cy, 13 + 3 + 3 + 3);
    EXPECT_FALSE(IsWindowVisible(tip.m_hWnd)) << "the owner shows it";

    // A path too long for one line, narrow box: three lines or more, each line narrower than the box.
    tip.SetWidth(60);
    tip.SetText("/home/someone/Music/a rather long file name.mp3");
    ASSERT_GE(tip.lines.size(), 3u);
    // The width asked for is 60, yet the window keeps its least width of 75.
    EXPECT_EQ(WindowSize().cx, 75);
    EXPECT_EQ(WindowSize().cy, static_cast<int>(tip.lines.size()) * 13 + 9);
    std::string joined;
    for (const std::string& line : tip.lines) {
        joined += line;
    }
    // Joining gives the text back because a space at a break stays at the end of its line, as "ab
    // " does in the WrapText cases.
    EXPECT_EQ(joined, tip.text) << "nothing lost or doubled";

    tip.SetText("one two three");
    tip.SetWidth(6); // nothing fits between the margins: still ends, one character a line
    tip.SetText("abc");
    EXPECT_EQ(tip.lines.size(), 3u);
    EXPECT_EQ(WindowSize().cy, 3 * 13 + 3 + 3 + 3);

    ShowWindow(tip.m_hWnd, SW_SHOWNA);
    tip.Redraw();
    Pump();
    EXPECT_EQ(Composed(tip.m_hWnd, 0, 0), RGB(0, 0, 0));
    // Column 74 is the last of the 75, so this reads the right edge of the frame. The point (1, 1)
    // below lies just inside it, which makes the frame one pixel thick at that corner.
    EXPECT_EQ(Composed(tip.m_hWnd, 74, 20), RGB(0, 0, 0));
    EXPECT_EQ(Composed(tip.m_hWnd, 1, 1), RGB(255, 255, 200));
}

TEST_F(ToolTip, KeysGoToTheMainWindowsShortcutsFirst) {
    ShowWindow(tip.m_hWnd, SW_SHOW);
    // Injected keys carry no target window, so the tip needs the focus to receive them.
    SetFocus(tip.m_hWnd);
    Events().clear();
    plat::win::InjectKey(VK_F4, true);
    plat::win::InjectKey(VK_F4, false);
    Pump();
    // FakeShell records WM_KEYDOWN only, so the press and release of F4 together leave one entry.
    ASSERT_EQ(shell.shortcutKeys.size(), 1u);
    EXPECT_EQ(shell.shortcutKeys[0], VK_F4);
}

struct Intro : WidgetTest {};

TEST_F(Intro, HelpPagesFollowClicksAndTheFourthClickShowsWhatTakesTheirPlace) {
    YUIIntroWnd help;
    ASSERT_TRUE(help.Create("HelpWnd", WS_CHILD | WS_VISIBLE, 0, 0, 100, 80, panel.m_hWnd, 0));
    EXPECT_FALSE(IsWindowVisible(help.m_hWnd)) << "starts hidden whatever its style";
    EXPECT_EQ(help.mode, YUIIntroWnd::kHelp);
    // Each page has its own red value, so one composed pixel tells which page is showing.
    const COLORREF pages[] = {RGB(10, 0, 0), RGB(20, 0, 0), RGB(30, 0, 0), RGB(40, 0, 0)};
    for (COLORREF c : pages) {
        // The temporary block lives until the end of this statement, which is long enough for
        // BmpBytes to copy its bytes out.
        std::vector<BYTE> bmp = BmpBytes(*MakeBlock(c, 100, 80));
        ASSERT_EQ(help.AddPictureData(bmp.data(), bmp.size()), 1);
    }
    // Ten bytes are fewer than a BMP file header, so the data is refused and the four pages
    // already added stay as they are.
    const std::vector<BYTE> broken(10, 0);
    EXPECT_EQ(help.AddPictureData(broken.data(), broken.size()), 0);
    EXPECT_EQ(help.pictures.size(), 4u);

    YUIWnd startPage;
    // Created without WS_VISIBLE, so its being visible at the end can only come from the click
    // that leaves the help.
    ASSERT_TRUE(startPage.Create("Start", WS_CHILD, 0, 0, 100, 80, panel.m_hWnd, 0));
    shell.startPage = startPage.m_hWnd;
    ShowWindow(help.m_hWnd, SW_SHOW);
    EXPECT_EQ(help.Restart(), 1);
    Pump();
    EXPECT_EQ(Composed(help.m_hWnd, 50, 40), pages[0]);
    for (int i = 1; i <= 3; ++i) {
        Click(help.m_hWnd, 50, 40);
        EXPECT_EQ(Composed(help.m_hWnd, 50, 40), pages[i]);
    }
    EXPECT_EQ(help.NextPicture(), 0) << "the last page stays";

    shell.helpShown = 1;
    Click(help.m_hWnd, 50, 40);
    EXPECT_TRUE(IsWindowVisible(help.m_hWnd)) << "while it stands in for the start page a click does nothing";
    shell.helpShown = 0;
    Click(help.m_hWnd, 50, 40);
    EXPECT_FALSE(IsWindowVisible(help.m_hWnd));
    EXPECT_TRUE(IsWindowVisible(startPage.m_hWnd));
    // FakeShell starts with startPageState 2 and helpViewShown 1, so this check and the next one
    // both see a real change.
    EXPECT_EQ(shell.startPageState, 1);
    EXPECT_EQ(shell.helpViewShown, 0);
}

TEST_F(Intro, FilmAndCacheRoles) {
    {
        // The inner block destroys the film window before filmCloses is checked.
        YUIIntroWnd film;
        ASSERT_TRUE(film.Create("IntroAviWnd", WS_CHILD | WS_VISIBLE, 10, 20, 110, 100, panel.m_hWnd, 0));
        EXPECT_EQ(shell.filmFile, "/opt/kalevo/introreel.dll");
        EXPECT_EQ(shell.filmRect.left, 3);
        EXPECT_EQ(shell.filmRect.top, 2);
        // FakeShell::OpenFilm stores x, y, width and height in the RECT, so `right` holds a width
        // here: 110 - 10 = 100.
        EXPECT_EQ(shell.filmRect.right, 100);
        EXPECT_EQ(film.Restart(), 1);
        EXPECT_EQ(shell.filmPlays, 1);
    }
    EXPECT_EQ(shell.filmCloses, 1) << "the film closes with its window";

    YUIIntroWnd cache;
    ASSERT_TRUE(cache.Create("CacheWnd", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, panel.m_hWnd, 0));
    EXPECT_FALSE(IsWindowVisible(cache.m_hWnd));
    // The same call returns 1 at the end of the test, once a picture has been accepted; the null
    // picture in between is refused and doesn't count.
    EXPECT_EQ(cache.Restart(), 0) << "no picture yet";
    EXPECT_EQ(cache.AddPicture(nullptr), 0);
    EXPECT_EQ(cache.AddPicture(MakeBlock(RGB(1, 2, 3), 50, 50)), 1);
    EXPECT_EQ(cache.Restart(), 1);
}

} // namespace
