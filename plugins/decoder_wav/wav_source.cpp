#include "plugins/decoder_wav/wav_source.h"

#include <algorithm>
#include <cstring>

#include "sound/plugin_api/audio_plugin.h"

namespace {

constexpr WORD kFormatExtensible = 0xFFFE;
constexpr DWORD kMaxRate = 384000;

DWORD Le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24);
}
WORD Le16(const std::uint8_t* p) {
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

struct WavLayout {
    WORD channels = 0;
    WORD bits = 0;
    DWORD rate = 0;
    std::uint64_t dataOffset = 0;
    std::uint64_t frames = 0;
};

bool ParseFormat(const std::uint8_t* fmt, DWORD size, WavLayout& layout) {
    if (size < 16)
        return false;
    WORD tag = Le16(fmt);
    layout.channels = Le16(fmt + 2);
    layout.rate = Le32(fmt + 4);
    layout.bits = Le16(fmt + 14);
    if (tag == kFormatExtensible) {
        // The sub-format's first two bytes carry the real format tag.
        if (size < 26)
            return false;
        tag = Le16(fmt + 24);
    }
    return tag == WAVE_FORMAT_PCM && (layout.channels == 1 || layout.channels == 2) &&
           (layout.bits == 8 || layout.bits == 16 || layout.bits == 24) && layout.rate > 0 &&
           layout.rate <= kMaxRate;
}

bool ParseLayout(ByteSource& in, WavLayout& layout) {
    std::uint8_t head[12];
    if (in.Read(head, 12) != 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    bool haveData = false;
    std::uint64_t dataBytes = 0;
    const std::uint64_t fileSize = in.Size();
    while (!(haveFormat && haveData)) {
        std::uint8_t chunk[8];
        if (in.Read(chunk, 8) != 8)
            return false;
        const DWORD size = Le32(chunk + 4);
        const std::uint64_t body = in.Tell();
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            std::uint8_t fmt[40] = {};
            DWORD want = size < sizeof(fmt) ? size : static_cast<DWORD>(sizeof(fmt));
            if (in.Read(fmt, want) != want || !ParseFormat(fmt, want, layout))
                return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A data size past the end of the file (streams written without a final size) is cut to
            // what the file holds.
            layout.dataOffset = body;
            dataBytes = std::min<std::uint64_t>(size, fileSize - body);
            haveData = true;
        }
        const std::uint64_t next = body + size + (size & 1);
        if (!(haveFormat && haveData) && (next > fileSize || !in.Seek(next)))
            return false;
    }
    layout.frames = dataBytes / (layout.channels * (layout.bits / 8));
    return in.Seek(layout.dataOffset);
}

class WavSource final : public PcmSource {
public:
    WavSource(std::unique_ptr<ByteSource> in, const WavLayout& layout)
        : in_(std::move(in)), layout_(layout) {}

    DWORD Rate() const override { return layout_.rate; }
    std::uint64_t Frames() const override { return layout_.frames; }

    size_t ReadFrames(std::int16_t* out, size_t frames) override {
        const size_t frameBytes = layout_.channels * (layout_.bits / 8);
        size_t done = 0;
        while (done < frames && position_ < layout_.frames) {
            size_t n = static_cast<size_t>(std::min<std::uint64_t>(
                {std::uint64_t(frames - done), layout_.frames - position_, kChunkFrames}));
            size_t got = in_->Read(raw_, n * frameBytes) / frameBytes;
            Convert(raw_, got, out + done * 2);
            done += got;
            position_ += got;
            if (got < n) {
                position_ = layout_.frames; // the file was cut short under us
                break;
            }
        }
        return done;
    }

    bool SeekFrame(std::uint64_t frame) override {
        if (frame > layout_.frames)
            return false;
        const size_t frameBytes = layout_.channels * (layout_.bits / 8);
        if (!in_->Seek(layout_.dataOffset + frame * frameBytes))
            return false;
        position_ = frame;
        return true;
    }

private:
    static constexpr size_t kChunkFrames = 1024;

    std::int16_t Sample(const std::uint8_t* p) const {
        switch (layout_.bits) {
        case 8:
            return static_cast<std::int16_t>((p[0] - 128) * 256);
        case 16:
            return static_cast<std::int16_t>(Le16(p));
        default:
            return static_cast<std::int16_t>(Le16(p + 1)); // the top 16 of 24 bits
        }
    }

    void Convert(const std::uint8_t* in, size_t frames, std::int16_t* out) const {
        const size_t bytes = layout_.bits / 8;
        for (size_t i = 0; i < frames; ++i) {
            std::int16_t left = Sample(in);
            std::int16_t right = layout_.channels == 2 ? Sample(in + bytes) : left;
            in += bytes * layout_.channels;
            *out++ = left;
            *out++ = right;
        }
    }

    std::unique_ptr<ByteSource> in_;
    WavLayout layout_;
    std::uint64_t position_ = 0;
    std::uint8_t raw_[kChunkFrames * 6];
};

} // namespace

std::unique_ptr<PcmSource> OpenWavSource(std::unique_ptr<ByteSource> bytes) {
    WavLayout layout;
    if (!bytes || !ParseLayout(*bytes, layout))
        return nullptr;
    return std::make_unique<WavSource>(std::move(bytes), layout);
}
