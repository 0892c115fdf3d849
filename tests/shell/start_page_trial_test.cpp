// The page trial through the player's own view: pages the layout library cannot make, lay out and draw
// within the bounds are refused whatever they are made of, ordinary pages show, and a trial that fails
// in any way refuses its page rather than holding the player.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "platform/win/windows.h"
#include "shell/start_page.h"
#include "shell/start_page_document.h"
#include "shell/start_page_trial.h"
#include "shell/start_page_trial_report.h"
#include "shell/start_page_view.h"
#include "tests/shell/loopback_site.h"
#include "tests/shell/start_page_trial_folder.h"
#include "tests/support/owner_window.h"

namespace {

std::string Repeat(const std::string& text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// `count` words of one letter.
std::string Words(std::size_t count) {
    std::string words = "w";
    for (std::size_t i = 1; i < count; ++i) {
        words += " w";
    }
    return words;
}

std::string Styled(const std::string& sheet, const std::string& body) {
    return "<html><head><style>" + sheet + "</style></head><body>" + body + "</body></html>";
}

// A plain top-level window for the view to belong to.
class OwnerWindow : public testsupport::OwnerWindow {
public:
    OwnerWindow() : testsupport::OwnerWindow("StartPageTrialOwner", 640, 400) {}
};

constexpr const char* kGreen = "<html><body style=\"background-color:#00ff00\"></body></html>";

// A view of 640 x 400 showing the green start page of `site`.
class GreenView {
public:
    explicit GreenView(const LoopbackSite& site) : view_(site.Address(""), owner_.Get()) {
        created_ = view_.Create(owner_.Get(), RECT{0, 0, 640, 400}) &&
                   view_.Navigate(StartPageAddress(site.Address("")));
    }
    bool Created() const { return created_; }
    CStartPageView& View() { return view_; }
    bool StillGreen() const {
        const std::uint8_t* pixel = view_.PixelAt(320, 200);
        return pixel && pixel[1] == 0xFF;
    }

private:
    OwnerWindow owner_;
    CStartPageView view_;
    bool created_ = false;
};

// Whether the view's first screen shows more than a white page.
bool HasInk(const CStartPageView& view) {
    for (int y = 0; y < std::min(400, view.PageHeight()); ++y) {
        for (int x = 0; x < view.PageWidth(); ++x) {
            const std::uint8_t* pixel = view.PixelAt(x, y);
            if (pixel && (pixel[0] < 0x80 || pixel[1] < 0x80 || pixel[2] < 0x80)) {
                return true;
            }
        }
    }
    return false;
}

// Pages whose sheets or lists an earlier check, which read the page itself, did not see as the
// library does: each takes the library seconds and gigabytes, here the trial's bounds.
TEST(StartPageTrialTest, PagesTooCostlyForTheLayoutAreRefused) {
    const std::string words = Words(10000);
    const std::string paragraphs = Repeat("<p>x</p>", 1000);
    const std::string before = "p::before{content:\"" + words + "\"}";
    const std::map<std::string, std::string> pages = {
        {"/klv_player/defaultpage.html", kGreen},
        // The block of an at-rule ends at its first brace, quote or none.
        {"/at-rule.html", Styled("@x{a:'}" + before + "q{b:'}", paragraphs)},
        {"/font-face.html", Styled("@font-face{a:'}" + before + "q{b:'}", paragraphs)},
        {"/media.html", Styled("@media \"}\" {" + before + "}", paragraphs)},
        // A style sheet in a picture's markup, as character data or inside a child of its style.
        {"/svg-cdata.html",
         "<html><body><svg><style><![CDATA[" + before + "]]></style></svg>" + paragraphs + "</body></html>"},
        {"/svg-child.html",
         "<html><body><svg><style><x>" + before + "</x></style></svg>" + paragraphs + "</body></html>"},
        // Roman numbers of two billion, asked for behind a comment: every marker drawn is a
        // two-million-letter word.
        {"/roman.html", Styled("ol{list-style-type: upper-ro/**/man}",
                               "<ol start=\"2000000000\">" + Repeat("<li>x</li>", 300) + "</ol>")},
    };
    LoopbackSite site(pages);
    const StartPageTrialFolder folder;
    GreenView green(site);
    ASSERT_TRUE(green.Created());
    for (const auto& [path, page] : pages) {
        if (path == "/klv_player/defaultpage.html") {
            continue;
        }
        EXPECT_FALSE(green.View().Navigate(site.Address(path))) << path;
        EXPECT_FALSE(green.View().Refusal().empty()) << path;
        EXPECT_EQ(green.View().Refusal().find("picture"), std::string::npos)
            << path << ": a page without pictures is not refused for them: " << green.View().Refusal();
        EXPECT_EQ(green.View().Address(), StartPageAddress(site.Address(""))) << path;
        EXPECT_TRUE(green.StillGreen()) << path << ": the page shown stays";
    }
}

// Pages that only look large: a common reset over many paragraphs, tables of thousands of cells made
// by markup or by style rules, floats and long unbroken lines.
TEST(StartPageTrialTest, OrdinaryPagesAreShown) {
    const std::map<std::string, std::string> pages = {
        {"/reset.html",
         Styled("*, *::before, *::after { box-sizing: border-box }", Repeat("<p>word</p>", 1400))},
        {"/css-table.html",
         Styled(".t { display: table } .r { display: table-row } .c { display: table-cell; padding: 2px }",
                "<div class=t>" +
                    Repeat("<div class=r>" + Repeat("<span class=c>1</span>", 30) + "</div>", 64) +
                    "</div>")},
        {"/table.html", "<html><body><table border=1>" +
                            Repeat("<tr>" + Repeat("<td>12.5</td>", 30) + "</tr>", 100) +
                            "</table></body></html>"},
        {"/floats.html",
         Styled(".f { float: left; width: 60px; height: 20px; margin: 2px; background: #ccc }",
                Repeat("<div class=f>box</div>", 300) + "<p style=\"clear: both\">end</p>")},
        {"/long-lines.html",
         "<html><body>" + Repeat("<p>" + std::string(5000, 'a') + "</p>", 20) + "</body></html>"},
    };
    LoopbackSite site(pages);
    const StartPageTrialFolder folder;
    const OwnerWindow owner;
    CStartPageView view(site.Address(""), owner.Get());
    ASSERT_TRUE(view.Create(owner.Get(), RECT{0, 0, 640, 400}));
    for (const auto& [path, page] : pages) {
        EXPECT_TRUE(view.Navigate(site.Address(path))) << path << ": " << view.Refusal();
        EXPECT_EQ(view.Address(), site.Address(path));
        EXPECT_TRUE(HasInk(view)) << path;
    }
}

// The trial's threads have a stack of their own size, whatever the user's limit: with a raised or no
// limit, which the trial inherits, ordinary pages show.
TEST(StartPageTrialTest, ARaisedStackLimitRefusesNoPage) {
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_STACK, &old), 0);
    LoopbackSite site(
        {{"/klv_player/defaultpage.html", "<html><body><h1>Title</h1><p>Some words</p></body></html>"}});
    const StartPageTrialFolder folder;
    for (const rlim_t limit : {rlim_t{160} << 20, rlim_t{1} << 30, RLIM_INFINITY}) {
        if (old.rlim_max != RLIM_INFINITY && (limit == RLIM_INFINITY || limit > old.rlim_max)) {
            continue;
        }
        const rlimit raised{limit, old.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_STACK, &raised), 0);
        const OwnerWindow owner;
        CStartPageView view(site.Address(""), owner.Get());
        const bool created = view.Create(owner.Get(), RECT{0, 0, 400, 300});
        const bool shown = created && view.Navigate(StartPageAddress(site.Address("")));
        ASSERT_EQ(setrlimit(RLIMIT_STACK, &old), 0);
        EXPECT_TRUE(shown) << "a stack limit of " << (limit >> 20) << " MB: " << view.Refusal();
    }
}

// The sheets' bytes are counted where the library hands them over, wherever they sit in the page.
TEST(StartPageTrialTest, StyleSheetsPastTheirBytesAreRefused) {
    const std::string sheet = Repeat("p { color: #123456 }\n", kMaxStartPageSheetBytes / 21);
    const std::string more = "a { color: #ff0000 }"; // 20 bytes: 4 past the sheets' bytes
    struct Case {
        const char* what;
        std::string page;
        bool shown;
    };
    const Case cases[] = {
        {"sheets just within their bytes", Styled(sheet, "<p>x</p>"), true},
        {"one sheet past them", Styled(sheet + more, "<p>x</p>"), false},
        {"two sheets past them", Styled(sheet, "<p>x</p>") + Styled(more, ""), false},
        {"a sheet in a picture's markup", Styled(sheet, "<svg><style>" + more + "</style></svg>"), false},
    };
    std::map<std::string, std::string> pages{{"/klv_player/defaultpage.html", kGreen}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        pages["/" + std::to_string(i) + ".html"] = cases[i].page;
    }
    LoopbackSite site(pages);
    const StartPageTrialFolder folder;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        GreenView green(site);
        ASSERT_TRUE(green.Created());
        EXPECT_EQ(green.View().Navigate(site.Address("/" + std::to_string(i) + ".html")), cases[i].shown)
            << cases[i].what << ": " << green.View().Refusal();
    }
}

// A trial that cannot start, crashes, is killed, fails or reports nonsense refuses its page.
TEST(StartPageTrialTest, ATrialThatFailsRefusesThePage) {
    const std::filesystem::path folder =
        std::filesystem::current_path() / ("start-page-trial-" + std::to_string(getpid()));
    struct Case {
        const char* what;
        const char* script; // the trial's stand-in; none: no program at all
    };
    const Case cases[] = {
        {"no trial program", nullptr},
        {"a trial that crashes", "kill -SEGV $$"},
        {"a trial that is killed", "kill -KILL $$"},
        {"a trial that fails", "exit 3"},
        {"a trial that reports nothing", "exit 0"},
        {"a trial that reports nonsense", "printf 'KLVPT1 not a report'"},
    };
    LoopbackSite site(
        {{"/klv_player/defaultpage.html", kGreen}, {"/page.html", "<html><body><p>Hello</p></body></html>"}});
    for (const Case& c : cases) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        if (c.script) {
            const std::string program = (folder / kStartPageTrialProgram).string();
            std::ofstream(program) << "#!/bin/sh\n" << c.script << "\n";
            chmod(program.c_str(), 0755);
        }
        const StartPageTrialFolder real;
        GreenView green(site);
        ASSERT_TRUE(green.Created());
        plat::OverrideProgramFolder(folder.string());
        EXPECT_FALSE(green.View().Navigate(site.Address("/page.html"))) << c.what;
        EXPECT_FALSE(green.View().Refusal().empty()) << c.what;
        EXPECT_TRUE(green.StillGreen()) << c.what;
    }
    std::filesystem::remove_all(folder);
}

// Images are fetched while the page is laid out: a host that never answers them holds the window's
// thread for the page's one fetch time, not for that time once per image, and the view takes the
// trial's pictures instead of fetching them again.
TEST(StartPageTrialTest, APageAndAllItsImagesShareOneFetchTime) {
    LoopbackSite site(
        {{"/klv_player/defaultpage.html",
          "<html><body><img src=\"/a.png\"><img src=\"/b.png\"><img src=\"/c.png\"></body></html>"}},
        LoopbackSite::Unknown::Stalled);
    const StartPageTrialFolder folder;
    const OwnerWindow owner;
    {
        CStartPageView view(site.Address(), owner.Get());
        ASSERT_TRUE(view.Create(owner.Get(), RECT{0, 0, 200, 100}));
        EXPECT_TRUE(view.Navigate(StartPageAddress(site.Address()))) << "the page shows without its images";
    }
    EXPECT_EQ(site.stalled.load(), 1) << "the images after the first found the time spent";
}

// The page's bound counts the page's own work from when the trial is ready and has its page: a trial
// whose own start takes longer than a whole page may shows the page it was given at once.
TEST(StartPageTrialTest, TheTrialsOwnStartIsNotCountedAsThePages) {
    const std::filesystem::path folder =
        std::filesystem::current_path() / ("start-page-slow-trial-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string real = StartPageTrialFolder::AppDir() + "/" + kStartPageTrialProgram;
    const std::string program = (folder / kStartPageTrialProgram).string();
    // The same process, once its start has taken more processor time than the page's bound.
    std::ofstream(program) << "#!/usr/bin/env python3\nimport os, sys, time\n"
                           << "while time.process_time() < " << (kStartPageTrialCpuUs / 1000 + 300) / 1000.0
                           << ":\n    pass\nos.execv('" << real << "', ['" << real << "'] + sys.argv[1:])\n";
    chmod(program.c_str(), 0755);
    LoopbackSite site({{"/klv_player/defaultpage.html", "<html><body><p>Hello</p></body></html>"}});
    const StartPageTrialFolder slow(folder.string());
    const OwnerWindow owner;
    CStartPageView view(site.Address(""), owner.Get());
    ASSERT_TRUE(view.Create(owner.Get(), RECT{0, 0, 640, 400}));
    EXPECT_TRUE(view.Navigate(StartPageAddress(site.Address("")))) << view.Refusal();
    std::filesystem::remove_all(folder);
}

// A trial that stops answering holds no click: the click returns with the next page still opening,
// and the page shown stays, until the trial's bounds or the view's end let it go.
TEST(StartPageTrialTest, ATrialThatStopsAnsweringHoldsNoClick) {
    const std::filesystem::path folder =
        std::filesystem::current_path() / ("start-page-stopped-trial-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string program = (folder / kStartPageTrialProgram).string();
    std::ofstream(program) << "#!/bin/sh\nkill -STOP $$\n";
    chmod(program.c_str(), 0755);
    LoopbackSite site({{"/klv_player/defaultpage.html",
                        "<html><body style=\"margin:0;background-color:#00ff00\"><a href=\"/page.html\" "
                        "style=\"display:block;height:60px\">next</a></body></html>"},
                       {"/page.html", "<html><body><p>Hello</p></body></html>"}});
    const StartPageTrialFolder real;
    GreenView green(site);
    ASSERT_TRUE(green.Created());
    plat::OverrideProgramFolder(folder.string());
    green.View().Click(20, 20);
    EXPECT_TRUE(green.View().IsOpening());
    EXPECT_EQ(green.View().Address(), StartPageAddress(site.Address("")));
    EXPECT_TRUE(green.StillGreen());
    std::filesystem::remove_all(folder);
}

// A picture whose header says it is past the page's budget is not fetched further than that: it is
// refused by its first bytes, where a host that never sends the rest would hold its fetch.
TEST(StartPageTrialTest, APicturePastTheBudgetIsNotFetched) {
    // A PNG's signature and header, of 16384 x 4096 pixels, the first bytes of some 3 MB.
    std::string header = "\x89PNG\r\n\x1a\n";
    header += std::string("\0\0\0\x0dIHDR", 8);
    header += std::string("\0\0\x40\0\0\0\x10\0\x08\x06\0\0\0", 13);
    header += std::string("\0\0\0\0", 4); // its check sum, which a header read does not need
    LoopbackSite site({{"/klv_player/defaultpage.html",
                        "<html><body style=\"margin:0\"><img src=\"/huge.png\"><p>Hello</p></body></html>"}},
                      LoopbackSite::Unknown::NotFound, {{"/huge.png", {header, 3u << 20}}});
    const StartPageTrialFolder folder;
    const OwnerWindow owner;
    CStartPageView view(site.Address(""), owner.Get());
    ASSERT_TRUE(view.Create(owner.Get(), RECT{0, 0, 400, 300}));
    ASSERT_TRUE(view.Navigate(StartPageAddress(site.Address("")))) << view.Refusal();
    EXPECT_EQ(view.Pictures().refused, 1) << "the huge one, by its header";
}

// The places a report names come back as written, and a report whose places or first screen are past
// their bounds is no report.
TEST(StartPageTrialTest, AReportsPlacesAreReadWithinTheirBounds) {
    StartPageTrialReport report;
    report.width = 388;
    report.height = 4000;
    report.top = 2000;
    report.firstBands = 2;
    report.links = {{0, 0, 100, 20, "http://127.0.0.1/two.html#there"}};
    report.anchors = {{"far", 2000}, {std::string(kMaxStartPageAnchorBytes, 'n'), 3999}};
    StartPageTrialReport read;
    ASSERT_TRUE(DecodeStartPageTrialReport(EncodeStartPageTrialReport(report), &read));
    EXPECT_EQ(read.anchors, report.anchors);
    EXPECT_EQ(read.top, 2000);
    EXPECT_EQ(read.firstBands, 2);
    const auto refused = [](const std::function<void(StartPageTrialReport&)>& change) {
        StartPageTrialReport past;
        past.width = 388;
        past.height = 4000;
        past.firstBands = 1;
        change(past);
        StartPageTrialReport out;
        return !DecodeStartPageTrialReport(EncodeStartPageTrialReport(past), &out);
    };
    EXPECT_TRUE(refused([](StartPageTrialReport& r) { r.top = 4000; })) << "a first screen past the page";
    EXPECT_TRUE(refused([](StartPageTrialReport& r) {
        r.anchors = {{std::string(kMaxStartPageAnchorBytes + 1, 'n'), 0}};
    })) << "a name past its length";
    EXPECT_TRUE(refused([](StartPageTrialReport& r) {
        r.anchors.assign(kMaxStartPageAnchors + 1, StartPageAnchor{"n", 0});
    })) << "more places than their bound";
    EXPECT_TRUE(refused([](StartPageTrialReport& r) {
        r.anchors = {{"n", kMaxStartPageHeight}};
    })) << "a place past the bounds of a page";
    EXPECT_FALSE(refused([](StartPageTrialReport& r) {
        r.anchors.assign(kMaxStartPageAnchors, StartPageAnchor{"n", 0});
    }));
}

// A band the view scrolls to is held to the bound the trial's end names: one whose drawing never ends
// within its draw's and its pictures' time together ends the trial, which says that bound, not the
// draw's alone, and names no pictures on a page that has none. The page's first screen is drawn at once;
// below it, a band of many boxes over each other, each a fill of the whole band, takes seconds to draw, where
// laying them out takes a moment.
TEST(StartPageTrialTest, ABandPastItsBoundEndsTheTrialWhichNamesTheBound) {
    const std::string page =
        "<html><head><style>.b{position:absolute;left:0;top:0;width:1000px;height:1000px;background:#00ff00}"
        "</style></head><body style=\"margin:0\"><div style=\"height:3000px\">top</div><div "
        "style=\"position:relative;height:1000px\">" +
        Repeat("<div class=b></div>", 2000) + "</div></body></html>";
    const StartPageTrialFolder folder;
    // What the trial's thread tells lives longer than the trial.
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false;
    StartPageTrial trial(1000, 1000, "127.0.0.1");
    trial.Listen([&] {
        const std::lock_guard lock(mutex);
        ended = ended || !trial.Answering();
        changed.notify_all();
    });
    trial.Give({page, "http://127.0.0.1/klv_player/defaultpage.html", 0});
    const StartPageTrialResult opened = trial.Collect();
    ASSERT_TRUE(opened.accepted) << opened.why;
    trial.Want({opened.bands.BandOf(3100)}, 1);
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return ended; });
    }
    EXPECT_EQ(trial.Band(opened.bands.BandOf(3100)), nullptr);
    EXPECT_EQ(trial.Stopped(), "took more than " +
                                   std::to_string((kStartPageDrawUs + kStartPagePicturesUs) / 1000) +
                                   " ms to draw a band");
}

} // namespace
