// The start page check: the title test on the first bytes of the reply, against a loopback server,
// and the navigation rules of the page.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <zlib.h>

#include "platform/gdi/font_cache.h"
#include "platform/win/test_hooks.h"
#include "platform/win/windows.h"
#include "shell/start_page.h"
#include "shell/start_page_document.h"
#include "shell/start_page_fonts.h"
#include "shell/start_page_view.h"
#include "tests/shell/font_heavy_pages.h"
#include "tests/shell/loopback_site.h"
#include "tests/shell/start_page_trial_folder.h"
#include "tests/support/jpeg_files.h"

namespace {

// Answers every connection with one fixed HTTP reply; records the request line of the last one.
class LoopbackServer {
public:
    explicit LoopbackServer(std::string body) : body_(std::move(body)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        socklen_t len = sizeof(addr);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        listen(fd_, 4);
        thread_ = std::thread([this] {
            const int c = accept(fd_, nullptr, nullptr);
            if (c < 0) {
                return;
            }
            char buffer[4096];
            const ssize_t n = read(c, buffer, sizeof(buffer));
            request_.assign(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
            const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body_.size()) +
                                      "\r\nConnection: close\r\n\r\n" + body_;
            (void)!write(c, reply.data(), reply.size());
            close(c);
        });
    }
    ~LoopbackServer() {
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
    const std::string& Request() const { return request_; }

private:
    std::string body_;
    int fd_ = -1;
    int port_ = 0;
    std::string request_;
    std::thread thread_;
};

TEST(StartPageTest, TitleCheckOnTheFirstRead) {
    const std::string title = "Kalevo St";
    struct Case {
        std::string body;
        int expected;
    };
    const std::vector<Case> cases = {
        {"<HTML><TITLE>Kalevo Start</TITLE></HTML>", 1},
        {"<HTML><TITLE>Other page</TITLE></HTML>", 0},
        {"<html><title>Other page</title></html>", 1},
        {"", 1},
        {"<TITLE id=x>Kalevo Start</TITLE>", 0},
        {std::string(1100, ' ') + "<TITLE>Other page</TITLE>", 1},
        // The tag ends the bytes received: what follows is not read.
        {std::string(1015, ' ') + "<TITLE>", 0},
    };
    for (const Case& c : cases) {
        LoopbackServer server(c.body);
        EXPECT_EQ(CheckStartPageAt("http://" + server.Host(), title), c.expected) << c.body.substr(0, 40);
        EXPECT_EQ(server.Request().rfind("POST /klv_player/defaultpage.html HTTP/1.1\r\n", 0), 0u);
        EXPECT_NE(server.Request().find("Content-Type: application/x-www-form-urlencoded"),
                  std::string::npos);
    }
    EXPECT_EQ(StartPageTitleMatches("<TITLE>Kalevo", title), 0);
    // Nine characters are compared whatever the Title's length: a shorter one never matches.
    EXPECT_EQ(StartPageTitleMatches("<TITLE>Home</TITLE>", "Home"), 0);
    EXPECT_EQ(StartPageTitleTagIn("<TITLE>Home</TITLE>").text, "Home</TIT");
    EXPECT_EQ(StartPageTitleTagIn("<TITLE lang=\"en\">Kalevo Start").text, "lang=\"en\"");
    EXPECT_EQ(StartPageTitleTagIn("<TITLE>Kal").text, "Kal");
    EXPECT_FALSE(StartPageTitleTagIn("<title>Kalevo Start").found);
}

TEST(StartPageTest, NoHostOrNoServerShowsTheHelpPages) {
    EXPECT_EQ(CheckStartPageAt("", "Kalevo St"), 0);
    int port = 0;
    {
        LoopbackServer closed("");
        port = std::stoi(closed.Host().substr(10));
        // Let the server end unanswered.
    }
    EXPECT_EQ(CheckStartPageAt("http://127.0.0.1:" + std::to_string(port), "Kalevo St"), 0);
}

TEST(StartPageTest, AHostWithoutASchemeIsAskedOverTls) {
    // The plain server cannot answer a TLS handshake: the check fails rather than fall back.
    LoopbackServer server("<HTML><TITLE>Kalevo Start</TITLE></HTML>");
    EXPECT_EQ(CheckStartPageAt(server.Host(), "Kalevo St"), 0);
    ASSERT_FALSE(server.Request().empty());
    EXPECT_EQ(server.Request()[0], '\x16')
        << "a TLS handshake record, not " << server.Request().substr(0, 20);
}

TEST(StartPageTest, NavigationStaysOnTheHostAndOnlyItCanClose) {
    const std::string host = "127.0.0.1:8080";
    EXPECT_EQ(StartPageAddress(host), "https://127.0.0.1:8080/klv_player/defaultpage.html");
    EXPECT_EQ(StartPageAddress("http://" + host + "/"), "http://127.0.0.1:8080/klv_player/defaultpage.html");
    EXPECT_EQ(StartPageAddress("https://start.example/"),
              "https://start.example/klv_player/defaultpage.html");
    EXPECT_TRUE(StartPageMayOpen(host, "http://127.0.0.1:8080/other.html"));
    EXPECT_TRUE(StartPageMayOpen(host, "https://127.0.0.1:8080/other.html"));
    EXPECT_FALSE(StartPageMayOpen(host, "http://elsewhere.example/x.html"));
    EXPECT_TRUE(StartPageAsksToQuit(host, "http://127.0.0.1:8080/a.html#CMD_QUIT"));
    EXPECT_TRUE(StartPageAsksToQuit(host, "http://127.0.0.1:8080/#CMD_QUIT/more"));
    EXPECT_FALSE(StartPageAsksToQuit(host, "http://elsewhere.example/#CMD_QUIT"));
    EXPECT_FALSE(StartPageAsksToQuit("", "#CMD_QUIT"));
}

} // namespace

namespace {

void Put32(std::string& bytes, std::size_t at, std::uint32_t v, bool bigEndian = false) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * (bigEndian ? 3 - i : i)));
    }
}

// A red 24-bit bitmap.
std::string RedBitmap(int width = 8, int height = 8) {
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    std::string bmp(54 + stride * static_cast<std::size_t>(height), '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    Put32(bmp, 2, static_cast<std::uint32_t>(bmp.size()));
    Put32(bmp, 10, 54);
    Put32(bmp, 14, 40);
    Put32(bmp, 18, static_cast<std::uint32_t>(width));
    Put32(bmp, 22, static_cast<std::uint32_t>(height));
    bmp[26] = 1;
    bmp[28] = 24;
    for (std::size_t row = 0; row < static_cast<std::size_t>(height); ++row) {
        for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
            bmp[54 + row * stride + x * 3 + 2] = static_cast<char>(0xFF);
        }
    }
    return bmp;
}

// A whole black PNG of one bit per pixel: a few kilobytes for millions of pixels.
std::string BlackPng(std::uint32_t width, std::uint32_t height) {
    std::string out = "\x89PNG\r\n\x1a\n";
    const auto chunk = [&out](const char* type, const std::string& data) {
        std::string bytes(8, '\0');
        Put32(bytes, 0, static_cast<std::uint32_t>(data.size()), true);
        bytes.replace(4, 4, type);
        bytes += data;
        const auto* typed = reinterpret_cast<const Bytef*>(bytes.data() + 4);
        const std::uint32_t crc =
            static_cast<std::uint32_t>(crc32(0, typed, static_cast<uInt>(data.size() + 4)));
        std::string tail(4, '\0');
        Put32(tail, 0, crc, true);
        out += bytes + tail;
    };
    std::string header(13, '\0');
    Put32(header, 0, width, true);
    Put32(header, 4, height, true);
    header[8] = 1; // bit depth; colour type 0, grey
    chunk("IHDR", header);
    const std::vector<Bytef> rows(static_cast<std::size_t>(height) * (1 + (width + 7) / 8), 0);
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, rows.data(), static_cast<uLong>(rows.size()));
    packed.resize(size);
    chunk("IDAT", packed);
    chunk("IEND", "");
    return out;
}

int closes = 0;
LRESULT CountCloses(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CLOSE) {
        ++closes;
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND MainStandIn() {
    WNDCLASS wc;
    if (!GetClassInfo(nullptr, "StartPageOwner", &wc)) {
        wc.lpfnWndProc = &CountCloses;
        wc.lpszClassName = "StartPageOwner";
        RegisterClass(&wc);
    }
    return CreateWindowEx(0, "StartPageOwner", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 420, 320, nullptr,
                          nullptr, nullptr, nullptr);
}

// A shown view of 400 x 300 in a visible owner, for input and composed pixels.
class ShownView {
public:
    explicit ShownView(const LoopbackSite& site) : owner_(MainStandIn()), view_(site.Address(""), owner_) {
        created_ = view_.Create(owner_, RECT{0, 0, 400, 300});
        if (created_) {
            ShowWindow(view_.Window(), SW_SHOW);
        }
    }
    ~ShownView() { DestroyWindow(owner_); }
    ShownView(const ShownView&) = delete;
    ShownView& operator=(const ShownView&) = delete;
    bool Open(const std::string& address) {
        const bool shown = created_ && view_.Navigate(address);
        WaitDrawn();
        return shown;
    }
    // Handles the view's messages until what it shows is drawn, and painted.
    void WaitDrawn() {
        plat::win::PumpPending();
        while (!view_.ShownDrawn()) {
            WaitMessage();
            plat::win::PumpPending();
        }
        // The news of the last band may still be on its way: the view is painted as it is now.
        InvalidateRect(view_.Window(), nullptr, FALSE);
        UpdateWindow(view_.Window());
        plat::win::PumpPending();
    }
    CStartPageView& View() { return view_; }
    COLORREF At(int x, int y) const { return plat::win::GetComposedPixel(view_.Window(), x, y); }
    // A click of the left button at a point of the view (and of the screen: the owner sits at 0, 0).
    static void ClickAt(int x, int y) {
        plat::win::InjectMouseButton(plat::win::MouseButton::Left, true, x, y);
        plat::win::InjectMouseButton(plat::win::MouseButton::Left, false, x, y);
        plat::win::PumpPending();
    }
    static void Press(UINT key) {
        plat::win::InjectKey(key, true);
        plat::win::InjectKey(key, false);
        plat::win::PumpPending();
    }

private:
    HWND owner_;
    CStartPageView view_;
    bool created_ = false;
};

// The view's tests find the page trial in the build's program folder.
class StartPageViewTest : public ::testing::Test {
    StartPageTrialFolder folder_;
};

// A page whose whole top band is one link.
std::string LinkPage(const std::string& href, const std::string& extra = "") {
    return "<html><body style=\"margin:0\"><a href=\"" + href +
           "\" style=\"display:block;height:60px\">link</a>" + extra + "</body></html>";
}

TEST_F(StartPageViewTest, DrawsThePageWithTheHostsImagesAndFollowsItsLinks) {
    LoopbackSite site({{"/klv_player/defaultpage.html",
                        LinkPage("/two.html", "<img src=\"/red.bmp\" width=\"40\" height=\"40\">")},
                       {"/two.html", "<html><body style=\"background-color:#00ff00\"></body></html>"},
                       {"/red.bmp", RedBitmap()}});
    HWND owner = MainStandIn();
    CStartPageView view(site.Address(""), owner);
    ASSERT_TRUE(view.Create(owner, RECT{0, 0, 400, 300}));
    ASSERT_TRUE(view.Navigate(StartPageAddress(site.Address(""))));
    // The image sits below the link band.
    const BYTE* red = view.PixelAt(10, 80);
    EXPECT_EQ(red[2], 0xFF);
    EXPECT_EQ(red[1], 0x00);
    view.Click(20, 20);
    EXPECT_EQ(view.Address(), StartPageAddress(site.Address("")))
        << "the page shown stays until the next shows";
    EXPECT_TRUE(view.Finish());
    EXPECT_EQ(view.Address(), site.Address("/two.html"));
    const BYTE* green = view.PixelAt(200, 150);
    EXPECT_EQ(green[1], 0xFF);
    EXPECT_EQ(green[2], 0x00);
    DestroyWindow(owner);
}

// The view follows clicks by the areas the trial found: at every point of these pages they lead where
// the library's own hit test leads.
TEST(StartPageDocumentTest, LinkAreasLeadWhereTheLibrarysHitTestLeads) {
    const std::vector<std::string> pages = {
        LinkPage("/one.html", "<p>Some words and <a href=\"two.html\">a link of several words that wraps "
                              "over more than one line of the page</a>, then <a href=\"/three.html\"><img "
                              "src=\"/x.bmp\" width=\"40\" height=\"30\"> a picture</a>.</p>"),
        "<html><body><ul><li><a href=\"/a.html\">one</a></li><li><a href=\"/b.html\" "
        "style=\"display:inline-block;padding:6px;border:2px solid red\">two <b>bold</b></a></li></ul>"
        "<table><tr><td><a href=\"/c.html\">cell</a></td><td>plain</td></tr></table></body></html>",
    };
    StartPageBitmap measure;
    ASSERT_TRUE(measure.Create(1, 1));
    for (const std::string& page : pages) {
        StartPageDocument document(measure.Dc(), 200, 150);
        ASSERT_TRUE(document.Open(page, "http://127.0.0.1/", {}));
        const std::vector<StartPageLinkArea> areas = document.LinkAreas();
        ASSERT_FALSE(areas.empty());
        int linked = 0;
        for (int y = 0; y < document.PageHeight(); y += 3) {
            for (int x = 0; x < document.PageWidth(); x += 3) {
                const std::string expected = document.LinkAt(x, y);
                ASSERT_EQ(StartPageLinkAt(areas, x, y), expected) << x << "," << y << " of " << page;
                linked += expected.empty() ? 0 : 1;
            }
        }
        EXPECT_GT(linked, 20);
    }
}

// A picture is measured by its header against the page's budget: one past what is left is never
// decoded and stays blank, and so is a small JPEG split into more scans than the decoder takes, which
// costs a pass over the picture per scan. Pictures larger than the view are not past it.
TEST_F(StartPageViewTest, PicturesPastThePagesBudgetStayBlankAndUndecoded) {
    const std::vector<unsigned char> scans =
        jpegtest::WithTinyScans(jpegtest::EncodeJpeg(16, 16, true), 2000);
    LoopbackSite site(
        {{"/klv_player/defaultpage.html", "<html><body style=\"margin:0\"><img src=\"/huge.png\">"
                                          "<img src=\"/scans.jpg\"><img src=\"/a.bmp\"><img "
                                          "src=\"/b.bmp\"><img src=\"/c.bmp\"></body></html>"},
         {"/huge.png", BlackPng(16384, 4096)},
         {"/scans.jpg", std::string(scans.begin(), scans.end())},
         {"/a.bmp", RedBitmap(100, 100)},
         {"/b.bmp", RedBitmap(100, 100)},
         {"/c.bmp", RedBitmap(100, 100)}});
    HWND owner = MainStandIn();
    CStartPageView view(site.Address(""), owner);
    ASSERT_TRUE(view.Create(owner, RECT{0, 0, 200, 300}));
    ASSERT_TRUE(view.Navigate(StartPageAddress(site.Address("")))) << view.Refusal();
    EXPECT_EQ(view.Pictures().refused, 2) << "the huge picture and the one of many scans";
    EXPECT_EQ(view.Pictures().decoded, 3);
    EXPECT_EQ(view.Pictures().pixels, 30000);
    DestroyWindow(owner);
}

// A page of ordinary photos, larger than the view and drawn at the sizes the page asks, shows them all,
// where the same page without them is blank.
TEST_F(StartPageViewTest, APageOfPhotosShowsThemAll) {
    const std::vector<unsigned char> photo = jpegtest::EncodeJpeg(1920, 1080);
    const std::string page = "<html><body style=\"margin:0\">"
                             "<img src=\"/1.jpg\" width=\"160\" height=\"90\">"
                             "<img src=\"/2.jpg\" width=\"160\" height=\"90\">"
                             "<img src=\"/3.jpg\" width=\"320\" height=\"180\">"
                             "<img src=\"/4.jpg\" width=\"64\" height=\"36\"></body></html>";
    std::map<std::string, std::string> pictures{{"/klv_player/defaultpage.html", page}};
    for (const char* name : {"/1.jpg", "/2.jpg", "/3.jpg", "/4.jpg"}) {
        pictures[name] = std::string(photo.begin(), photo.end());
    }
    LoopbackSite withPhotos(pictures);
    LoopbackSite blank({{"/klv_player/defaultpage.html", page}});
    ShownView shown(withPhotos);
    ShownView empty(blank);
    ASSERT_TRUE(shown.Open(StartPageAddress(withPhotos.Address("")))) << shown.View().Refusal();
    ASSERT_TRUE(empty.Open(StartPageAddress(blank.Address("")))) << empty.View().Refusal();
    // The middle of each picture as the page places it: orange with them, white without.
    for (const POINT p : {POINT{80, 45}, POINT{240, 45}, POINT{160, 180}, POINT{352, 260}}) {
        const auto at = [&p](ShownView& view) { return view.View().PixelAt(p.x, p.y); };
        EXPECT_GT(at(shown)[2], 0xB0) << p.x << "," << p.y;
        EXPECT_LT(at(shown)[0], 0x60) << p.x << "," << p.y;
        EXPECT_EQ(at(empty)[0], 0xFF) << p.x << "," << p.y;
    }
}

TEST_F(StartPageViewTest, OnlyTheHostCanCloseThePlayerOrBeOpened) {
    LoopbackSite site({{"/klv_player/defaultpage.html", LinkPage("http://elsewhere.invalid/#CMD_QUIT")},
                       {"/quit.html", LinkPage("/bye.html#CMD_QUIT")},
                       {"/bye.html", "<html></html>"}});
    HWND owner = MainStandIn();
    closes = 0;
    CStartPageView view(site.Address(""), owner);
    ASSERT_TRUE(view.Create(owner, RECT{0, 0, 400, 300}));
    ASSERT_TRUE(view.Navigate(StartPageAddress(site.Address(""))));
    view.Click(20, 20);
    EXPECT_FALSE(view.Finish());
    plat::win::PumpPending();
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(view.Address(), StartPageAddress(site.Address("")));
    EXPECT_FALSE(view.Navigate("http://elsewhere.invalid/page.html"));
    ASSERT_TRUE(view.Navigate(site.Address("/quit.html")));
    view.Click(20, 20);
    view.Finish();
    plat::win::PumpPending();
    EXPECT_EQ(closes, 1);
    DestroyWindow(owner);
}

TEST_F(StartPageViewTest, StyleSheetsApplyAndAnUnclosedCommentCannotFreezeThePage) {
    const std::string green = "background-color:#00ff00";
    for (const std::string& page :
         {"<html><head><style>body{" + green + "}</style></head><body></body></html>",
          "<html><head><style>/* top */ body{" + green + "}</style></head></html>",
          // A comment left open at the sheet's second character.
          "<html><head><style></*</style></head><body style=\"" + green + "\"></body></html>",
          "<html><head><style>a/**//*</style></head><body style=\"" + green + "\"></body></html>"}) {
        LoopbackSite site({{"/klv_player/defaultpage.html", page}});
        HWND owner = MainStandIn();
        CStartPageView view(site.Address(""), owner);
        ASSERT_TRUE(view.Create(owner, RECT{0, 0, 400, 300}));
        ASSERT_TRUE(view.Navigate(StartPageAddress(site.Address("")))) << page;
        const BYTE* pixel = view.PixelAt(200, 150);
        EXPECT_EQ(pixel[1], 0xFF) << page;
        EXPECT_EQ(pixel[2], 0x00) << page;
        DestroyWindow(owner);
    }
}

// Pages whose fonts would take the memory of the machine, and the one that took seconds to lay out:
// each shows, within the bounds of its fonts and of the text caches. The page of every syllable, drawn
// whole, may be past the time of a draw: it is refused for that, never for its memory.
TEST_F(StartPageViewTest, PagesOfHugeAndManyFontsShowWithinTheirBounds) {
    const std::vector<std::string> pages = fontpages::Pages();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::string& page = pages[i];
        SCOPED_TRACE(page.substr(0, 60));
        LoopbackSite site({{"/klv_player/defaultpage.html", page}});
        HWND owner = MainStandIn();
        CStartPageView view(site.Address(""), owner);
        ASSERT_TRUE(view.Create(owner, RECT{0, 0, 400, 300}));
        gdi::ResetFontCachePeak();
        const bool shown = view.Navigate(StartPageAddress(site.Address("")));
        if (i + 1 < pages.size()) {
            ASSERT_TRUE(shown) << view.Refusal();
        } else if (!shown) {
            EXPECT_NE(view.Refusal().find("to draw it"), std::string::npos) << view.Refusal();
        }
        const StartPageFonts::Use& fonts = view.Fonts();
        EXPECT_LE(fonts.largest, 300);
        EXPECT_LE(fonts.fonts, kMaxStartPageFonts);
        EXPECT_LE(fonts.families, kMaxStartPageFontFamilies);
        // The same layout and draw of the whole page in this process keep the text caches within
        // their bytes.
        StartPageBitmap measure;
        ASSERT_TRUE(measure.Create(1, 1));
        StartPageDocument document(measure.Dc(), 400, 300);
        ASSERT_TRUE(document.Open(page, site.Address("/"), {}));
        StartPageBitmap canvas;
        ASSERT_TRUE(canvas.Create(document.PageWidth(), document.PageHeight()));
        document.Draw(canvas.Dc());
        if (shown) {
            EXPECT_EQ(document.Fonts().fonts, fonts.fonts);
        }
        const gdi::FontCacheUse cache = gdi::FontCacheUsage();
        EXPECT_LE(cache.peakBytes, cache.limit);
        DestroyWindow(owner);
    }
}

// A page inside the bounds gets the fonts it asks for: sizes, families, weights and styles.
TEST_F(StartPageViewTest, OrdinaryFontsAreDrawnAsThePageAsks) {
    LoopbackSite site({{"/klv_player/defaultpage.html",
                        "<html><body style=\"margin:0\"><h1>Title</h1><p style=\"font-family:serif\">"
                        "Some <b>bold</b> and <i>italic</i> words</p><p style=\"font-size:80px\">Big</p>"
                        "</body></html>"}});
    HWND owner = MainStandIn();
    CStartPageView view(site.Address(""), owner);
    ASSERT_TRUE(view.Create(owner, RECT{0, 0, 400, 300}));
    ASSERT_TRUE(view.Navigate(StartPageAddress(site.Address(""))));
    EXPECT_EQ(view.Fonts().changed, 0);
    EXPECT_EQ(view.Fonts().largest, 80);
    EXPECT_EQ(view.Fonts().families, 1u) << "serif, besides the default";
    // Rows with text: the heading's, the line's and the large word's, some sixty of them.
    int rows = 0;
    for (int y = 0; y < 300; ++y) {
        bool ink = false;
        for (int x = 0; x < 400 && !ink; ++x) {
            const std::uint8_t* pixel = view.PixelAt(x, y);
            ink = pixel && pixel[0] < 0x80;
        }
        rows += ink ? 1 : 0;
    }
    EXPECT_GT(rows, 70);
    DestroyWindow(owner);
}

} // namespace

namespace {

// A page of `bands` stripes of 100 pixels, each of its own colour, under a view shown in its owner.
std::string BandColour(int band) {
    char colour[8];
    std::snprintf(colour, sizeof(colour), "#%02x%02x80", band * 8, 255 - band * 8);
    return colour;
}

COLORREF BandRef(int band) {
    return RGB(band * 8, 255 - band * 8, 0x80);
}

std::string BandPage(int bands, const std::string& extra = "") {
    std::string page = "<html><body style=\"margin:0\">";
    for (int i = 0; i < bands; ++i) {
        page += "<div style=\"height:100px;background-color:" + BandColour(i) + "\"></div>";
    }
    return page + extra + "</body></html>";
}

// The band a composed pixel shows; -1 for none.
int BandAt(COLORREF pixel, int bands) {
    for (int i = 0; i < bands; ++i) {
        if (pixel == BandRef(i)) {
            return i;
        }
    }
    return -1;
}

// A page taller than the view scrolls by the wheel and, once the view has the focus, by the keys; a
// bar shows where the view is, and every position shows the page as drawn.
TEST_F(StartPageViewTest, ATallPageScrollsByTheWheelAndTheKeys) {
    constexpr int kBands = 30;
    LoopbackSite site({{"/klv_player/defaultpage.html", BandPage(kBands)}});
    ShownView shown(site);
    ASSERT_TRUE(shown.Open(StartPageAddress(site.Address("")))) << shown.View().Refusal();
    EXPECT_EQ(BandAt(shown.At(100, 50), kBands), 0);
    EXPECT_EQ(BandAt(shown.At(100, 250), kBands), 2);
    EXPECT_EQ(BandAt(shown.At(395, 150), kBands), -1) << "the scroll bar covers the right edge";
    ShownView::ClickAt(100, 50); // the focus, on no link
    struct Step {
        const char* what;
        std::function<void()> act;
        int top; // the page's row at the view's top
    };
    const std::vector<Step> steps = {
        {"a notch of the wheel down", [] { plat::win::InjectMouseWheel(-WHEEL_DELTA, 100, 100); }, 80},
        {"the down arrow", [] { ShownView::Press(VK_DOWN); }, 120},
        {"page down", [] { ShownView::Press(VK_NEXT); }, 380},
        {"space", [] { ShownView::Press(VK_SPACE); }, 640},
        {"the up arrow", [] { ShownView::Press(VK_UP); }, 600},
        {"end", [] { ShownView::Press(VK_END); }, kBands * 100 - 300},
        {"page up", [] { ShownView::Press(VK_PRIOR); }, kBands * 100 - 560},
        {"home", [] { ShownView::Press(VK_HOME); }, 0},
        {"two notches of the wheel down", [] { plat::win::InjectMouseWheel(-2 * WHEEL_DELTA, 100, 100); },
         160},
    };
    for (const Step& step : steps) {
        step.act();
        shown.WaitDrawn();
        EXPECT_EQ(shown.View().ScrollY(), step.top) << step.what;
        for (const int y : {5, 150, 295}) {
            EXPECT_EQ(BandAt(shown.At(100, y), kBands), (step.top + y) / 100) << step.what << " at " << y;
        }
        EXPECT_LE(shown.View().LastPaintUs(), kStartPageDrawUs) << step.what;
    }
}

// A page wider than the view scrolls sideways, with a bar below it.
TEST_F(StartPageViewTest, AWidePageScrollsSideways) {
    std::string row = "<div style=\"width:1000px;height:200px\">";
    for (int i = 0; i < 20; ++i) {
        row +=
            "<div style=\"float:left;width:50px;height:200px;background-color:" + BandColour(i) + "\"></div>";
    }
    LoopbackSite site(
        {{"/klv_player/defaultpage.html", "<html><body style=\"margin:0\">" + row + "</div></body></html>"}});
    ShownView shown(site);
    ASSERT_TRUE(shown.Open(StartPageAddress(site.Address("")))) << shown.View().Refusal();
    EXPECT_TRUE(shown.View().Bars().horizontal);
    EXPECT_FALSE(shown.View().Bars().vertical);
    EXPECT_EQ(BandAt(shown.At(25, 100), 20), 0);
    EXPECT_EQ(BandAt(shown.At(200, 295), 20), -1) << "the bar below the page";
    ShownView::ClickAt(25, 100);
    for (int i = 0; i < 3; ++i) {
        ShownView::Press(VK_RIGHT);
    }
    shown.WaitDrawn();
    EXPECT_EQ(shown.View().ScrollX(), 120);
    EXPECT_EQ(BandAt(shown.At(25, 100), 20), (120 + 25) / 50);
    EXPECT_EQ(BandAt(shown.At(380, 100), 20), (120 + 380) / 50);
}

// A link below the first screen is reached by scrolling and followed where it is shown.
TEST_F(StartPageViewTest, ALinkBelowTheFirstScreenIsFollowedOnceScrolledTo) {
    LoopbackSite site(
        {{"/klv_player/defaultpage.html",
          BandPage(10, "<a href=\"/two.html\" style=\"display:block;height:60px\">down here</a>")},
         {"/two.html", "<html><body style=\"background-color:#00ff00\"></body></html>"}});
    ShownView shown(site);
    ASSERT_TRUE(shown.Open(StartPageAddress(site.Address("")))) << shown.View().Refusal();
    ShownView::ClickAt(20, 270);
    EXPECT_FALSE(shown.View().IsOpening()) << "no link shows there yet";
    ShownView::Press(VK_END);
    shown.WaitDrawn();
    ShownView::ClickAt(20, 270);
    EXPECT_TRUE(shown.View().Finish());
    shown.WaitDrawn();
    EXPECT_EQ(shown.View().Address(), site.Address("/two.html"));
    EXPECT_EQ(shown.At(200, 150), RGB(0, 0xFF, 0)) << "the next page, from its top";
}

// The longest run of dark pixels in each row of the view's top left.
std::vector<int> DarkRuns(const CStartPageView& view, int width, int height) {
    std::vector<int> runs(static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        int run = 0;
        for (int x = 0; x < width; ++x) {
            const BYTE* p = view.PixelAt(x, y);
            run = p[0] + p[1] + p[2] < 3 * 0xA0 ? run + 1 : 0;
            runs[static_cast<std::size_t>(y)] = std::max(runs[static_cast<std::size_t>(y)], run);
        }
    }
    return runs;
}

// Underline, line-through and overline are drawn as lines across the text, and a link is underlined.
TEST_F(StartPageViewTest, TextDecorationsAreDrawn) {
    const auto page = [](const std::string& text) {
        return "<html><body style=\"margin:4px;font-size:24px\">" + text + "</body></html>";
    };
    LoopbackSite site({{"/klv_player/defaultpage.html", page("WWWW")},
                       {"/underline.html", page("<span style=\"text-decoration:underline\">WWWW</span>")},
                       {"/through.html", page("<span style=\"text-decoration:line-through\">WWWW</span>")},
                       {"/over.html", page("<span style=\"text-decoration:overline\">WWWW</span>")},
                       {"/link.html", page("<a href=\"/x.html\" style=\"color:#000000\">WWWW</a>")}});
    HWND owner = MainStandIn();
    CStartPageView view(site.Address(""), owner);
    ASSERT_TRUE(view.Create(owner, RECT{0, 0, 400, 300}));
    ASSERT_TRUE(view.Navigate(StartPageAddress(site.Address(""))));
    const std::vector<int> plain = DarkRuns(view, 200, 60);
    const int longestPlain = *std::max_element(plain.begin(), plain.end());
    EXPECT_LT(longestPlain, 30) << "the letters alone make no long line";
    // The row of the line each decoration adds.
    std::map<std::string, int> rows;
    for (const char* path : {"/underline.html", "/through.html", "/over.html", "/link.html"}) {
        ASSERT_TRUE(view.Navigate(site.Address(path))) << path;
        const std::vector<int> runs = DarkRuns(view, 200, 60);
        const auto longest = std::max_element(runs.begin(), runs.end());
        EXPECT_GT(*longest, 60) << path << ": a line across the text";
        rows[path] = static_cast<int>(longest - runs.begin());
    }
    EXPECT_LT(rows["/over.html"], rows["/through.html"]);
    EXPECT_LT(rows["/through.html"], rows["/underline.html"]);
    EXPECT_EQ(rows["/link.html"], rows["/underline.html"]);
    DestroyWindow(owner);
}

// A page far taller than the old bound of a drawn page shows whole: only what the view shows and a
// screen around it is drawn, and the rest as it is scrolled to.
TEST_F(StartPageViewTest, ATallPageIsDrawnAsItIsScrolledTo) {
    constexpr int kBands = 30;
    std::string page = "<html><body style=\"margin:0\">";
    for (int i = 0; i < 600; ++i) {
        page += "<div style=\"height:100px;background-color:" + BandColour(i % kBands) + "\"></div>";
    }
    page += "</body></html>";
    LoopbackSite site({{"/klv_player/defaultpage.html", page}});
    ShownView shown(site);
    ASSERT_TRUE(shown.Open(StartPageAddress(site.Address("")))) << shown.View().Refusal();
    EXPECT_EQ(shown.View().PageHeight(), 60000) << "the whole page, not a part cut at its bounds";
    EXPECT_EQ(BandAt(shown.At(100, 50), kBands), 0);
    EXPECT_EQ(shown.View().PixelAt(100, 30000), nullptr) << "a part far from the view is not drawn";
    shown.View().ScrollTo(0, 1 << 30);
    shown.WaitDrawn();
    EXPECT_EQ(shown.View().ScrollY(), 60000 - 300);
    EXPECT_EQ(BandAt(shown.At(100, 295), kBands), 599 % kBands);
    EXPECT_NE(shown.View().PixelAt(100, 59999), nullptr);
    shown.View().ScrollTo(0, 30000);
    shown.WaitDrawn();
    EXPECT_EQ(BandAt(shown.At(100, 5), kBands), 300 % kBands);
}

// Links to places. One to a place of the page shown (an element's id, an <a name>) scrolls the view
// there at once, by the places the trial found: no fetch, no trial. A name the page does not have
// leaves the view where it is; an empty one goes to the top. One to a place of another page shows that
// page there, its first screen drawn there. "#CMD_QUIT" closes the player, whatever the page names so.
TEST_F(StartPageViewTest, ALinkToAPlaceGoesThere) {
    constexpr int kBands = 40;
    constexpr int kColours = 30;
    const auto linkTo = [](const std::string& href) {
        return "<a href=\"" + href + "\" style=\"display:block;height:20px\">" + href + "</a>";
    };
    std::string page = "<html><body style=\"margin:0\"><div style=\"height:100px\">" + linkTo("#far") +
                       linkTo("#nowhere") + linkTo("/two.html#there") + linkTo("#named") +
                       linkTo("#CMD_QUIT") + "</div>";
    for (int i = 1; i < kBands; ++i) {
        const std::string id = i == 20 ? " id=\"far\"" : i == 33 ? " id=\"CMD_QUIT\"" : "";
        const std::string inside = i == 20   ? linkTo("#nowhere") + linkTo("#")
                                   : i == 30 ? "<a name=\"named\"></a>"
                                             : "";
        page += "<div" + id + " style=\"height:100px;background-color:" + BandColour(i % kColours) + "\">" +
                inside + "</div>";
    }
    page += "</body></html>";
    std::string two = "<html><body style=\"margin:0\">";
    for (int i = 0; i < kBands; ++i) {
        two += "<div" + std::string(i == 25 ? " id=\"there\"" : "") +
               " style=\"height:100px;background-color:" + BandColour(i % kColours) + "\"></div>";
    }
    two += "</body></html>";
    LoopbackSite site({{"/klv_player/defaultpage.html", page}, {"/two.html", two}});
    ShownView shown(site);
    closes = 0;
    const std::string address = StartPageAddress(site.Address(""));
    ASSERT_TRUE(shown.Open(address)) << shown.View().Refusal();
    CStartPageView& view = shown.View();
    struct Step {
        const char* what;
        int from; // the view's top before the click
        int y;    // the click's row in the view
        int top;  // the view's top after it
        const char* address;
    };
    const std::vector<Step> steps = {
        {"an id", 0, 10, 2000, "#far"},
        {"a name the page does not have", 2000, 10, 2000, "#far"},
        {"an empty name", 2000, 30, 0, "#"},
        {"an <a name>", 0, 70, 3000, "#named"},
        {"a name the page does not have, from its top", 0, 30, 0, "#named"},
    };
    const int requests = site.requests.load();
    for (const Step& step : steps) {
        view.ScrollTo(0, step.from);
        shown.WaitDrawn();
        ShownView::ClickAt(20, step.y);
        EXPECT_FALSE(view.IsOpening()) << step.what << ": no page is fetched or laid out";
        EXPECT_EQ(view.ScrollY(), step.top) << step.what;
        EXPECT_EQ(view.Address(), address + step.address) << step.what;
        shown.WaitDrawn();
        for (const int y : {5, 150, 295}) {
            const int band = (step.top + y) / 100;
            EXPECT_EQ(BandAt(shown.At(100, y), kColours), band == 0 ? -1 : band % kColours)
                << step.what << " at " << y;
        }
    }
    EXPECT_EQ(site.requests.load(), requests) << "no fetch";
    EXPECT_EQ(closes, 0);

    // A place of another page: that page, shown there at once.
    view.ScrollTo(0, 0);
    ShownView::ClickAt(20, 50);
    EXPECT_TRUE(view.IsOpening());
    ASSERT_TRUE(view.Finish()) << view.Refusal();
    EXPECT_EQ(view.Address(), site.Address("/two.html#there"));
    EXPECT_EQ(view.ScrollY(), 2500);
    EXPECT_NE(view.PixelAt(100, 2500), nullptr) << "its first screen is drawn at the place";
    EXPECT_NE(view.PixelAt(100, 2799), nullptr);
    shown.WaitDrawn();
    EXPECT_EQ(BandAt(shown.At(100, 5), kColours), 25);

    // "#CMD_QUIT" closes the player, though the page has a place of that name.
    ASSERT_TRUE(shown.Open(address));
    ShownView::ClickAt(20, 90);
    plat::win::PumpPending();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(view.ScrollY(), 0);
    view.Finish();
}

// The places a link can name, as the trial reports them: where each starts on the page, in the page's
// order, within their bounds of number and length.
TEST_F(StartPageViewTest, ThePlacesOfAPageAreFoundWithinTheirBounds) {
    std::string page = "<html><body style=\"margin:0\"><div id=\"" +
                       std::string(kMaxStartPageAnchorBytes + 1, 'x') + "\" style=\"height:10px\"></div>";
    for (std::size_t i = 0; i < kMaxStartPageAnchors + 50; ++i) {
        page += "<div id=\"p" + std::to_string(i) + "\" style=\"height:10px\"><a name=\"n" +
                std::to_string(i) + "\">.</a></div>";
    }
    page += "</body></html>";
    LoopbackSite site({{"/klv_player/defaultpage.html", page}});
    ShownView shown(site);
    ASSERT_TRUE(shown.Open(StartPageAddress(site.Address("")))) << shown.View().Refusal();
    const std::vector<StartPageAnchor>& anchors = shown.View().Anchors();
    ASSERT_EQ(anchors.size(), kMaxStartPageAnchors);
    EXPECT_EQ(anchors[0], (StartPageAnchor{"p0", 10})) << "the long name is left out";
    EXPECT_EQ(anchors[1], (StartPageAnchor{"n0", 10}));
    EXPECT_EQ(anchors[2], (StartPageAnchor{"p1", 20}));
    EXPECT_EQ(anchors.back(), (StartPageAnchor{"n2047", 20480}));
}

// An empty element that names a place (the hand-written `<a name="s7"></a><h2>`, an empty `<span id>`)
// has no box of its own: it stands where it is in the flow, as in a browser, so that a link to it
// brings what follows it to the view's top, wherever its parent starts.
TEST(StartPageDocumentTest, AnEmptyElementIsPlacedWhereItStandsInTheFlow) {
    const std::string tall = "<div style=\"height:500px\">top</div>";
    struct Case {
        const char* what;
        std::string body;
        int low; // the place, within these rows
        int high;
    };
    const std::vector<Case> cases = {
        {"an <a name> between blocks of the body", tall + "<a name=\"s\"></a><h2 style=\"margin:0\">S</h2>",
         500, 500},
        {"an empty <span id> between them", tall + "<span id=\"s\"></span><div>S</div>", 500, 500},
        {"before a heading of its own margins", tall + "<a name=\"s\"></a><h2 id=\"h\">S</h2>", 500, -1},
        {"inside an inline element", tall + "<b><a name=\"s\"></a></b><p style=\"margin:0\">S</p>", 500, 500},
        {"after the last block", "<div>" + tall + "<a name=\"s\"></a></div><p>after</p>", 500, 500},
        {"alone in its block", tall + "<div style=\"height:80px\"><a name=\"s\"></a></div>", 500, 500},
        {"on a later line of a paragraph",
         tall + "<div style=\"width:60px\">w w w w w w w w w w <a name=\"s\"></a>w w w w</div>", 510, 1000},
    };
    StartPageBitmap measure;
    ASSERT_TRUE(measure.Create(1, 1));
    for (const Case& c : cases) {
        StartPageDocument document(measure.Dc(), 400, 300);
        ASSERT_TRUE(document.Open("<html><body style=\"margin:0\">" + c.body + "</body></html>",
                                  "http://127.0.0.1/", {}));
        const std::vector<StartPageAnchor> anchors = document.Anchors();
        const int place = StartPageAnchorTop(anchors, "s");
        // Up to the heading that follows, where the heading has one.
        const int heading = StartPageAnchorTop(anchors, "h");
        EXPECT_GE(place, c.low) << c.what;
        EXPECT_LE(place, c.high >= 0 ? c.high : heading) << c.what;
    }
}

// A flick of the wheel, notch after notch as fast as the window takes them, back up, and a drag of
// the bar's thumb down a page of 43,000 pixels: every screen painted on the way shows the page and no
// white, however far behind the trial is, the thumb stays under the pointer that drags it, and where
// the page stops its screen is drawn.
TEST_F(StartPageViewTest, AFastScrollShowsThePageNotWhite) {
    constexpr int kBands = 430;
    constexpr int kColours = 30;
    std::string page = "<html><body style=\"margin:0\">";
    for (int i = 0; i < kBands; ++i) {
        page += "<div style=\"height:100px;background-color:" + BandColour(i % kColours) + "\"></div>";
    }
    page += "</body></html>";
    LoopbackSite site({{"/klv_player/defaultpage.html", page}});
    ShownView shown(site);
    ASSERT_TRUE(shown.Open(StartPageAddress(site.Address("")))) << shown.View().Refusal();
    CStartPageView& view = shown.View();
    int screens = 0;
    int white = 0;
    // The screen as painted now, before the trial's next answer: its page part, every tenth row.
    const auto look = [&](const char* what) {
        UpdateWindow(view.Window());
        ++screens;
        for (int y = 0; y < 300; y += 10) {
            for (const int x : {20, 200, 380}) {
                if (shown.At(x, y) == RGB(0xFF, 0xFF, 0xFF)) {
                    ADD_FAILURE() << what << ": white at " << x << "," << y << " of the screen at "
                                  << view.ScrollY();
                    ++white;
                    return;
                }
            }
        }
    };
    const auto stoppedAt = [&](const char* what, int top) {
        shown.WaitDrawn();
        EXPECT_EQ(view.ScrollY(), top) << what;
        for (const int y : {5, 150, 295}) {
            EXPECT_EQ(BandAt(shown.At(100, y), kColours), (top + y) / 100 % kColours) << what << " at " << y;
        }
    };
    ShownView::ClickAt(100, 50); // the focus, on no link
    for (int i = 0; i < 150; ++i) {
        plat::win::InjectMouseWheel(-WHEEL_DELTA, 100, 100);
        plat::win::PumpPending();
        look("the flick down");
    }
    stoppedAt("the flick down", 150 * 80);
    for (int i = 0; i < 150; ++i) {
        plat::win::InjectMouseWheel(WHEEL_DELTA, 100, 100);
        plat::win::PumpPending();
        look("the flick up");
    }
    stoppedAt("the flick up", 0);
    // The thumb, at the bar's top, taken and dragged to the bar's bottom.
    plat::win::InjectMouseButton(plat::win::MouseButton::Left, true, 394, 10);
    plat::win::PumpPending();
    int astray = 0;
    for (int y = 10; y <= 300; y += 6) {
        plat::win::InjectMouseMove(394, y);
        plat::win::PumpPending();
        look("the drag");
        if (shown.At(394, std::min(y, 299)) != RGB(0xA0, 0xA0, 0xA0)) {
            ++astray;
        }
    }
    EXPECT_EQ(astray, 0) << "screens of the drag whose thumb was not under the pointer";
    plat::win::InjectMouseButton(plat::win::MouseButton::Left, false, 394, 300);
    plat::win::PumpPending();
    stoppedAt("the drag", kBands * 100 - 300);
    EXPECT_EQ(white, 0) << "of " << screens << " screens";
}

// A page past the bounds of a laid-out page shows where it stops: stripes across its last rows.
TEST_F(StartPageViewTest, APageCutAtItsBoundsShowsWhereItStops) {
    LoopbackSite site({{"/klv_player/defaultpage.html",
                        "<html><body style=\"margin:0;background-color:#00ff00\"><div style=\"height:" +
                            std::to_string(kMaxStartPageHeight + 5000) + "px\"></div></body></html>"}});
    ShownView shown(site);
    ASSERT_TRUE(shown.Open(StartPageAddress(site.Address("")))) << shown.View().Refusal();
    EXPECT_EQ(shown.View().PageHeight(), kMaxStartPageHeight);
    EXPECT_EQ(shown.At(100, 150), RGB(0, 0xFF, 0));
    shown.View().ScrollTo(0, 1 << 30);
    shown.WaitDrawn();
    std::set<COLORREF> bottom;
    for (int y = 270; y < 300; ++y) {
        bottom.insert(shown.At(100, y));
    }
    EXPECT_TRUE(bottom.count(RGB(0xB0, 0xB0, 0xB0)) == 1 && bottom.count(RGB(0xFF, 0xFF, 0xFF)) == 1)
        << "grey and white stripes where the page stops";
    EXPECT_EQ(shown.At(100, 100), RGB(0, 0xFF, 0)) << "the page above them";
}

// A click begins the next page and returns: the fetch and the trial run off the window's thread, and
// the page shown stays, drawn and scrollable, until the next one is ready. A host that never answers
// holds nothing.
TEST_F(StartPageViewTest, AClickDoesNotWaitForTheNextPage) {
    LoopbackSite site({{"/klv_player/defaultpage.html",
                        BandPage(10, "").replace(std::string("<html><body style=\"margin:0\">").size(), 0,
                                                 "<a href=\"/never.html\" style=\"display:block;height:"
                                                 "60px\">link</a>")}},
                      LoopbackSite::Unknown::Stalled);
    ShownView shown(site);
    ASSERT_TRUE(shown.Open(StartPageAddress(site.Address("")))) << shown.View().Refusal();
    shown.View().Click(20, 20);
    EXPECT_TRUE(shown.View().IsOpening());
    EXPECT_EQ(shown.View().Address(), StartPageAddress(site.Address("")));
    shown.View().ScrollTo(0, 500);
    shown.WaitDrawn();
    EXPECT_EQ(BandAt(shown.At(100, 150), 10), (500 + 150 - 60) / 100) << "the page shown still scrolls";
    EXPECT_TRUE(shown.View().IsOpening());
}

// Italic text of a face that has no italic is drawn slanted, as browsers draw it: the left edge of an
// "I" moves right from its foot to its top, where the upright one stands straight.
TEST_F(StartPageViewTest, ItalicIsSlantedWhereTheFaceHasNone) {
    const auto page = [](const std::string& text) {
        return "<html><body style=\"margin:10px;font-family:NanumGothic;font-size:60px\">" + text +
               "</body></html>";
    };
    LoopbackSite site({{"/klv_player/defaultpage.html", page("I")}, {"/italic.html", page("<i>I</i>")}});
    HWND owner = MainStandIn();
    CStartPageView view(site.Address(""), owner);
    ASSERT_TRUE(view.Create(owner, RECT{0, 0, 400, 300}));
    // How far the glyph's left edge moves right from its lowest row of ink to its highest.
    const auto lean = [&view] {
        int top = -1, topLeft = 0, bottomLeft = 0;
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 200; ++x) {
                const std::uint8_t* pixel = view.PixelAt(x, y);
                if (pixel && pixel[0] < 0x60) {
                    if (top < 0) {
                        top = y;
                        topLeft = x;
                    }
                    bottomLeft = x;
                    break;
                }
            }
        }
        return top < 0 ? -100 : topLeft - bottomLeft;
    };
    ASSERT_TRUE(view.Navigate(StartPageAddress(site.Address(""))));
    const int upright = lean();
    ASSERT_TRUE(view.Navigate(site.Address("/italic.html")));
    const int italic = lean();
    EXPECT_LE(std::abs(upright), 1) << "the upright letter stands straight";
    EXPECT_GE(italic, 6) << "the italic one leans right";
    DestroyWindow(owner);
}

// A large PNG drawn small is read a row at a time into its drawn size: the page shows it, and the
// trial never holds its whole pixels (64 MB here) beside what the same page without it takes.
TEST_F(StartPageViewTest, ALargePngDrawnSmallIsDecodedToItsDrawnSize) {
    const std::string page = "<html><body style=\"margin:0\"><img src=\"/big.png\" width=\"40\" "
                             "height=\"40\"></body></html>";
    LoopbackSite site({{"/klv_player/defaultpage.html", page}, {"/big.png", BlackPng(4096, 4096)}});
    LoopbackSite without({{"/klv_player/defaultpage.html", page}});
    ShownView withPicture(site);
    ShownView withoutPicture(without);
    ASSERT_TRUE(withPicture.Open(StartPageAddress(site.Address("")))) << withPicture.View().Refusal();
    ASSERT_TRUE(withoutPicture.Open(StartPageAddress(without.Address(""))))
        << withoutPicture.View().Refusal();
    const CStartPageView& view = withPicture.View();
    const CStartPageView& plain = withoutPicture.View();
    EXPECT_EQ(view.Pictures().decoded, 1);
    const std::uint8_t* middle = view.PixelAt(20, 20);
    ASSERT_NE(middle, nullptr);
    EXPECT_LT(middle[0] + middle[1] + middle[2], 30) << "the picture, black";
    EXPECT_LT(view.TrialPeakBytes(), plain.TrialPeakBytes() + (32u << 20))
        << (view.TrialPeakBytes() >> 20) << " MB against " << (plain.TrialPeakBytes() >> 20) << " MB";
}

// A picture drawn at its own large size is decoded at a bounded size and stretched, a JPEG read at a
// coarser scale: its page shows it without the trial holding its whole pixels (64 and 48 MB here,
// twice over as they were copied for drawing), where the trial once took more than its memory for
// such a page, or most of it.
// ThreadSanitizer keeps shadow memory, resident, for the memory a program touched: what a decode costs
// the trial is counted some three times there.
#if defined(__SANITIZE_THREAD__)
constexpr std::uint64_t kShadowScale = 3;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr std::uint64_t kShadowScale = 3;
#else
constexpr std::uint64_t kShadowScale = 1;
#endif
#else
constexpr std::uint64_t kShadowScale = 1;
#endif

TEST_F(StartPageViewTest, APictureDrawnLargeCostsItsPageNoMoreThanABoundedDecode) {
    const std::vector<unsigned char> photo = jpegtest::EncodeJpeg(4000, 3000);
    struct Case {
        const char* what;
        std::string picture;
        bool black; // else orange
    };
    const Case cases[] = {
        {"a PNG of 4096 x 4096", BlackPng(4096, 4096), true},
        {"a JPEG of 4000 x 3000", std::string(photo.begin(), photo.end()), false},
    };
    const std::string page = "<html><body style=\"margin:0\"><img src=\"/big\"></body></html>";
    LoopbackSite without({{"/klv_player/defaultpage.html", page}});
    ShownView withoutPicture(without);
    ASSERT_TRUE(withoutPicture.Open(StartPageAddress(without.Address(""))))
        << withoutPicture.View().Refusal();
    const std::uint64_t plain = withoutPicture.View().TrialPeakBytes();
    for (const Case& c : cases) {
        LoopbackSite site({{"/klv_player/defaultpage.html", page}, {"/big", c.picture}});
        ShownView withPicture(site);
        ASSERT_TRUE(withPicture.Open(StartPageAddress(site.Address(""))))
            << c.what << ": " << withPicture.View().Refusal();
        const CStartPageView& view = withPicture.View();
        EXPECT_EQ(view.Pictures().decoded, 1) << c.what;
        const std::uint8_t* middle = view.PixelAt(200, 150);
        ASSERT_NE(middle, nullptr) << c.what;
        if (c.black) {
            EXPECT_LT(middle[0] + middle[1] + middle[2], 30) << c.what;
        } else {
            EXPECT_GT(middle[2], 0xB0) << c.what;
            EXPECT_LT(middle[0], 0x60) << c.what;
        }
        // Its decode and the copy drawn from, and room.
        EXPECT_LT(view.TrialPeakBytes(), plain + (56ull << 20) * kShadowScale)
            << c.what << ": " << (view.TrialPeakBytes() >> 20) << " MB against " << (plain >> 20) << " MB";
    }
}

// A picture that would take a piece of drawing past what it may spend on pictures stays blank, the rest
// of the page is drawn, and it is not tried again.
TEST(StartPageDocumentTest, APictureTooCostlyToDrawStaysBlank) {
    const std::string bmp = RedBitmap(100, 100);
    StartPageBitmap measure;
    ASSERT_TRUE(measure.Create(1, 1));
    StartPageDocument document(measure.Dc(), 200, 150);
    ASSERT_TRUE(document.Open("<html><body style=\"margin:0;background-color:#00ff00\"><img src=\"/a.bmp\" "
                              "width=\"40\" height=\"40\"></body></html>",
                              "http://127.0.0.1/", [&bmp](const std::string& address) {
                                  return AcceptStartPagePicture(address, bmp, 0, 0);
                              }));
    StartPageBitmap canvas;
    ASSERT_TRUE(canvas.Create(document.PageWidth(), document.PageHeight()));
    const auto at = [&canvas](int x, int y) {
        return canvas.Pixels()[(static_cast<std::size_t>(y) * canvas.Width() + x) * 4 + 1];
    };
    document.AllowPictures(0);
    document.Draw(canvas.Dc());
    EXPECT_EQ(at(20, 20), 0xFF) << "blank: the page's green, not the picture's red";
    EXPECT_EQ(canvas.Pixels()[(static_cast<std::size_t>(100) * canvas.Width() + 150) * 4 + 1], 0xFF)
        << "the page around it is drawn";
    EXPECT_EQ(document.Pictures().refused, 1);
    EXPECT_EQ(document.Pictures().decoded, 0);
    document.AllowPictures(1'000'000);
    document.Draw(canvas.Dc());
    EXPECT_EQ(document.Pictures().decoded, 0) << "not tried again";
    // The same page given the time draws it.
    StartPageDocument given(measure.Dc(), 200, 150);
    ASSERT_TRUE(given.Open("<html><body style=\"margin:0\"><img src=\"/a.bmp\" width=\"40\" height=\"40\">"
                           "</body></html>",
                           "http://127.0.0.1/", [&bmp](const std::string& address) {
                               return AcceptStartPagePicture(address, bmp, 0, 0);
                           }));
    given.Draw(canvas.Dc());
    EXPECT_EQ(at(20, 20), 0x00) << "the picture's red";
    EXPECT_EQ(given.Pictures().decoded, 1);
}

// Boxes placed and sized at the ends of the layout's numbers, by attributes and by style (a position, a
// size, margins, borders, padding, a list's marker, underlined text, pictures and backgrounds), are
// drawn without their sums passing those numbers: the page shows, what of it is in the view drawn as
// usual, a picture stretched over the whole view included.
TEST_F(StartPageViewTest, BoxesAtTheEndsOfTheLayoutsNumbersAreDrawn) {
    const std::string far = "2147483647px", near = "-2147483648px";
    const std::string half = "-1000000000px", most = "2000000000px";
    struct Case {
        std::string box;
        bool red = false; // the view's corner covered by the red picture
    };
    const Case cases[] = {
        {"<img src=\"/red.bmp\" style=\"position:absolute;left:0;top:" + near +
         ";border:1px solid blue\" width=\"10\" height=\"2147483647\">"},
        {"<img src=\"/red.bmp\" style=\"position:absolute;left:" + near + ";top:0;width:" + far +
         ";height:" + far + "\">"},
        {"<img src=\"/red.bmp\" style=\"position:absolute;left:" + half + ";top:" + half + ";width:" + most +
             ";height:" + most + "\">",
         true},
        {"<div style=\"position:absolute;left:" + half + ";top:" + half + ";width:" + most +
             ";height:" + most + ";background-image:url(/red.bmp);background-size:" + most + " " + most +
             ";background-repeat:no-repeat\"></div>",
         true},
        {"<div style=\"position:absolute;left:0;top:" + near + ";width:50px;height:" + far +
         ";background-color:red;border:3px solid blue\"></div>"},
        {"<div style=\"position:absolute;left:" + far + ";top:" + far + ";width:" + far + ";height:" + far +
         ";background-image:url(/red.bmp);border:3px solid blue\"></div>"},
        {"<div style=\"margin-top:" + near + ";margin-left:" + near + ";height:" + far + ";border-top:" +
         far + " solid blue;border-left:" + far + " solid blue;padding:" + far + "\">x</div>"},
        {"<div style=\"border-bottom:" + far + " solid blue;border-right:" + far + " solid blue\">x</div>"},
        {"<ul style=\"position:absolute;top:" + far + ";left:" + far + "\"><li style=\"font-size:" + far +
         "\">x</li></ul>"},
        {"<a href=\"/x.html\" style=\"position:absolute;top:" + far + ";left:" + far + "\">under</a>"},
        {"<a href=\"/y.html\" style=\"display:block;position:absolute;top:" + near + ";left:" + near +
         ";width:" + far + ";height:" + far + ";padding:" + far + "\">under</a>"},
    };
    for (const Case& c : cases) {
        LoopbackSite site({{"/klv_player/defaultpage.html",
                            "<html><body style=\"margin:0;background-color:#00ff00\">" + c.box +
                                "<p style=\"position:absolute;left:0;top:200px;width:40px;height:40px;"
                                "margin:0;background-color:#0000ff\"></p></body></html>"},
                           {"/red.bmp", RedBitmap()}});
        HWND owner = MainStandIn();
        CStartPageView view(site.Address(""), owner);
        ASSERT_TRUE(view.Create(owner, RECT{0, 0, 400, 300}));
        EXPECT_TRUE(view.Navigate(StartPageAddress(site.Address("")))) << c.box << ": " << view.Refusal();
        const BYTE* blue = view.PixelAt(20, 220);
        const BYTE* corner = view.PixelAt(300, 100);
        if (blue && corner) {
            EXPECT_EQ(blue[0], 0xFF) << c.box;
            EXPECT_EQ(blue[1], 0x00) << c.box;
            EXPECT_EQ(corner[2], c.red ? 0xFF : 0x00) << c.box;
            EXPECT_EQ(corner[1], c.red ? 0x00 : 0xFF) << c.box;
        }
        DestroyWindow(owner);
    }
}

} // namespace
