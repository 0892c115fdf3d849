// Start pages of one costly picture, made by a tool nobody here wrote (ImageMagick) where the benchmark
// runs, when it starts: a PNG of 4,096 x 4,096 with alpha (a small file) at its own size and drawn at
// 40 x 40, a photo-like JPEG of 4,000 x 3,000 at its own size, a GIF of 4,000 x 3,000 drawn at 200 x
// 150, a PNG of 16 x 16 whose compressed stream runs on past its rows for a gibibyte of zeros (a
// 1 MB file: ImageMagick's picture, its stream written again with the zeros after its rows), the same
// PNG behind 128 compressed text chunks that each inflate to 8 MB (a 1 MB file), and a GIF of 64 x 64
// in 4 colours whose codes start with 10.3 million clear codes (a 3.9 MB file: ImageMagick's picture,
// its codes written again behind them).
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/shell/tool_run.h"
#include "bench/support/player_process.h"
#include "tests/support/gif_files.h"
#include "tests/support/png_files.h"

namespace start_pages {

struct PicturePage {
    std::string name;
    std::string html;
    std::map<std::string, std::string> files; // path on the site, bytes
};

struct PicturePages {
    std::vector<PicturePage> pages;
    std::string why; // what failed, when a picture could not be made: the run is broken
};

inline constexpr const char* kInstallImageMagick =
    "install Debian's package imagemagick (scripts/setup-deps does)";

// The ImageMagick program to draw with: `magick` of version 7, or the `convert` of version 6, under the
// name Debian gives it or as `convert`. Another program can stand on the PATH as `convert` (one of
// GraphicsMagick, or one that only turns PNGs into other formats), so each must say that it is
// ImageMagick. Empty, with `why` set, when none does.
inline std::string FindImageMagick(const std::string& folder, std::string& why) {
    std::string others;
    for (const char* program : {"magick", "convert-im6.q16", "convert"}) {
        const ToolResult tool = RunTool(folder, {program, "-version"}, true);
        if (tool.run == ToolRun::Missing) {
            continue;
        }
        if (tool.run == ToolRun::Done && tool.output.rfind("Version: ImageMagick ", 0) == 0) {
            return program;
        }
        others += std::string(others.empty() ? "" : ", ") + program;
    }
    why = others.empty() ? "ImageMagick is not installed (no magick or convert on the PATH): "
                         : "ImageMagick is not installed (" + others + " on the PATH is another program): ";
    why += kInstallImageMagick;
    return {};
}

inline PicturePages MakePicturePages(const std::string& folder) {
    PicturePages made;
    const std::string magick = FindImageMagick(folder, made.why);
    if (magick.empty()) {
        return made;
    }
    const std::vector<std::vector<std::string>> runs = {
        {magick, "-size", "4096x4096", "xc:none", "-fill", "rgba(200,30,30,0.8)", "-draw",
         "circle 2048,2048 2048,100", "png32:big.png"},
        {magick, "-seed", "7", "-size", "4000x3000", "plasma:fractal", "-quality", "90", "photo.jpg"},
        {magick, "-size", "4000x3000", "gradient:yellow-navy", "-colors", "32", "big.gif"},
        {magick, "-size", "16x16", "gradient:red-blue", "small.png"},
        {magick, "-size", "64x64", "gradient:yellow-navy", "-colors", "4", "small.gif"},
    };
    for (const std::vector<std::string>& args : runs) {
        const ToolResult tool = RunTool(folder, args);
        if (tool.run != ToolRun::Done) {
            made.why = magick + " " + args.back() + " failed" +
                       (tool.errors.empty() ? std::string() : ": " + tool.errors) + " (" +
                       kInstallImageMagick + ")";
            return made;
        }
    }
    const std::string png = bench_player::ReadAll((std::filesystem::path(folder) / "big.png").string());
    const std::string jpeg = bench_player::ReadAll((std::filesystem::path(folder) / "photo.jpg").string());
    const std::string gif = bench_player::ReadAll((std::filesystem::path(folder) / "big.gif").string());
    const std::string small = bench_player::ReadAll((std::filesystem::path(folder) / "small.png").string());
    const pngtest::Bytes written =
        pngtest::WithZerosAfterItsRows(pngtest::Bytes(small.begin(), small.end()), std::uint64_t{1} << 30);
    const std::string tailed(written.begin(), written.end());
    pngtest::Bytes text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
    const pngtest::Bytes texted =
        pngtest::WithChunksAfterItsHeader(pngtest::Bytes(small.begin(), small.end()),
                                          {{"zTXt", pngtest::CompressedChunkData(text, 7999000)}}, 128);
    const std::string textPng(texted.begin(), texted.end());
    const std::string clearGif = giftest::WithClearCodesBeforeItsPixels(
        bench_player::ReadAll((std::filesystem::path(folder) / "small.gif").string()), 10300000);
    if (png.empty() || jpeg.empty() || gif.empty() || tailed.empty() || textPng.empty() || clearGif.empty()) {
        made.why = magick + " wrote no picture";
        return made;
    }
    const auto page = [](const std::string& img) {
        return "<html><head><title>Kalevo Start</title></head><body><h1>Welcome</h1><p>New presets this "
               "week.</p>" +
               img + "<p>More below the picture.</p></body></html>";
    };
    made.pages = {
        {"png4096", page("<img src=\"/big.png\">"), {{"/big.png", png}}},
        {"png4096-at40", page("<img src=\"/big.png\" width=\"40\" height=\"40\">"), {{"/big.png", png}}},
        {"jpeg4000", page("<img src=\"/photo.jpg\">"), {{"/photo.jpg", jpeg}}},
        {"gif4000-at200", page("<img src=\"/big.gif\" width=\"200\" height=\"150\">"), {{"/big.gif", gif}}},
        {"png16-long-stream",
         page("<img src=\"/small.png\" width=\"64\" height=\"64\">"),
         {{"/small.png", tailed}}},
        {"png16-text-chunks",
         page("<img src=\"/text.png\" width=\"64\" height=\"64\">"),
         {{"/text.png", textPng}}},
        {"gif64-clear-codes", page("<img src=\"/clears.gif\">"), {{"/clears.gif", clearGif}}},
    };
    return made;
}

} // namespace start_pages
