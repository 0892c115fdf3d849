// The MPEG reader as it was before its frame map was read from a fresh open and bounded by half-second
// marks (a table of runs capped at 4,096, made after the length scan): the reference peer of the open
// benchmark. Kept as it was; not used by the player.
#include "bench/audio/mpeg_open_before.h"

#include <fcntl.h>
#include <mpg123.h>

#include <algorithm>
#include <limits>
#include <vector>

// A namespace of its own: a unity build compiles this file in one unit with the player's reader, whose
// file-local reader, seek and source have the same names.
namespace before {
namespace {

class FrameTimeline {
public:
    explicit FrameTimeline(long outRate) : outRate_(outRate) {}

    // Takes the stream's frames in order: `frame` as libmpg123 numbers it, holding `samples` at `rate`.
    void Add(std::int64_t frame, long samples, long rate) {
        if (samples <= 0 || rate <= 0)
            return;
        if (stretches_.empty() || samples != samples_ || rate != rate_) {
            // A hostile stream may change every frame: past the cap the last stretch takes every frame
            // left, and seeks inside it are only proportional.
            if (stretches_.size() < kMaxStretches)
                stretches_.push_back({frame, endPlayed_});
            samples_ = samples;
            rate_ = rate;
        }
        endFrame_ = frame + 1;
        // libmpg123's resampler advances in whole 1/32768ths of an input sample per output sample,
        // rounded down: a converted frame comes out that much shorter than the exact ratio gives, which
        // adds up to more than a frame over an hour of a 44.1 kHz part played at 8 kHz.
        const auto step = std::int64_t(outRate_) * kResampleUnit / rate;
        endPlayed_ += double(samples) * double(step) / double(kResampleUnit);
    }

    // One kind of frame from start to end: libmpg123's own positions are exact.
    bool Uniform() const { return stretches_.size() <= 1; }

    // Output frames of the whole stream.
    std::uint64_t Frames() const { return Round(endPlayed_); }

    struct Place {
        std::int64_t frame;  // the MPEG frame to seek to
        std::uint64_t start; // where its sound starts, in output frames
    };
    // The MPEG frame that holds output frame `at` (the last one for positions past the end).
    Place Find(std::uint64_t at) const {
        if (stretches_.empty())
            return {0, 0};
        auto next = std::upper_bound(stretches_.begin(), stretches_.end(), double(at),
                                     [](double played, const Stretch& s) { return played < s.played; });
        const Stretch& s = next == stretches_.begin() ? *next : *(next - 1);
        const std::int64_t end = next == stretches_.end() ? endFrame_ : next->frame;
        const double endPlayed = next == stretches_.end() ? endPlayed_ : next->played;
        if (end <= s.frame || endPlayed <= s.played)
            return {s.frame, Round(s.played)};
        const double perFrame = (endPlayed - s.played) / double(end - s.frame);
        const auto into =
            std::int64_t(std::clamp((double(at) - s.played) / perFrame, 0.0, double(end - 1 - s.frame)));
        return {s.frame + into, Round(s.played + double(into) * perFrame)};
    }

private:
    static constexpr size_t kMaxStretches = 4096;
    static constexpr std::int64_t kResampleUnit = 32768;

    // Frames from `frame` on, up to the next stretch, all have the same length.
    struct Stretch {
        std::int64_t frame;
        double played; // output frames before it
    };

    static std::uint64_t Round(double played) { return played <= 0 ? 0 : std::uint64_t(played + 0.5); }

    long outRate_;
    std::vector<Stretch> stretches_;
    long samples_ = 0;
    long rate_ = 0;
    std::int64_t endFrame_ = 0;
    double endPlayed_ = 0;
};

// libmpg123 reads through these, so files and memory go the same way and never past their end.
mpg123_ssize_t ReadBytes(void* handle, void* out, size_t bytes) {
    return static_cast<mpg123_ssize_t>(static_cast<ByteSource*>(handle)->Read(out, bytes));
}

off_t SeekBytes(void* handle, off_t offset, int whence) {
    auto* in = static_cast<ByteSource*>(handle);
    std::int64_t base = whence == SEEK_SET   ? 0
                        : whence == SEEK_CUR ? static_cast<std::int64_t>(in->Tell())
                                             : static_cast<std::int64_t>(in->Size());
    std::int64_t target = base + offset;
    if (target < 0 || !in->Seek(static_cast<std::uint64_t>(target)))
        return -1;
    return static_cast<off_t>(target);
}

class MpegSource final : public PcmSource {
public:
    explicit MpegSource(std::unique_ptr<ByteSource> in) : in_(std::move(in)) {}
    ~MpegSource() override {
        if (handle_) {
            mpg123_close(handle_);
            mpg123_delete(handle_);
        }
    }

    bool Open() {
        int error = MPG123_OK;
        handle_ = mpg123_new(nullptr, &error);
        if (!handle_)
            return false;
        mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_FORCE_STEREO | MPG123_QUIET, 0);
        mpg123_format_none(handle_);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i)
            mpg123_format(handle_, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
        if (mpg123_replace_reader_handle(handle_, ReadBytes, SeekBytes, nullptr) != MPG123_OK ||
            mpg123_open_handle(handle_, in_.get()) != MPG123_OK)
            return false;
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
            channels != 2 || encoding != MPG123_ENC_SIGNED_16)
            return false;
        rate_ = static_cast<DWORD>(rate);
        // A stream whose rate changes part-way (joined files) keeps the first frame's rate: the later
        // frames are resampled to it, so speed and pitch stay right.
        mpg123_format_none(handle_);
        if (mpg123_format(handle_, rate, MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK ||
            mpg123_param(handle_, MPG123_FORCE_RATE, rate, 0) != MPG123_OK)
            return false;
        if (mpg123_scan(handle_) != MPG123_OK)
            return false;
        off_t length = mpg123_length(handle_);
        if (length <= 0)
            return false;
        timeline_ = MapFrames();
        if (timeline_.Uniform()) {
            frames_ = static_cast<std::uint64_t>(length);
            return mpg123_seek(handle_, 0, SEEK_SET) >= 0;
        }
        frames_ = timeline_.Frames();
        return frames_ > 0 && ReopenWithoutGapless() && SeekFrame(0);
    }

    DWORD Rate() const override { return rate_; }
    std::uint64_t Frames() const override { return frames_; }

    size_t ReadFrames(std::int16_t* out, size_t frames) override {
        auto* bytes = reinterpret_cast<unsigned char*>(out);
        size_t want = frames * kPcmFrameBytes;
        size_t done = 0;
        while (done < want && !ended_) {
            size_t got = 0;
            int result = mpg123_read(handle_, bytes + done, want - done, &got);
            done += got;
            if (result == MPG123_NEW_FORMAT && !SameFormat())
                ended_ = true; // never hand on samples at another rate than the one announced
            else if (result == MPG123_DONE || (result != MPG123_OK && result != MPG123_NEW_FORMAT))
                ended_ = true;
            else if (result == MPG123_OK && got == 0)
                ended_ = true;
        }
        return done / kPcmFrameBytes;
    }

    bool SeekFrame(std::uint64_t frame) override {
        if (timeline_.Uniform()) {
            if (mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) < 0)
                return false;
            ended_ = false;
            return true;
        }
        const FrameTimeline::Place place = timeline_.Find(frame);
        if (mpg123_seek_frame(handle_, static_cast<off_t>(place.frame), SEEK_SET) < 0)
            return false;
        ended_ = false;
        // Into the frame by decoding: its first sample is the only position the table knows exactly.
        std::int16_t scratch[2 * 1152];
        for (std::uint64_t left = frame > place.start ? frame - place.start : 0; left > 0 && !ended_;) {
            const size_t got = ReadFrames(scratch, size_t(std::min<std::uint64_t>(left, 1152)));
            if (got == 0)
                break;
            left -= got;
        }
        return true;
    }

private:
    // One pass over the frames (read, not decoded): where each one's sound starts, and how many frames
    // a seek must decode in advance.
    FrameTimeline MapFrames() {
        FrameTimeline timeline(static_cast<long>(rate_));
        if (mpg123_seek_frame(handle_, 0, SEEK_SET) < 0)
            return timeline;
        long reach = 0;
        long leastData = std::numeric_limits<long>::max();
        int result;
        while ((result = mpg123_framebyframe_next(handle_)) == MPG123_OK || result == MPG123_NEW_FORMAT) {
            mpg123_frameinfo2 info{};
            if (mpg123_info(handle_, &info) != MPG123_OK)
                break;
            timeline.Add(mpg123_tellframe(handle_), mpg123_spf(handle_), info.rate);
            if (info.layer == 3) {
                // Header, checksum and the larger side information taken off: the least a frame adds to
                // the reservoir of data the next frames draw from.
                const bool mpeg1 = info.version == MPG123_1_0;
                reach = std::max(reach, mpeg1 ? 511L : 255L);
                leastData = std::min(leastData, long(info.framesize) - (mpeg1 ? 38 : 23));
            }
        }
        if (reach > 0)
            DecodeAheadOnSeek(reach, leastData);
        return timeline;
    }

    // A layer 3 frame takes up to `reach` bytes of its data from the frames before it, and the first half
    // of its sound from the one before those; libmpg123's few frames of lead-in fall short at low bit
    // rates, and the first frame after a seek then sounds wrong. Bounded for hostile streams.
    void DecodeAheadOnSeek(long reach, long leastData) {
        long lead = 0;
        double ignored = 0;
        if (mpg123_getparam(handle_, MPG123_PREFRAMES, &lead, &ignored) != MPG123_OK)
            return;
        const long needed = (reach + std::max(leastData, 1L) - 1) / std::max(leastData, 1L) + 1;
        mpg123_param(handle_, MPG123_PREFRAMES, std::clamp(needed, lead, 64L), 0);
    }

    // libmpg123 trims the encoder's delay and padding of the first part only, and places that trim with
    // the length of whatever frame it read last; in a stream of mixed frames every part plays whole
    // instead, so the table's positions are the played ones. The frame index of the scan is kept.
    bool ReopenWithoutGapless() {
        off_t* offsets = nullptr;
        off_t step = 0;
        size_t fill = 0;
        if (mpg123_index(handle_, &offsets, &step, &fill) != MPG123_OK)
            return false;
        std::vector<off_t> index(offsets, offsets + fill);
        mpg123_close(handle_);
        if (mpg123_param(handle_, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0) != MPG123_OK || !in_->Seek(0) ||
            mpg123_open_handle(handle_, in_.get()) != MPG123_OK)
            return false;
        if (!index.empty())
            mpg123_set_index(handle_, index.data(), step, index.size());
        return true;
    }

    bool SameFormat() {
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        return mpg123_getformat(handle_, &rate, &channels, &encoding) == MPG123_OK &&
               rate == static_cast<long>(rate_) && channels == 2 && encoding == MPG123_ENC_SIGNED_16;
    }

    std::unique_ptr<ByteSource> in_;
    mpg123_handle* handle_ = nullptr;
    DWORD rate_ = 0;
    std::uint64_t frames_ = 0;
    FrameTimeline timeline_{0};
    bool ended_ = false;
};

} // namespace
} // namespace before

std::unique_ptr<PcmSource> OpenMpegSourceBefore(std::unique_ptr<ByteSource> bytes) {
    if (!bytes)
        return nullptr;
    auto source = std::make_unique<before::MpegSource>(std::move(bytes));
    if (!source->Open())
        return nullptr;
    return source;
}
