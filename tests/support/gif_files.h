// GIF files made in memory with the library the decoder reads them with: one frame of palette indices,
// a transparent index or none, interlaced or not, placed on a logical screen of its own size or larger;
// and a file's first frame written again with codes of our own choosing.
#pragma once

#include <gif_lib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace giftest {

struct Frame {
    int screenWidth = 0; // 0: the frame's
    int screenHeight = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<GifColorType> colours;  // a power of two of them, 2 to 256
    std::vector<unsigned char> indices; // width x height, row by row
    int transparent = NO_TRANSPARENT_COLOR;
    bool interlaced = false;
};

inline int Append(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<std::string*>(gif->UserData)
        ->append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    return length;
}

// The file, or empty when the library would not write it.
inline std::string EncodeGif(const Frame& frame) {
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, &Append, &error);
    if (!gif) {
        return {};
    }
    EGifSetGifVersion(gif, true);
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(frame.colours.size()), frame.colours.data());
    bool ok =
        map && EGifPutScreenDesc(gif, frame.screenWidth ? frame.screenWidth : frame.width,
                                 frame.screenHeight ? frame.screenHeight : frame.height, 8, 0, map) == GIF_OK;
    if (ok && frame.transparent != NO_TRANSPARENT_COLOR) {
        GraphicsControlBlock control{};
        control.TransparentColor = frame.transparent;
        GifByteType block[4];
        const std::size_t length = EGifGCBToExtension(&control, block);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), block) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced,
                                nullptr) == GIF_OK;
    // An interlaced frame's rows go in the order of its four passes.
    std::vector<int> order;
    if (frame.interlaced) {
        for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
            for (int y = start; y < frame.height; y += step) {
                order.push_back(y);
            }
        }
    } else {
        for (int y = 0; y < frame.height; ++y) {
            order.push_back(y);
        }
    }
    std::vector<GifPixelType> row(static_cast<std::size_t>(frame.width));
    for (const int y : order) {
        if (!ok) {
            break;
        }
        for (int x = 0; x < frame.width; ++x) {
            row[static_cast<std::size_t>(x)] = frame.indices[static_cast<std::size_t>(y) * frame.width + x];
        }
        ok = EGifPutLine(gif, row.data(), frame.width) == GIF_OK;
    }
    GifFreeMapObject(map);
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    return ok ? out : std::string();
}

// The first frame of a GIF file taken apart: what comes before its codes (through its code size),
// its codes as the bytes of its sub-blocks, and what follows them.
struct FirstFrameCodes {
    std::string head;
    int codeSize = 0;
    std::string codes;
    std::string tail;
};

// False for a file that is no GIF of a frame whose blocks follow each other.
inline bool SplitFirstFrame(const std::string& gif, FirstFrameCodes* out) {
    const auto byte = [&gif](std::size_t at) { return static_cast<unsigned char>(gif[at]); };
    // Past a colour table that the flags byte at `flags` says follows.
    const auto table = [&byte](std::size_t flags) {
        return (byte(flags) & 0x80) ? std::size_t{3} << ((byte(flags) & 7) + 1) : 0;
    };
    if (gif.size() < 13) {
        return false;
    }
    std::size_t at = 13 + table(10);
    while (at < gif.size() && byte(at) == 0x21) { // extensions: label, then sub-blocks
        at += 2;
        while (at < gif.size() && byte(at) != 0) {
            at += 1 + byte(at);
        }
        ++at;
    }
    if (at + 11 > gif.size() || byte(at) != 0x2C) {
        return false;
    }
    at += 10 + table(at + 9);
    if (at >= gif.size()) {
        return false;
    }
    out->head = gif.substr(0, at + 1);
    out->codeSize = byte(at);
    out->codes.clear();
    for (++at; at < gif.size() && byte(at) != 0; at += 1 + byte(at)) {
        out->codes += gif.substr(at + 1, byte(at));
    }
    if (at >= gif.size()) {
        return false;
    }
    out->tail = gif.substr(at + 1);
    return true;
}

// The file again, its codes in sub-blocks of 255 bytes.
inline std::string JoinFirstFrame(const FirstFrameCodes& frame) {
    std::string out = frame.head;
    for (std::size_t at = 0; at < frame.codes.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, frame.codes.size() - at);
        out += static_cast<char>(n);
        out += frame.codes.substr(at, n);
    }
    out += '\0';
    return out + frame.tail;
}

// Codes packed as a GIF holds them, the first in the lowest bits.
class CodeWriter {
public:
    void Put(std::uint32_t code, int bits) {
        pending_ |= static_cast<std::uint64_t>(code) << count_;
        count_ += bits;
        while (count_ >= 8) {
            bytes_ += static_cast<char>(pending_ & 0xFF);
            pending_ >>= 8;
            count_ -= 8;
        }
    }
    std::string Finish() {
        if (count_ > 0) {
            bytes_ += static_cast<char>(pending_ & 0xFF);
        }
        pending_ = 0;
        count_ = 0;
        return std::move(bytes_);
    }

private:
    std::string bytes_;
    std::uint64_t pending_ = 0;
    int count_ = 0;
};

// The GIF with `count` clear codes before its first frame's codes: the same pixels, decoded after
// that many resets of the code table. Empty for a file SplitFirstFrame does not take.
inline std::string WithClearCodesBeforeItsPixels(const std::string& gif, std::uint64_t count) {
    FirstFrameCodes frame;
    if (!SplitFirstFrame(gif, &frame)) {
        return {};
    }
    // A stream starts as it is after a clear code: the clears change nothing but its length.
    const int bits = frame.codeSize + 1;
    CodeWriter writer;
    for (std::uint64_t i = 0; i < count; ++i) {
        writer.Put(1u << frame.codeSize, bits);
    }
    for (const char c : frame.codes) {
        writer.Put(static_cast<unsigned char>(c), 8);
    }
    frame.codes = writer.Finish();
    return JoinFirstFrame(frame);
}

// The GIF with its first frame's codes written again as the widest stream of codes there is for its
// pixels of 8 bits (`indices`, in the file's order of rows): a 9-bit code for each pixel, each
// followed by a clear code, so that the table never grows.
inline std::string WithAClearCodeAfterEveryPixel(const std::string& gif,
                                                 const std::vector<unsigned char>& indices) {
    FirstFrameCodes frame;
    if (!SplitFirstFrame(gif, &frame) || frame.codeSize != 8) {
        return {};
    }
    CodeWriter writer;
    writer.Put(256, 9);
    for (const unsigned char index : indices) {
        writer.Put(index, 9);
        writer.Put(256, 9);
    }
    writer.Put(257, 9);
    frame.codes = writer.Finish();
    return JoinFirstFrame(frame);
}

// The GIF with `count` bytes of zeros after its first frame's codes, in its sub-blocks: what some
// writers pad a frame with after its end code. Empty for a file SplitFirstFrame does not take.
inline std::string WithZerosAfterItsCodes(const std::string& gif, std::size_t count) {
    FirstFrameCodes frame;
    if (!SplitFirstFrame(gif, &frame)) {
        return {};
    }
    frame.codes.append(count, '\0');
    return JoinFirstFrame(frame);
}

// Codes at the widths a decoder reads them, for a frame of code size `codeSize`: each is as wide as
// the table is then, growing as each code after the first since a clear code makes an entry, up to 12
// bits, where a full table stays until a clear code.
class LzwCodes {
public:
    explicit LzwCodes(int codeSize) : codeSize_(codeSize) { Reset(); }
    int ClearCode() const { return 1 << codeSize_; }
    int EndCode() const { return ClearCode() + 1; }
    LzwCodes& Code(int code) {
        writer_.Put(static_cast<std::uint32_t>(code), width_);
        if (code == ClearCode()) {
            Reset();
        } else if (running_ < 4097 && ++running_ > (1 << width_) && width_ < 12) {
            ++width_;
        }
        return *this;
    }
    LzwCodes& Codes(std::initializer_list<int> codes) {
        for (const int code : codes) {
            Code(code);
        }
        return *this;
    }
    std::string Finish() { return writer_.Finish(); }

private:
    void Reset() {
        running_ = ClearCode() + 2;
        width_ = codeSize_ + 1;
    }
    CodeWriter writer_;
    int codeSize_;
    int running_ = 0; // the next code's number, counted as giflib counts it
    int width_ = 0;
};

// The GIF with its first frame's codes replaced by `codes` of code size `codeSize`, in sub-blocks of
// 255 bytes ended by an empty one. Empty for a file SplitFirstFrame does not take.
inline std::string WithCodes(const std::string& gif, int codeSize, const std::string& codes) {
    FirstFrameCodes frame;
    if (!SplitFirstFrame(gif, &frame)) {
        return {};
    }
    frame.head.back() = static_cast<char>(codeSize);
    frame.codes = codes;
    return JoinFirstFrame(frame);
}

// The file opened through `read` and read past its extensions to its first frame's descriptor, as the
// decoder reads it: `source`'s reader then stands at the frame's codes, past their code size. Null where
// giflib does not get there; DGifCloseFile closes what it gives.
inline GifFileType* OpenToFirstFrame(void* source, InputFunc read) {
    int error = 0;
    GifFileType* file = DGifOpen(source, read, &error);
    if (!file) {
        return nullptr;
    }
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(file, &type) != GIF_OK) {
            break;
        }
        if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(file) == GIF_OK) {
                return file;
            }
            break;
        }
        int code = 0;
        GifByteType* block = nullptr;
        if (type != EXTENSION_RECORD_TYPE || DGifGetExtension(file, &code, &block) != GIF_OK) {
            break;
        }
        while (block && DGifGetExtensionNext(file, &block) == GIF_OK) {
        }
        if (block) {
            break;
        }
    }
    DGifCloseFile(file, &error);
    return nullptr;
}

// The first frame's indices in the file's order of rows as giflib itself reads them, or false where
// it fails.
inline bool GiflibIndices(const std::string& gif, std::vector<unsigned char>* indices) {
    struct Source {
        const std::string* file;
        std::size_t at;
    } source{&gif, 0};
    const auto read = [](GifFileType* file, GifByteType* out, int length) {
        auto* s = static_cast<Source*>(file->UserData);
        const std::size_t n = std::min(static_cast<std::size_t>(length), s->file->size() - s->at);
        std::copy_n(s->file->data() + s->at, n, out);
        s->at += n;
        return static_cast<int>(n);
    };
    GifFileType* file = OpenToFirstFrame(&source, read);
    bool ok = file != nullptr;
    const int width = ok ? file->Image.Width : 0;
    indices->assign(static_cast<std::size_t>(width) * (ok ? file->Image.Height : 0), 0);
    for (std::size_t at = 0; ok && at < indices->size(); at += static_cast<std::size_t>(width)) {
        ok = DGifGetLine(file, indices->data() + at, width) == GIF_OK;
    }
    if (file) {
        int error = 0;
        DGifCloseFile(file, &error);
    }
    return ok;
}

} // namespace giftest
