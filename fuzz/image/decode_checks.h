// Image files held in memory (thumbnails, textures and a start page's pictures) through the layer's
// decoder, and a start page's look for a picture's size as its bytes come. The PNG, JPEG, GIF and Targa
// targets share these checks and differ in their seed corpora.
#pragma once

#include "platform/gdi/image_decode.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Traps where a decode breaks what the layer promises of it.
inline void CheckImageDecodes(const std::uint8_t* data, std::size_t size) {
    plat::DecodeLimits limits;
    limits.maxPixels = 1 << 20;
    plat::ImageInfo info;
    const bool read = plat::ReadImageInfo(data, size, &info, limits);
    // What the first bytes say of the size is what reading the file says, once the file reads.
    plat::ImageSize peeked;
    if (read && (!plat::PeekImageSize(data, size, &peeked) || peeked.width != info.width ||
                 peeked.height != info.height))
        __builtin_trap();
    // The look taken up as the bytes come, in pieces the file's own bytes choose, gives what the look
    // at the whole file gives.
    plat::ImageSize whole, pieced;
    const bool sized = plat::PeekImageSize(data, size, &whole);
    plat::ImageSizeSearch search;
    bool found = false;
    for (std::size_t have = 0, piece = 0; have < size; ++piece) {
        have = std::min(size, have + 1 + (data[(piece * 31) % size] + piece) % 61);
        found = search.Look(data, have, &pieced);
    }
    if (size > 0 &&
        (found != sized || (sized && (pieced.width != whole.width || pieced.height != whole.height))))
        __builtin_trap();
    plat::DecodedImage decoded;
    if (plat::DecodeImage(data, size, &decoded, nullptr, limits) && decoded.width > 1 && decoded.height > 1)
        plat::ResizeImage(decoded, decoded.width / 2, decoded.height / 2, &decoded);
    // The thumbnails' eighth-size decode, of a progressive JPEG's DC scans alone, fitted as they are.
    plat::DecodedImage reduced, fitted;
    int scale = 0;
    if (plat::DecodeImageReduced(data, size, 8, &reduced, &scale, &info, limits))
        plat::ResizeReducedImage(reduced, scale, info.width, info.height, 7, 5, &fitted);
    // A start page's picture, decoded straight to the size it is drawn at (a PNG a row at a time), and
    // given up half way; what it gives is the size asked for, or less where it may read less.
    if (info.width > 0 && info.height > 0) {
        const int width = info.width > 3 ? info.width / 3 : 1;
        const int height = info.height > 2 ? info.height / 2 : 1;
        plat::DecodedImage drawn;
        if (plat::DecodeImageToSize(data, size, width, height, &drawn, {}, limits) &&
            (drawn.width != width || drawn.height != height ||
             drawn.pixels.size() != static_cast<std::size_t>(width) * height * 4))
            __builtin_trap();
        int rows = 0;
        plat::DecodeImageToSize(
            data, size, width, height, &drawn, [&rows] { return ++rows < 3; }, limits);
        // With few pixels it may read, and little memory for its decoder, it gives no more than asked.
        plat::DecodeLimits tight = limits;
        tight.maxReadPixels = static_cast<std::int64_t>(width) * height / 4 + 1;
        tight.maxDecoderBytes = 1L << 20;
        if (plat::DecodeImageToSize(data, size, width, height, &drawn, {}, tight) &&
            (drawn.width < 1 || drawn.height < 1 || drawn.width > width || drawn.height > height ||
             drawn.pixels.size() != static_cast<std::size_t>(drawn.width) * drawn.height * 4))
            __builtin_trap();
    }
    // A PNG's or a GIF's read to a size, summed as its rows come, an interlaced one's passes too where
    // its whole pixels are past what a read may hold. It says why when it gives nothing; it gives what
    // its whole decode, premultiplied and resized, gives: a GIF's exactly, a PNG's within the rounding
    // of its premultiplied colours (the same tone, whatever its samples and its gamma).
    if (info.width > 0 && info.height > 0 &&
        (info.format == plat::ImageFormat::Png || info.format == plat::ImageFormat::Gif)) {
        const int width = std::max(1, info.width / 4), height = std::max(1, info.height / 4);
        plat::DecodeLimits summed = limits;
        summed.maxReadPixels =
            std::max<std::int64_t>(1, static_cast<std::int64_t>(info.width) * info.height - 1);
        plat::DecodedImage drawn, whole, resized;
        plat::DecodeFailure why = plat::DecodeFailure::None;
        const bool ok = plat::DecodeImageToSize(data, size, width, height, &drawn, {}, summed, &why);
        if (ok != (why == plat::DecodeFailure::None))
            __builtin_trap();
        if (ok && plat::DecodeImage(data, size, &whole, nullptr, limits)) {
            for (std::size_t i = 0; i < whole.pixels.size(); i += 4)
                for (std::size_t c = 0; c < 3; ++c)
                    whole.pixels[i + c] =
                        static_cast<std::uint8_t>((whole.pixels[i + c] * whole.pixels[i + 3] + 127) / 255);
            if (!plat::ResizeImage(whole, width, height, &resized) ||
                resized.pixels.size() != drawn.pixels.size())
                __builtin_trap();
            const int rounding = info.format == plat::ImageFormat::Gif ? 0 : 1;
            for (std::size_t i = 0; i < drawn.pixels.size(); ++i)
                if (std::abs(drawn.pixels[i] - resized.pixels[i]) > rounding)
                    __builtin_trap();
        }
    }
}
