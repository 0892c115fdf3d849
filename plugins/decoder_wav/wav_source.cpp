#include "plugins/decoder_wav/wav_source.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "plugins/decoder_wav/header_reader.h"
#include "sound/plugin_api/audio_plugin.h"

namespace {

constexpr WORD kFormatFloat = 3;
constexpr WORD kFormatExtensible = 0xFFFE;
constexpr DWORD kMaxRate = 384000;
constexpr WORD kMaxChannels = 32;

DWORD Le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24);
}
WORD Le16(const std::uint8_t* p) {
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

enum class SampleKind { Int, Float };

struct WavLayout {
    WORD channels = 0;
    WORD bits = 0;
    SampleKind kind = SampleKind::Int;
    DWORD speakers = 0; // EXTENSIBLE channel mask; 0 when the file names none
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
        layout.speakers = Le32(fmt + 20);
        tag = Le16(fmt + 24);
    }
    const bool pcm = tag == WAVE_FORMAT_PCM &&
                     (layout.bits == 8 || layout.bits == 16 || layout.bits == 24 || layout.bits == 32);
    const bool floats = tag == kFormatFloat && layout.bits == 32;
    layout.kind = floats ? SampleKind::Float : SampleKind::Int;
    return (pcm || floats) && layout.channels >= 1 && layout.channels <= kMaxChannels && layout.rate > 0 &&
           layout.rate <= kMaxRate;
}

// Mixes any number of channels down to stereo. Speakers on the left feed the left output at full
// weight, those on the right the right one, centre speakers (front, back, top) feed both at -3 dB and
// the low-frequency channel is left out, as the common surround downmix does. Each output is then
// divided by the sum of its weights, so that full scale on every channel stays inside full scale.
// Without a channel mask the channels take the standard speaker order (front left, front right, front
// centre, low frequency, back left, back right, ...); channels past the known speakers count as centre.
class Downmix {
public:
    Downmix(WORD channels, DWORD speakers) : left_(channels), right_(channels) {
        constexpr double kCentre = 0.70710678118654752;
        constexpr DWORD kLeft = 1u << 0 | 1u << 4 | 1u << 6 | 1u << 9 | 1u << 12 | 1u << 15;
        constexpr DWORD kRight = 1u << 1 | 1u << 5 | 1u << 7 | 1u << 10 | 1u << 14 | 1u << 17;
        constexpr DWORD kLowFrequency = 1u << 3;
        constexpr int kKnownSpeakers = 18;
        if (speakers == 0)
            speakers = channels >= 32 ? ~0u : (1u << channels) - 1;
        int bit = 0;
        double leftSum = 0, rightSum = 0;
        for (WORD c = 0; c < channels; ++c) {
            while (bit < 32 && !(speakers >> bit & 1))
                ++bit;
            const DWORD speaker = bit < kKnownSpeakers ? 1u << bit++ : 0;
            if (speaker & kLeft) {
                left_[c] = 1.0;
            } else if (speaker & kRight) {
                right_[c] = 1.0;
            } else if (!(speaker & kLowFrequency)) {
                left_[c] = right_[c] = kCentre;
            }
            leftSum += left_[c];
            rightSum += right_[c];
        }
        Normalise(left_, leftSum);
        Normalise(right_, rightSum);
    }

    void Mix(const double* in, double& left, double& right) const {
        left = right = 0;
        for (size_t c = 0; c < left_.size(); ++c) {
            left += left_[c] * in[c];
            right += right_[c] * in[c];
        }
    }

private:
    // A side no speaker feeds (a file of low-frequency channels only) hears every channel alike.
    static void Normalise(std::vector<double>& weights, double sum) {
        for (double& w : weights)
            w = sum > 0 ? w / sum : 1.0 / double(weights.size());
    }

    std::vector<double> left_, right_;
};

// Rounds to the nearest 16-bit value and clips at full scale; NaN is silence.
std::int16_t ToSixteen(double v) {
    if (!(v == v))
        return 0;
    return static_cast<std::int16_t>(std::clamp(std::nearbyint(v), -32768.0, 32767.0));
}

// Chunks a file may hold before both its format and its sound are found. Writers put a few there
// (LIST, fact, bext, cue, JUNK padding, ...); thousands are no file any program writes, and a gigabyte
// of zeros reads as 134 million empty chunks, so the walk stops here and the file is refused.
constexpr int kMaxChunksBeforeSound = 1024;

bool ParseLayout(ByteSource& in, WavLayout& layout) {
    HeaderReader header(in);
    std::uint8_t head[12];
    if (header.ReadAt(0, head, 12) != 12 || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    bool haveData = false;
    std::uint64_t dataBytes = 0;
    const std::uint64_t fileSize = in.Size();
    std::uint64_t at = 12;
    for (int chunks = 0; !(haveFormat && haveData); ++chunks) {
        std::uint8_t chunk[8];
        if (chunks == kMaxChunksBeforeSound || header.ReadAt(at, chunk, 8) != 8)
            return false;
        const std::uint64_t body = at + 8;
        std::uint64_t size = Le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            std::uint8_t fmt[40] = {};
            const DWORD want = static_cast<DWORD>(std::min<std::uint64_t>(size, sizeof(fmt)));
            if (header.ReadAt(body, fmt, want) != want || !ParseFormat(fmt, want, layout))
                return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Streams written without a final size leave 0 or 0xFFFFFFFF there: the data runs to the
            // end of the file. Any size past the end of the file is cut to what the file holds.
            const std::uint64_t left = fileSize - body;
            if (size == 0) {
                size = left;
            }
            layout.dataOffset = body;
            dataBytes = std::min(size, left);
            haveData = true;
        }
        at = body + size + (size & 1);
        if (!(haveFormat && haveData) && at > fileSize)
            return false;
    }
    layout.frames = dataBytes / (layout.channels * (layout.bits / 8));
    return in.Seek(layout.dataOffset);
}

class WavSource final : public PcmSource {
public:
    WavSource(std::unique_ptr<ByteSource> in, const WavLayout& layout)
        : in_(std::move(in)), layout_(layout), frameBytes_(layout.channels * (layout.bits / 8)),
          raw_(kChunkFrames * frameBytes_), downmix_(layout.channels, layout.speakers) {}

    DWORD Rate() const override { return layout_.rate; }
    std::uint64_t Frames() const override { return layout_.frames; }

    size_t ReadFrames(std::int16_t* out, size_t frames) override {
        size_t done = 0;
        while (done < frames && position_ < layout_.frames) {
            size_t n = static_cast<size_t>(std::min<std::uint64_t>(
                {std::uint64_t(frames - done), layout_.frames - position_, kChunkFrames}));
            size_t got = in_->Read(raw_.data(), n * frameBytes_) / frameBytes_;
            Convert(raw_.data(), got, out + done * 2);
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
        if (!in_->Seek(layout_.dataOffset + frame * frameBytes_))
            return false;
        position_ = frame;
        return true;
    }

private:
    static constexpr size_t kChunkFrames = 1024;

    // One sample on the 16-bit scale, unrounded where the source has more precision.
    double Sample(const std::uint8_t* p) const {
        switch (layout_.bits) {
        case 8:
            return (p[0] - 128) * 256;
        case 16:
            return static_cast<std::int16_t>(Le16(p));
        case 24:
            return static_cast<std::int16_t>(Le16(p + 1)); // the top 16 of 24 bits
        default:
            if (layout_.kind == SampleKind::Float) {
                float v;
                std::memcpy(&v, p, sizeof v);
                return double(v) * 32768.0;
            }
            return static_cast<std::int32_t>(Le32(p)) / 65536.0;
        }
    }

    void Convert(const std::uint8_t* in, size_t frames, std::int16_t* out) const {
        const size_t bytes = layout_.bits / 8;
        double samples[kMaxChannels];
        for (size_t i = 0; i < frames; ++i) {
            for (WORD c = 0; c < layout_.channels; ++c)
                samples[c] = Sample(in + c * bytes);
            in += frameBytes_;
            double left = samples[0], right = samples[layout_.channels > 1 ? 1 : 0];
            if (layout_.channels > 2)
                downmix_.Mix(samples, left, right);
            *out++ = ToSixteen(left);
            *out++ = ToSixteen(right);
        }
    }

    std::unique_ptr<ByteSource> in_;
    WavLayout layout_;
    size_t frameBytes_;
    std::uint64_t position_ = 0;
    std::vector<std::uint8_t> raw_;
    Downmix downmix_;
};

} // namespace

std::unique_ptr<PcmSource> OpenWavSource(std::unique_ptr<ByteSource> bytes) {
    WavLayout layout;
    if (!bytes || !ParseLayout(*bytes, layout))
        return nullptr;
    return std::make_unique<WavSource>(std::move(bytes), layout);
}
