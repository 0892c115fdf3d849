// The limits a start page must keep before the layout library gets it: pages generated at and past
// each limit, and the view refusing a page the library could not take.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/windows.h"
#include "shell/start_page.h"
#include "shell/start_page_limits.h"
#include "shell/start_page_view.h"
#include "tests/shell/loopback_site.h"

namespace {

std::string Repeat(const std::string& text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// `levels` nested elements (html and body make two more).
std::string Nested(std::size_t levels) {
    return "<html><body>" + Repeat("<div>", levels) + "x" + Repeat("</div>", levels) + "</body></html>";
}

std::string Styled(const std::string& sheet, const std::string& body) {
    return "<html><head><style>" + sheet + "</style></head><body>" + body + "</body></html>";
}

std::string Rules(std::size_t count) {
    std::string sheet;
    for (std::size_t i = 0; i < count; ++i) {
        sheet += ".c" + std::to_string(i) + " { color: red }\n";
    }
    return sheet;
}

// A plain top-level window for the view to belong to; its class goes with it.
class OwnerWindow {
public:
    OwnerWindow() {
        WNDCLASS wc{};
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = kClass;
        RegisterClass(&wc);
        hwnd_ =
            CreateWindowEx(0, kClass, "owner", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    }
    ~OwnerWindow() {
        DestroyWindow(hwnd_);
        UnregisterClass(kClass, nullptr);
    }
    OwnerWindow(const OwnerWindow&) = delete;
    OwnerWindow& operator=(const OwnerWindow&) = delete;
    HWND Get() const { return hwnd_; }

private:
    static constexpr const char* kClass = "StartPageLimitsOwner";
    HWND hwnd_ = nullptr;
};

TEST(StartPageLimitsTest, PagesAtTheLimitsPassAndPagesPastThemAreRefused) {
    const std::size_t depth = static_cast<std::size_t>(kMaxStartPageDepth);
    const std::string ordinary = Styled(
        "body { margin: 0 } ul li > a:hover, #top .menu a { color: blue } @media screen { p { x: y } }",
        "<div id=top class=\"menu wide\"><ul><li><a href=\"/x\">one</a></li></ul><p>Some words.</p></div>");
    struct Case {
        const char* what;
        std::string page;
        bool passes;
    };
    const Case cases[] = {
        {"an ordinary page", ordinary, true},
        {"empty", "", true},
        {"nested to the limit", Nested(depth - 2), true},
        {"nested one past it", Nested(depth - 1), false},
        {"nested 20,000 deep", Nested(20000), false},
        {"unclosed tags 10,000 deep", Repeat("<b><i>", 5000), false},
        {"elements at the limit",
         "<html><body>" + Repeat("<p></p>", kMaxStartPageNodes - 3) + "</body></html>", true},
        {"one element more", "<html><body>" + Repeat("<p></p>", kMaxStartPageNodes - 2) + "</body></html>",
         false},
        {"words count as boxes", "<p>" + Repeat("word ", kMaxStartPageNodes / 2) + "</p>", false},
        {"rules at the limit", Styled(Rules(kMaxStartPageStyleRules), "<p class=c1>x</p>"), true},
        {"one rule more", Styled(Rules(kMaxStartPageStyleRules + 1), "<p>x</p>"), false},
        {"rules split over sheets",
         Styled(Rules(kMaxStartPageStyleRules / 2 + 1), "") + Styled(Rules(kMaxStartPageStyleRules / 2), ""),
         false},
        {"rules in a media block", Styled("@media screen {" + Rules(kMaxStartPageStyleRules + 1) + "}", ""),
         false},
        {"commented-out rules do not count", Styled("/*" + Rules(kMaxStartPageStyleRules + 1) + "*/", ""),
         true},
        {"sheets past their size", Styled(Repeat("a ", kMaxStartPageSheetBytes / 2 + 1), ""), false},
        {"25,000 rules over 20,000 elements", Styled(Rules(25000), Repeat("<p>x</p>", 20000)), false},
        {"a selector of too many parts", Styled(Repeat("div ", kMaxStartPageSelectorParts + 1) + "{}", ""),
         false},
        // Matching tries every ancestor for every descendant combinator: a few such rules over a deep
        // chain of matching elements would take hours.
        {"descendant selectors over a deep chain",
         Styled(Repeat("p " + Repeat("div ", 5) + "{ color: red }", 3), Repeat("<div>", 60)), false},
        {"the same selectors over a shallow page",
         Styled(Repeat("p " + Repeat("div ", 5) + "{ color: red }", 3), Repeat("<div></div>", 60)), true},
        {"rules that style every element many times",
         Styled(Repeat("p { color: red }", 100), Repeat("<p></p>", 400)), false},
        {"sibling selectors over many siblings",
         Styled(Repeat("div ~ div ~ div ~ div { color: red }", 3), Repeat("<div></div>", 600)), false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(StartPageWithinLimits(c.page, &why), c.passes) << c.what << ": " << why;
        EXPECT_EQ(why.empty(), c.passes) << c.what;
    }
}

TEST(StartPageLimitsTest, TheViewRefusesAPageOverTheLimitsAndKeepsItsPage) {
    LoopbackSite site(
        {{"/klv_player/defaultpage.html", "<html><body style=\"background-color:#00ff00\"></body></html>"},
         {"/deep.html", Nested(20000)},
         {"/rules.html", Styled(Rules(25000), Repeat("<p>x</p>", 20000))}});
    const OwnerWindow owner;
    CStartPageView view(site.Address(""), owner.Get());
    ASSERT_TRUE(view.Create(owner.Get(), RECT{0, 0, 200, 100}));
    ASSERT_TRUE(view.Navigate(StartPageAddress(site.Address(""))));
    for (const char* path : {"/deep.html", "/rules.html"}) {
        EXPECT_FALSE(view.Navigate(site.Address(path))) << path;
        EXPECT_EQ(view.Address(), StartPageAddress(site.Address(""))) << path;
        EXPECT_EQ(view.Canvas().Bits()[50 * 200 * 4 + 100 * 4 + 1], 0xFF) << "the green page stays";
    }
}

// Images are fetched while the page is laid out: a host that never answers them holds the window's
// thread for the page's one fetch time, not for that time once per image.
TEST(StartPageLimitsTest, APageAndAllItsImagesShareOneFetchTime) {
    LoopbackSite site(
        {{"/klv_player/defaultpage.html",
          "<html><body><img src=\"/a.png\"><img src=\"/b.png\"><img src=\"/c.png\"></body></html>"}},
        LoopbackSite::Unknown::Stalled);
    const OwnerWindow owner;
    {
        CStartPageView view(site.Address(), owner.Get());
        ASSERT_TRUE(view.Create(owner.Get(), RECT{0, 0, 200, 100}));
        EXPECT_TRUE(view.Navigate(StartPageAddress(site.Address()))) << "the page shows without its images";
    }
    EXPECT_EQ(site.stalled.load(), 1) << "the images after the first found the time spent";
}

} // namespace
