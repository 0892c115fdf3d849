// The start page check: the title test on the first bytes of the reply, against a loopback server,
// and the navigation rules of the page.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <map>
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
    const BYTE* red = view.Canvas().Bits() + (static_cast<std::size_t>(80) * 400 + 10) * 4;
    EXPECT_EQ(red[2], 0xFF);
    EXPECT_EQ(red[1], 0x00);
    view.Click(20, 20);
    EXPECT_EQ(view.Address(), site.Address("/two.html"));
    const BYTE* green = view.Canvas().Bits() + (static_cast<std::size_t>(150) * 400 + 200) * 4;
    EXPECT_EQ(green[1], 0xFF);
    EXPECT_EQ(green[2], 0x00);
    DestroyWindow(owner);
}

// The view shows the page as its trial drew it and lays it out itself once the navigation is over: a
// click whose link leads nowhere redraws the page from that layout, pixel for pixel the same.
TEST_F(StartPageViewTest, TheViewLaysOutThePageItsTrialDrew) {
    LoopbackSite site(
        {{"/klv_player/defaultpage.html",
          LinkPage("/missing.html", "<p>Some <b>words</b> beside a picture <img src=\"/red.bmp\" "
                                    "width=\"40\" height=\"30\"></p><ol><li>one</li></ol>")},
         {"/red.bmp", RedBitmap()}});
    HWND owner = MainStandIn();
    CStartPageView view(site.Address(""), owner);
    ASSERT_TRUE(view.Create(owner, RECT{0, 0, 400, 300}));
    ASSERT_TRUE(view.Navigate(StartPageAddress(site.Address(""))));
    EXPECT_EQ(view.LastWork().layoutUs, 0u) << "no layout during the navigation";
    plat::win::PumpPending();
    EXPECT_GT(view.LastWork().layoutUs, 0u);
    const std::vector<BYTE> drawn(view.Canvas().Bits(), view.Canvas().Bits() + 400 * 300 * 4);
    view.Click(20, 20);
    EXPECT_EQ(view.Address(), StartPageAddress(site.Address(""))) << "the link leads nowhere";
    EXPECT_GT(view.LastWork().drawUs, 0u);
    EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), view.Canvas().Bits()));
    EXPECT_EQ(view.Pictures().decoded, 1);
    DestroyWindow(owner);
}

// The page's pictures together may have the view's pixels: each is measured by its header, and one
// past what is left is never decoded and stays blank. So does a small JPEG split into more scans than
// the decoder takes, which costs a pass over the picture per scan.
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
         {"/c.bmp", RedBitmap(100, 100)},
         {"/two.html", "<html><body><img src=\"/c.bmp\"></body></html>"}});
    HWND owner = MainStandIn();
    CStartPageView view(site.Address(""), owner);
    ASSERT_TRUE(view.Create(owner, RECT{0, 0, 200, 100}));
    ASSERT_TRUE(view.Navigate(StartPageAddress(site.Address(""))));
    EXPECT_EQ(view.Pictures().refused, 3) << "the huge picture, the one of many scans and the last one "
                                             "past the view's 20,000";
    EXPECT_EQ(view.Pictures().decoded, 2);
    EXPECT_EQ(view.Pictures().pixels, 20000);
    for (const int x : {50, 150}) {
        const BYTE* pixel = view.Canvas().Bits() + (static_cast<std::size_t>(50) * 200 + x) * 4;
        EXPECT_EQ(pixel[2], 0xFF) << x;
        EXPECT_EQ(pixel[1], 0x00) << x;
    }
    ASSERT_TRUE(view.Navigate(site.Address("/two.html")));
    EXPECT_EQ(view.Pictures().decoded, 1) << "a new page has a budget of its own";
    EXPECT_EQ(view.Pictures().refused, 0);
    DestroyWindow(owner);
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
    plat::win::PumpPending();
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(view.Address(), StartPageAddress(site.Address("")));
    EXPECT_FALSE(view.Navigate("http://elsewhere.invalid/page.html"));
    ASSERT_TRUE(view.Navigate(site.Address("/quit.html")));
    view.Click(20, 20);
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
        const BYTE* pixel = view.Canvas().Bits() + (static_cast<std::size_t>(150) * 400 + 200) * 4;
        EXPECT_EQ(pixel[1], 0xFF) << page;
        EXPECT_EQ(pixel[2], 0x00) << page;
        DestroyWindow(owner);
    }
}

// Pages whose fonts would take the memory of the machine, and the one that took seconds to lay out:
// each shows, within the bounds of its fonts and of the text caches.
TEST_F(StartPageViewTest, PagesOfHugeAndManyFontsShowWithinTheirBounds) {
    for (const std::string& page : fontpages::Pages()) {
        SCOPED_TRACE(page.substr(0, 60));
        LoopbackSite site({{"/klv_player/defaultpage.html", page}});
        HWND owner = MainStandIn();
        CStartPageView view(site.Address(""), owner);
        ASSERT_TRUE(view.Create(owner, RECT{0, 0, 400, 300}));
        gdi::ResetFontCachePeak();
        ASSERT_TRUE(view.Navigate(StartPageAddress(site.Address(""))));
        const StartPageFonts::Use& fonts = view.Fonts();
        EXPECT_LE(fonts.largest, 300);
        EXPECT_LE(fonts.fonts, kMaxStartPageFonts);
        EXPECT_LE(fonts.families, kMaxStartPageFontFamilies);
        // The view shows the page as its trial drew it; the same layout and draw in this process.
        // Measuring renders nothing, and drawing only the glyphs that show: the view holds some six
        // hundred syllables of 14 pixels, of all the page's thousands.
        StartPageBitmap canvas;
        ASSERT_TRUE(canvas.Create(400, 300));
        StartPageDocument document(canvas.Dc(), 400, 300);
        ASSERT_TRUE(document.Open(page, site.Address("/"), {}));
        document.Draw();
        EXPECT_EQ(document.Fonts().fonts, fonts.fonts);
        const gdi::FontCacheUse cache = gdi::FontCacheUsage();
        EXPECT_LT(cache.rendered, 1000u);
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
            ink = view.Canvas().Bits()[(static_cast<std::size_t>(y) * 400 + x) * 4] < 0x80;
        }
        rows += ink ? 1 : 0;
    }
    EXPECT_GT(rows, 70);
    DestroyWindow(owner);
}

} // namespace
