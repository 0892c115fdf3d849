// The start page's pictures as a browser draws them, read back from the trial's drawing: transparent
// and half-transparent ones blended over the page, at their own size, stretched, shrunk and as
// backgrounds; GIFs shown; and pictures whose headers are past the decoder's size refused by them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/win/windows.h"
#include "shell/start_page.h"
#include "shell/start_page_document.h"
#include "shell/start_page_trial.h"
#include "shell/start_page_view.h"
#include "tests/shell/loopback_site.h"
#include "tests/shell/start_page_trial_folder.h"
#include "tests/support/gif_files.h"
#include "tests/support/jpeg_files.h"
#include "tests/support/owner_window.h"

namespace {

// A plain top-level window for the view to belong to.
class OwnerWindow : public testsupport::OwnerWindow {
public:
    OwnerWindow() : testsupport::OwnerWindow("StartPagePicturesOwner", 520, 420) {}
};

std::string Big32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// A PNG of 8-bit samples: its rows as stored (without their filter bytes), and chunks such as tRNS
// and PLTE before its data.
std::string Png(int width, int height, int colourType, const std::vector<std::string>& rows,
                const std::vector<std::pair<std::string, std::string>>& chunks = {},
                bool interlaced = false) {
    std::string out = "\x89PNG\r\n\x1a\n";
    const auto chunk = [&out](const std::string& type, const std::string& data) {
        const std::string typed = type + data;
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
        out += Big32(static_cast<std::uint32_t>(data.size())) + typed + Big32(crc);
    };
    std::string header = Big32(static_cast<std::uint32_t>(width)) + Big32(static_cast<std::uint32_t>(height));
    header += {8, static_cast<char>(colourType), 0, 0, static_cast<char>(interlaced ? 1 : 0)};
    chunk("IHDR", header);
    for (const auto& [type, data] : chunks) {
        chunk(type, data);
    }
    std::string raw;
    for (const std::string& row : rows) {
        raw += '\0' + row;
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    packed.resize(size);
    chunk("IDAT", packed);
    chunk("IEND", "");
    return out;
}

std::string Pixel(int r, int g, int b, int a) {
    return {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b), static_cast<char>(a)};
}

// 120 x 120, transparent white around a red square (41 to 80 each way, so that a picture shrunk to half
// mixes its edge with the transparent white), with a strip of half-transparent blue (rows 100 to 109).
std::string LogoPng() {
    std::vector<std::string> rows;
    for (int y = 0; y < 120; ++y) {
        std::string row;
        for (int x = 0; x < 120; ++x) {
            row += y >= 100 && y < 110                        ? Pixel(0, 0, 255, 128)
                   : x >= 41 && x <= 80 && y >= 41 && y <= 80 ? Pixel(255, 0, 0, 255)
                                                              : Pixel(255, 255, 255, 0);
        }
        rows.push_back(row);
    }
    return Png(120, 120, 6, rows);
}

// 30 x 20 in thirds across, each of a kind of PNG with a transparent colour: the first third that
// colour, the rest `second` and `third`.
std::string Thirds(int colourType, const std::string& transparent, const std::string& second,
                   const std::string& third, const std::vector<std::pair<std::string, std::string>>& chunks) {
    std::string row;
    for (int x = 0; x < 30; ++x) {
        row += x < 10 ? transparent : x < 20 ? second : third;
    }
    return Png(30, 20, colourType, std::vector<std::string>(20, row), chunks);
}

struct Expected {
    const char* what;
    int x, y;
    int r, g, b;
};

// The page's pixels at the points given, each within a step of rounding.
void ExpectPixels(const CStartPageView& view, const std::vector<Expected>& points) {
    for (const Expected& e : points) {
        const std::uint8_t* p = view.PixelAt(e.x, e.y);
        ASSERT_NE(p, nullptr) << e.what;
        EXPECT_NEAR(p[2], e.r, 2) << e.what << ": red at " << e.x << "," << e.y;
        EXPECT_NEAR(p[1], e.g, 2) << e.what << ": green at " << e.x << "," << e.y;
        EXPECT_NEAR(p[0], e.b, 2) << e.what << ": blue at " << e.x << "," << e.y;
    }
}

std::string At(int left, int top, const std::string& rest) {
    return "<div style=\"position:absolute;left:" + std::to_string(left) + "px;top:" + std::to_string(top) +
           "px;" + rest + "</div>";
}

std::string Img(int left, int top, const std::string& src, int width = 0, int height = 0) {
    const std::string size =
        width ? " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"" : "";
    return At(left, top, "\"><img style=\"display:block\" src=\"" + src + "\"" + size + ">");
}

std::string Background(int left, int top, int width, int height, const std::string& src) {
    return At(left, top,
              "width:" + std::to_string(width) + "px;height:" + std::to_string(height) +
                  "px;background-image:url(" + src + ");background-repeat:no-repeat\">");
}

std::string LimePage(const std::string& body) {
    return "<html><body style=\"margin:0;background-color:#00ff00\">" + body + "</body></html>";
}

class StartPagePicturesTest : public ::testing::Test {
    StartPageTrialFolder folder_;
};

// Over a lime page, a picture's transparent pixels show the page and its half-transparent ones blend
// with it, as a browser draws them: half-transparent pure blue over lime is (0, 127, 128). So at its own
// size, stretched, shrunk (where the red square's edge mixes with transparent white, and is half red,
// not pink), as a background, and for the transparent colour of a grey, an RGB and a palette PNG.
TEST_F(StartPagePicturesTest, TransparentPicturesAreBlendedOverThePage) {
    const std::string page =
        LimePage(Img(0, 0, "/logo.png") + Img(130, 0, "/logo.png", 240, 240) +
                 Img(380, 0, "/logo.png", 60, 60) + Background(0, 250, 120, 120, "/logo.png") +
                 Img(150, 260, "/grey.png") + Img(190, 260, "/rgb.png") + Img(230, 260, "/palette.png"));
    const std::string plte =
        std::string("\xff\0\xff", 3) + std::string("\xff\0\0", 3) + std::string("\0\0\xff", 3);
    LoopbackSite site(
        {{"/klv_player/defaultpage.html", page},
         {"/logo.png", LogoPng()},
         {"/grey.png",
          Thirds(0, std::string(1, '\0'), "\xff", std::string(1, '\x80'), {{"tRNS", std::string(2, '\0')}})},
         {"/rgb.png", Thirds(2, std::string("\xff\0\xff", 3), std::string("\0\0\xff", 3),
                             std::string("\xff\0\0", 3), {{"tRNS", std::string("\0\xff\0\0\0\xff", 6)}})},
         {"/palette.png", Thirds(3, std::string(1, '\0'), "\x01", "\x02",
                                 {{"PLTE", plte}, {"tRNS", std::string("\0\xff\x80", 3)}})}});
    const OwnerWindow owner;
    CStartPageView view(site.Address(""), owner.Get());
    ASSERT_TRUE(view.Create(owner.Get(), RECT{0, 0, 500, 400}));
    ASSERT_TRUE(view.Navigate(StartPageAddress(site.Address("")))) << view.Refusal();
    EXPECT_EQ(view.Pictures().decoded, 4);
    ExpectPixels(view, {
                           {"own size, transparent", 10, 10, 0, 255, 0},
                           {"own size, red", 60, 60, 255, 0, 0},
                           {"own size, half-transparent blue", 60, 105, 0, 127, 128},
                           {"stretched, transparent", 140, 10, 0, 255, 0},
                           {"stretched, red", 250, 120, 255, 0, 0},
                           {"stretched, half-transparent blue", 250, 210, 0, 127, 128},
                           {"shrunk, transparent", 385, 5, 0, 255, 0},
                           {"shrunk, red", 410, 30, 255, 0, 0},
                           {"shrunk, the red square's edge", 400, 30, 128, 127, 0},
                           {"shrunk, half-transparent blue", 390, 52, 0, 127, 128},
                           {"background, transparent", 10, 260, 0, 255, 0},
                           {"background, red", 60, 310, 255, 0, 0},
                           {"background, half-transparent blue", 60, 355, 0, 127, 128},
                           {"grey, its transparent grey", 155, 270, 0, 255, 0},
                           {"grey, white", 165, 270, 255, 255, 255},
                           {"grey, grey", 175, 270, 128, 128, 128},
                           {"RGB, its transparent magenta", 195, 270, 0, 255, 0},
                           {"RGB, blue", 205, 270, 0, 0, 255},
                           {"palette, its transparent entry", 235, 270, 0, 255, 0},
                           {"palette, red", 245, 270, 255, 0, 0},
                           {"palette, its half-transparent blue", 255, 270, 0, 127, 128},
                       });
}

// A GIF shows its first frame, with its transparent colour over the page: plain, interlaced and
// stretched, and as a background.
TEST_F(StartPagePicturesTest, AGifIsShownWithItsTransparentColour) {
    giftest::Frame frame;
    frame.width = 20;
    frame.height = 20;
    frame.colours = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}, {255, 255, 255}};
    frame.transparent = 0;
    // Left half transparent, right half red above blue.
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            frame.indices.push_back(x < 10 ? 0 : y < 10 ? 1 : 2);
        }
    }
    giftest::Frame interlaced = frame;
    interlaced.interlaced = true;
    const std::string page =
        LimePage(Img(0, 0, "/a.gif") + Img(40, 0, "/i.gif", 40, 40) + Background(100, 0, 20, 20, "/a.gif"));
    LoopbackSite site({{"/klv_player/defaultpage.html", page},
                       {"/a.gif", giftest::EncodeGif(frame)},
                       {"/i.gif", giftest::EncodeGif(interlaced)}});
    const OwnerWindow owner;
    CStartPageView view(site.Address(""), owner.Get());
    ASSERT_TRUE(view.Create(owner.Get(), RECT{0, 0, 300, 200}));
    ASSERT_TRUE(view.Navigate(StartPageAddress(site.Address("")))) << view.Refusal();
    EXPECT_EQ(view.Pictures().decoded, 2);
    ExpectPixels(view, {
                           {"transparent", 5, 5, 0, 255, 0},
                           {"red", 15, 5, 255, 0, 0},
                           {"blue", 15, 15, 0, 0, 255},
                           {"interlaced, stretched, transparent", 50, 30, 0, 255, 0},
                           {"interlaced, stretched, red", 70, 10, 255, 0, 0},
                           {"interlaced, stretched, blue", 70, 30, 0, 0, 255},
                           {"background, transparent", 105, 5, 0, 255, 0},
                           {"background, blue", 115, 15, 0, 0, 255},
                       });
}

// A CMYK JPEG, and a YCCK one as ImageMagick writes them, show in their colours as a browser shows
// them, at their own size and drawn smaller.
TEST_F(StartPagePicturesTest, ACmykJpegIsShownInItsColours) {
    const unsigned char red[4] = {0, 255, 255, 0}, blue[4] = {255, 255, 0, 0};
    const std::vector<unsigned char> cmyk = jpegtest::EncodeInk(40, 40, red, JCS_CMYK, false);
    const std::vector<unsigned char> ycck = jpegtest::EncodeInk(80, 80, blue, JCS_YCCK, true);
    LoopbackSite site(
        {{"/klv_player/defaultpage.html", LimePage(Img(0, 0, "/cmyk.jpg") + Img(50, 0, "/ycck.jpg", 20, 20))},
         {"/cmyk.jpg", std::string(cmyk.begin(), cmyk.end())},
         {"/ycck.jpg", std::string(ycck.begin(), ycck.end())}});
    const OwnerWindow owner;
    CStartPageView view(site.Address(""), owner.Get());
    ASSERT_TRUE(view.Create(owner.Get(), RECT{0, 0, 200, 100}));
    ASSERT_TRUE(view.Navigate(StartPageAddress(site.Address("")))) << view.Refusal();
    EXPECT_EQ(view.Pictures().decoded, 2);
    for (const auto& [what, x, y, r, g, b] : {std::tuple{"CMYK, red", 20, 20, 255, 0, 0},
                                              std::tuple{"YCCK drawn smaller, blue", 60, 10, 0, 0, 255}}) {
        const std::uint8_t* p = view.PixelAt(x, y);
        ASSERT_NE(p, nullptr) << what;
        EXPECT_NEAR(p[2], r, 8) << what;
        EXPECT_NEAR(p[1], g, 8) << what;
        EXPECT_NEAR(p[0], b, 8) << what;
    }
}

// The trial program, run with its debug lines on and its standard error kept in a file.
class DebugTrial {
public:
    DebugTrial()
        : folder_(std::filesystem::current_path() / ("start-page-debug-trial-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        const std::string program = (folder_ / kStartPageTrialProgram).string();
        std::ofstream(program) << "#!/bin/sh\nKALEVO_DEBUG=1 exec '" << StartPageTrialFolder::AppDir() << "/"
                               << kStartPageTrialProgram << "' \"$@\" 2>>'" << Log() << "'\n";
        chmod(program.c_str(), 0755);
    }
    ~DebugTrial() { std::filesystem::remove_all(folder_); }
    DebugTrial(const DebugTrial&) = delete;
    DebugTrial& operator=(const DebugTrial&) = delete;
    std::string Folder() const { return folder_.string(); }
    std::string Log() const { return (folder_ / "trial.log").string(); }
    std::string Lines() const {
        std::ifstream in(Log());
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path folder_;
};

// A grey PNG of `width` x `height`, all black, interlaced: the filter byte and the zero samples of each
// row of its seven passes.
std::string InterlacedPng(int width, int height) {
    const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                              {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::size_t raw = 0;
    for (const auto& [x, y, dx, dy] : passes) {
        const std::size_t columns = width > x ? static_cast<std::size_t>((width - x + dx - 1) / dx) : 0;
        const std::size_t rows = height > y ? static_cast<std::size_t>((height - y + dy - 1) / dy) : 0;
        raw += columns && rows ? rows * (1 + columns) : 0;
    }
    return Png(width, height, 0, {std::string(raw - 1, '\0')}, {}, true);
}

// A BMP's file and information headers for `bits` a pixel, its rows `rowsAt` bytes into its `size`
// bytes (the headers' 54 and what of its colour table and rows the caller adds).
std::string BmpHeaders(std::uint32_t width, std::uint32_t height, int bits, std::uint32_t rowsAt,
                       std::uint32_t size) {
    std::string bytes(size, '\0');
    const auto put = [&bytes](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
        }
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, size);
    put(10, rowsAt);
    put(14, 40);
    put(18, width);
    put(22, height);
    bytes[26] = 1;
    bytes[28] = static_cast<char>(bits);
    return bytes;
}

// A BMP of one bit per pixel, `width` x `height`, all of its first colour (blue, then red).
std::string OneBitBmp(std::uint32_t width, std::uint32_t height) {
    const std::uint32_t stride = (width + 31) / 32 * 4;
    std::string bytes = BmpHeaders(width, height, 1, 62, 62 + stride * height);
    bytes.replace(54, 8, std::string("\0\0\xFF\0\xFF\0\0\0", 8));
    return bytes;
}

// A Targa picture of 2 x 2, 24 bits, blue, green / red, white: an 18-byte header (no signature) and
// its rows from the bottom.
std::string Targa() {
    std::string bytes(18, '\0');
    bytes[2] = 2; // true colour, not compressed
    bytes[12] = 2;
    bytes[14] = 2;
    bytes[16] = 24;
    return bytes + std::string("\xFF\0\0\0\xFF\0\0\0\xFF\xFF\xFF\xFF", 12);
}

// Every picture that stays blank has a KALEVO_DEBUG=1 line naming why and the bound it passed. A
// picture whose header is past what the decoder takes (16,384 pixels a side, 64 Mi pixels) is refused
// by its header, whatever its format, the rest of its file never fetched (the host here never sends
// it, and would hold the page's fetch to its end), also when the header stands behind more than a
// quarter of a megabyte of a JPEG's metadata; so is one whose announced length is past a picture's
// bytes. A BMP or an interlaced PNG past the pixels a decode may read whole stays blank as it is drawn.
// A picture of a format a browser does not show stays blank, the rest of it not fetched once its
// first bytes show the format. A picture still coming when the page's fetch time ends, and one that
// had no time left to begin, stay blank too.
TEST(StartPagePictureBoundsTest, EveryBlankPictureIsNamedWithTheBoundItPassed) {
    const std::vector<unsigned char> jpeg = jpegtest::EncodeJpeg(16, 16);
    // A JPEG's first segments, through its frame header, saying it is `width` x `height`.
    const auto jpegHeader = [&jpeg](int width, int height) {
        std::string bytes(jpeg.begin(), jpeg.end());
        for (std::size_t at = 2;; at += 2 + (static_cast<unsigned char>(bytes[at + 2]) << 8) +
                                        static_cast<unsigned char>(bytes[at + 3])) {
            if (static_cast<unsigned char>(bytes[at + 1]) == 0xC0) {
                bytes[at + 5] = static_cast<char>(height >> 8);
                bytes[at + 6] = static_cast<char>(height);
                bytes[at + 7] = static_cast<char>(width >> 8);
                bytes[at + 8] = static_cast<char>(width);
                return bytes.substr(0, at + 20);
            }
        }
    };
    // Segments of metadata of some 64 KiB each, as a camera's or an editor's.
    const auto metadata = [](int count) {
        std::string segments;
        for (int i = 0; i < count; ++i) {
            segments += std::string("\xFF\xE1\xFF\xFF", 4) + std::string(0xFFFD, static_cast<char>('a' + i));
        }
        return segments;
    };
    const std::string wide = jpegHeader(12000, 9000);
    // The headers of a 24-bit BMP alone, as a host sends them first.
    const auto bmpHeader = [](std::uint32_t width, std::uint32_t height) {
        return BmpHeaders(width, height, 24, 54, 54);
    };
    struct Case {
        std::string path;
        std::string bytes;  // the start of the file, or the whole of it
        std::size_t length; // announced, of which the host sends only `bytes`; 0: the whole file
        std::string line;
        std::string attributes = "";
    };
    constexpr long kFetchMs = 1500;
    const std::string decoder = "is past the decoder's 16384 pixels a side and 64 Mi pixels: not fetched";
    const std::string late = "is past the page's fetch time (" + std::to_string(kFetchMs) +
                             " ms of it were left for its pictures)";
    const std::string drawn = " width=\"50\" height=\"50\"";
    const std::string unshown = "a picture is no PNG, JPEG, BMP or GIF: it stays blank";
    const Case cases[] = {
        {"/wide.jpg", wide, 3u << 20, "a picture of 12000x9000 " + decoder},
        {"/huge.jpg", jpegHeader(65500, 65500), 3u << 20, "a picture of 65500x65500 " + decoder},
        {"/wide.bmp", bmpHeader(12000, 9000), 3u << 20, "a picture of 12000x9000 " + decoder},
        {"/huge.bmp", bmpHeader(65500, 65500), 3u << 20, "a picture of 65500x65500 " + decoder},
        {"/long.png", "\x89PNG\r\n\x1a\n", 5u << 20,
         "a picture is past a picture's bytes (4 MiB): not fetched"},
        {"/metadata.jpg", wide.substr(0, 2) + metadata(5) + wide.substr(2) + metadata(2), 3u << 20,
         "a picture of 12000x9000 " + decoder},
        {"/one-bit.bmp", OneBitBmp(2100, 2100), 0,
         "a picture of 2100x2100 is past the 4 Mi pixels a decode may read of it: it stays blank", drawn},
        // After the one-bit BMP, as it fills the view. Drawn smaller, it is summed as its passes come; at its
        // size, its sums too are past the bound.
        {"/interlaced.png", InterlacedPng(2100, 2100), 0,
         "a picture of 2100x2100 is past the 4 Mi pixels a decode may read of it: it stays blank",
         " width=\"2100\" height=\"2100\""},
        {"/picture.tga", Targa(), 0, unshown},
        {"/held.tga", Targa(), 3u << 20, unshown},
        {"/late.png", "\x89PNG\r\n\x1a\n", 3u << 20, "a picture " + late + ": 8 bytes of it came"},
        {"/after.png", "", 0, "a picture " + late + ": not fetched"},
    };
    std::string body;
    std::map<std::string, std::string> whole;
    std::map<std::string, LoopbackSite::Begun> begun;
    for (const Case& c : cases) {
        body += "<img src=\"" + c.path + "\"" + c.attributes + ">";
        if (c.length == 0) {
            whole[c.path] = c.bytes;
        } else {
            begun[c.path] = {c.bytes, c.length};
        }
    }
    LoopbackSite site(whole, LoopbackSite::Unknown::NotFound, begun);
    const DebugTrial debug;
    const StartPageTrialFolder folder(debug.Folder());
    StartPageTrial trial(400, 300, site.Host(),
                         {"<html><body style=\"margin:0\">" + body + "<p>Hello</p></body></html>",
                          site.Address("/klv_player/defaultpage.html"), kFetchMs});
    const StartPageTrialResult opened = trial.Collect();
    ASSERT_TRUE(opened.accepted) << opened.why;
    EXPECT_EQ(opened.pictures.refused, 8) << "all but the two that had no time";
    const std::string lines = debug.Lines();
    for (const Case& c : cases) {
        EXPECT_NE(lines.find("start page: " + site.Address(c.path) + ": " + c.line + "\n"), std::string::npos)
            << c.path << " in:\n"
            << lines;
    }
}

// A picture whose file came whole is taken only in a format a browser shows, whatever the decoder reads.
TEST(StartPagePictureBoundsTest, APictureOfAFormatNoBrowserShowsIsNotTaken) {
    EXPECT_EQ(AcceptStartPagePicture("http://127.0.0.1/a.tga", Targa(), 0, 0).state,
              StartPagePicture::State::Missing);
    const std::string bmp = BmpHeaders(2, 2, 24, 54, 54 + 16);
    EXPECT_EQ(AcceptStartPagePicture("http://127.0.0.1/a.bmp", bmp, 0, 0).state,
              StartPagePicture::State::Ready);
}

// The bound a picture passes, by its size and by its bytes, for what the page's pictures have taken.
TEST(StartPagePictureBoundsTest, TheBoundPassedIsNamed) {
    EXPECT_EQ(StartPagePicturePixelsPast(4096, 4096, 0), "");
    EXPECT_EQ(StartPagePicturePixelsPast(16385, 1, 0),
              "past the decoder's 16384 pixels a side and 64 Mi pixels");
    EXPECT_EQ(StartPagePicturePixelsPast(1, 1, kMaxStartPagePicturePixels),
              "past the page's pixels of pictures (0 left of 16 Mi)");
    EXPECT_EQ(
        StartPagePictureBytesPast(kMaxStartPagePictureFileBytes, kMaxStartPagePictureBytes - (4u << 20)), "");
    EXPECT_EQ(StartPagePictureBytesPast(kMaxStartPagePictureFileBytes + 1, 0),
              "past a picture's bytes (4 MiB)");
    EXPECT_EQ(StartPagePictureBytesPast(2u << 20, kMaxStartPagePictureBytes - (1u << 20)),
              "past the page's bytes of pictures (1048576 left of 32 MiB)");
}

} // namespace
