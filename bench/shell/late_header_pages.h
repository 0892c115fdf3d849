// Start pages of JPEGs whose frame header comes late, behind some 4 MB of what a file may hold before it:
// an ImageMagick photo of 640 x 480 with 2 MB of the smallest segments (four bytes each, as a hostile or
// broken writer's) and a run of 2 MB of fill bytes before its frame header's marker, each file just
// under a picture's 4 MiB. The trial looks for the header as the bytes come, so that the look's cost
// over the whole file counts: one such picture, and eight (32 MB, the page's bytes of pictures).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "bench/shell/picture_pages.h"
#include "bench/shell/tool_run.h"
#include "bench/support/player_process.h"

namespace start_pages {

// The file with its header put behind `segments` empty application segments and `fill` fill bytes;
// empty when it has no frame header where a segment should start.
inline std::string WithLateHeader(const std::string& jpeg, std::size_t segments, std::size_t fill) {
    std::size_t frame = 2;
    while (frame + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[frame]) == 0xFF) {
        const auto marker = static_cast<unsigned char>(jpeg[frame + 1]);
        if (marker == 0xC0 || marker == 0xC2) {
            std::string out = jpeg.substr(0, 2);
            out.reserve(jpeg.size() + segments * 4 + fill);
            for (std::size_t i = 0; i < segments; ++i) {
                out += std::string("\xFF\xE1\x00\x02", 4);
            }
            out += jpeg.substr(2, frame - 2);
            out += std::string(fill, '\xFF');
            return out + jpeg.substr(frame);
        }
        frame += 2 + (static_cast<std::size_t>(static_cast<unsigned char>(jpeg[frame + 2])) << 8) +
                 static_cast<unsigned char>(jpeg[frame + 3]);
    }
    return {};
}

inline PicturePages MakeLateHeaderPages(const std::string& folder) {
    PicturePages made;
    const std::string magick = FindImageMagick(folder, made.why);
    if (magick.empty()) {
        return made;
    }
    const std::vector<std::string> args = {magick,           "-seed",    "11", "-size",   "640x480",
                                           "plasma:fractal", "-quality", "90", "late.jpg"};
    const ToolResult tool = RunTool(folder, args);
    const std::string photo = bench_player::ReadAll((std::filesystem::path(folder) / "late.jpg").string());
    if (tool.run != ToolRun::Done || photo.empty()) {
        made.why = magick + " late.jpg failed" + (tool.errors.empty() ? std::string() : ": " + tool.errors) +
                   " (" + kInstallImageMagick + ")";
        return made;
    }
    const std::size_t room = (4u << 20) - photo.size() - 4096;
    const std::string late = WithLateHeader(photo, room / 2 / 4, room / 2);
    if (late.empty()) {
        made.why = magick + " wrote a JPEG without a frame header among its segments";
        return made;
    }
    const auto page = [](const std::string& images) {
        return "<html><head><title>Kalevo Start</title></head><body><h1>Welcome</h1><p>New presets this "
               "week.</p>" +
               images + "<p>More below the pictures.</p></body></html>";
    };
    PicturePage eight{"jpeg-late-header-x8", "", {}};
    std::string images;
    for (int i = 0; i < 8; ++i) {
        const std::string path = "/late" + std::to_string(i) + ".jpg";
        images += "<img src=\"" + path + "\" width=\"160\" height=\"120\">";
        eight.files[path] = late;
    }
    eight.html = page(images);
    made.pages = {
        {"jpeg-late-header", page("<img src=\"/late0.jpg\">"), {{"/late0.jpg", late}}},
        eight,
    };
    return made;
}

} // namespace start_pages
