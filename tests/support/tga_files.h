// Targa files made in memory: any image type, pixel depth, colour map and origin, the pixels stored
// as they are or run-length packed a row at a time (as ImageMagick packs them, byte for byte, for the
// pictures the decoder's tests compare) or as one stream across rows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tgatest {

using Bytes = std::vector<unsigned char>;

struct Picture {
    int type = 2; // 1, 2, 3 stored as they are; 9, 10, 11 packed
    int width = 0;
    int height = 0;
    int depth = 24;
    int alphaBits = 0;
    bool topDown = false;
    bool rightToLeft = false;
    std::string id;
    // Written when `mapType` is 1: `mapLength` entries of `mapEntryBits` from index `mapFirst`.
    int mapType = 0;
    int mapFirst = 0;
    int mapLength = 0;
    int mapEntryBits = 0;
    Bytes map;
    // Each pixel's stored bytes, the picture's top row first and each row from its left, whatever
    // order the file holds them in.
    Bytes pixels;
    bool packAcrossRows = false;
    // A version 2 footer after an extension area of its own.
    bool footer = false;
};

inline void Put16(Bytes& out, unsigned v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

// Run-length packets of `count` pixels of `bytes` each from `p`: a run of three or more equal pixels
// is a repeat packet, anything else goes in raw packets up to the next such run.
inline void Pack(const unsigned char* p, int count, int bytes, Bytes& out) {
    const auto same = [&](int a, int b) {
        return std::memcmp(p + static_cast<std::size_t>(a) * bytes, p + static_cast<std::size_t>(b) * bytes,
                           static_cast<std::size_t>(bytes)) == 0;
    };
    for (int i = 0; i < count;) {
        int run = 1;
        while (i + run < count && run < 128 && same(i, i + run)) {
            ++run;
        }
        if (run >= 3) {
            out.push_back(static_cast<unsigned char>(0x80 | (run - 1)));
            out.insert(out.end(), p + static_cast<std::size_t>(i) * bytes,
                       p + static_cast<std::size_t>(i + 1) * bytes);
            i += run;
            continue;
        }
        const auto runStarts = [&](int at) { return at + 2 < count && same(at, at + 1) && same(at, at + 2); };
        int raw = 1;
        while (i + raw < count && raw < 128 && !runStarts(i + raw)) {
            ++raw;
        }
        out.push_back(static_cast<unsigned char>(raw - 1));
        out.insert(out.end(), p + static_cast<std::size_t>(i) * bytes,
                   p + static_cast<std::size_t>(i + raw) * bytes);
        i += raw;
    }
}

inline Bytes Encode(const Picture& picture) {
    Bytes out;
    out.push_back(static_cast<unsigned char>(picture.id.size()));
    out.push_back(static_cast<unsigned char>(picture.mapType));
    out.push_back(static_cast<unsigned char>(picture.type));
    Put16(out, static_cast<unsigned>(picture.mapFirst));
    Put16(out, static_cast<unsigned>(picture.mapLength));
    out.push_back(static_cast<unsigned char>(picture.mapEntryBits));
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<unsigned>(picture.width));
    Put16(out, static_cast<unsigned>(picture.height));
    out.push_back(static_cast<unsigned char>(picture.depth));
    out.push_back(static_cast<unsigned char>(picture.alphaBits | (picture.rightToLeft ? 0x10 : 0) |
                                             (picture.topDown ? 0x20 : 0)));
    out.insert(out.end(), picture.id.begin(), picture.id.end());
    out.insert(out.end(), picture.map.begin(), picture.map.end());
    // The pixels in the file's order.
    const int bytes = (picture.depth + 7) / 8;
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * bytes;
    Bytes stored;
    for (int r = 0; r < picture.height; ++r) {
        const int y = picture.topDown ? r : picture.height - 1 - r;
        for (int c = 0; c < picture.width; ++c) {
            const int x = picture.rightToLeft ? picture.width - 1 - c : c;
            const auto* p = picture.pixels.data() + y * rowBytes + static_cast<std::size_t>(x) * bytes;
            stored.insert(stored.end(), p, p + bytes);
        }
    }
    if (picture.type < 9) {
        out.insert(out.end(), stored.begin(), stored.end());
    } else if (picture.packAcrossRows) {
        Pack(stored.data(), picture.width * picture.height, bytes, out);
    } else {
        for (int r = 0; r < picture.height; ++r) {
            Pack(stored.data() + r * rowBytes, picture.width, bytes, out);
        }
    }
    if (picture.footer) {
        const std::size_t extension = out.size();
        Bytes area(495, 0);
        area[0] = 0xEF;
        area[1] = 0x01;
        area[494] = 3; // its alpha is useful
        out.insert(out.end(), area.begin(), area.end());
        Put16(out, static_cast<unsigned>(extension & 0xFFFF));
        Put16(out, static_cast<unsigned>(extension >> 16));
        Put16(out, 0);
        Put16(out, 0);
        const char signature[] = "TRUEVISION-XFILE.";
        out.insert(out.end(), signature, signature + sizeof signature);
    }
    return out;
}

} // namespace tgatest
