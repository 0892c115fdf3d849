#include "platform/gdi/image_decode.h"

#include "platform/gdi/decode/codecs.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

std::int64_t Big16(const unsigned char* p) {
    return (p[0] << 8) | p[1];
}

std::int64_t Big32(const unsigned char* p) {
    return (static_cast<std::int64_t>(Big16(p)) << 16) | Big16(p + 2);
}

std::int64_t Little16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}

std::int64_t LittleSigned32(const unsigned char* p) {
    const auto value = static_cast<std::uint32_t>(Little16(p) | (Little16(p + 2) << 16));
    return static_cast<std::int32_t>(value);
}

} // namespace

bool PeekImageSize(const void* data, std::size_t size, ImageSize* out) {
    ImageSizeSearch search;
    return search.Look(data, size, out);
}

// Each format's header is read as far as the bytes go; a look that lacks a byte it needs keeps its
// place and says nothing yet, and one that finds the header giving no size gives up for good.
bool ImageSizeSearch::Look(const void* data, std::size_t size, ImageSize* out) {
    const auto* b = static_cast<const unsigned char*>(data);
    if (!b || !out) {
        return false;
    }
    // A format is known from the first few bytes; should more of them name another, the look starts
    // again, as PeekImageSize would.
    const ImageFormat format = DetectImageFormat(data, size);
    if (format != format_) {
        format_ = format;
        stage_ = Stage::Looking;
        at_ = 0;
    }
    if (stage_ == Stage::Found) {
        *out = size_;
        return true;
    }
    if (stage_ == Stage::GaveUp) {
        return false;
    }
    switch (format) {
    case ImageFormat::Png:
        if (size < 24) {
            return false;
        }
        if (std::memcmp(b + 12, "IHDR", 4) != 0) {
            stage_ = Stage::GaveUp;
            return false;
        }
        return Sized(out, Big32(b + 16), Big32(b + 20));
    case ImageFormat::Bmp: {
        if (size < 26) {
            return false;
        }
        // Only the header the decoder reads: 40 bytes or more.
        if (Little16(b + 14) + (Little16(b + 16) << 16) < 40) {
            stage_ = Stage::GaveUp;
            return false;
        }
        const std::int64_t height = LittleSigned32(b + 22);
        return Sized(out, LittleSigned32(b + 18), height < 0 ? -height : height);
    }
    case ImageFormat::Jpeg: {
        at_ = std::max<std::size_t>(at_, 2);
        int width = 0, height = 0;
        switch (codecs::FindJpegFrame(b, size, &at_, &width, &height)) {
        case codecs::JpegFrameLook::Found:
            return Sized(out, width, height);
        case codecs::JpegFrameLook::None:
            stage_ = Stage::GaveUp;
            return false;
        case codecs::JpegFrameLook::More:
            return false;
        }
        return false;
    }
    case ImageFormat::Gif:
        return LookInGif(b, size, out);
    case ImageFormat::Tga: {
        int width = 0, height = 0;
        return codecs::IsTga(b, size, &width, &height) && Sized(out, width, height);
    }
    default:
        return false;
    }
}

// A header's size, or none for good when it is not a picture's.
bool ImageSizeSearch::Sized(ImageSize* out, std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0) {
        stage_ = Stage::GaveUp;
        return false;
    }
    size_ = ImageSize{width, height};
    stage_ = Stage::Found;
    *out = size_;
    return true;
}

// The logical screen, grown by the first frame's descriptor as the decoder grows it. Before the
// descriptor, extensions: an introducer and a label, then blocks up to an empty one.
bool ImageSizeSearch::LookInGif(const unsigned char* b, std::size_t size, ImageSize* out) {
    if (size < 13) {
        return false;
    }
    if (at_ == 0) {
        at_ = 13 + ((b[10] & 0x80) ? 3u * (2u << (b[10] & 7)) : 0u);
    }
    while (at_ < size) {
        if (stage_ == Stage::InGifBlocks) {
            if (b[at_] == 0) {
                stage_ = Stage::Looking;
            }
            at_ += 1 + b[at_];
            continue;
        }
        if (b[at_] == 0x2C) {
            if (at_ + 9 > size) {
                return false;
            }
            const std::int64_t width =
                std::max(Little16(b + 6), Little16(b + at_ + 1) + Little16(b + at_ + 5));
            const std::int64_t height =
                std::max(Little16(b + 8), Little16(b + at_ + 3) + Little16(b + at_ + 7));
            return Sized(out, width, height);
        }
        if (b[at_] != 0x21) {
            stage_ = Stage::GaveUp;
            return false;
        }
        if (at_ + 2 > size) {
            return false;
        }
        at_ += 2;
        stage_ = Stage::InGifBlocks;
    }
    return false;
}

} // namespace plat
