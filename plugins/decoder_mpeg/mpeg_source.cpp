#include "plugins/decoder_mpeg/mpeg_source.h"

#include <fcntl.h>
#include <mpg123.h>

#include <algorithm>
#include <limits>

#include "plugins/decoder_mpeg/frame_timeline.h"

namespace {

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
        // The map is made on the stream as it lies: libmpg123 trims the encoder's delay only of the first
        // part, and skips a first frame that holds nothing else, which in a stream of mixed frames would
        // misplace every later one.
        mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_FORCE_STEREO | MPG123_QUIET, 0);
        mpg123_param(handle_, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
        mpg123_format_none(handle_);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i)
            mpg123_format(handle_, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
        if (mpg123_replace_reader_handle(handle_, ReadBytes, SeekBytes, nullptr) != MPG123_OK ||
            mpg123_open_handle(handle_, in_.get()) != MPG123_OK || !MapFrames())
            return false;
        if (timeline_.Uniform())
            return OpenUniform();
        // Every part plays whole, so the table's positions are the played ones.
        frames_ = timeline_.Frames();
        return frames_ > 0 && KeepFirstRate() && SeekFrame(0);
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
    // One pass over the frames (read, not decoded) from the first: where each one's sound starts, and how
    // many frames a seek must decode in advance. False when there is no frame, or too many kinds of them.
    // The pass fills libmpg123's frame index as it goes.
    bool MapFrames() {
        long reach = 0;
        long leastData = std::numeric_limits<long>::max();
        int result;
        while ((result = mpg123_framebyframe_next(handle_)) == MPG123_OK || result == MPG123_NEW_FORMAT) {
            mpg123_frameinfo2 info{};
            if (mpg123_info(handle_, &info) != MPG123_OK)
                break;
            if (rate_ == 0) {
                if (info.rate <= 0)
                    return false;
                // A stream whose rate changes part-way (joined files) keeps the first frame's rate: the
                // later frames are resampled to it, so speed and pitch stay right.
                rate_ = static_cast<DWORD>(info.rate);
                timeline_ = FrameTimeline(info.rate);
            }
            if (!timeline_.Add(mpg123_tellframe(handle_), mpg123_spf(handle_), info.rate))
                return false;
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
        return rate_ > 0;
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

    // One kind of frame throughout: opened again the way libmpg123 plays it best, with the encoder's delay
    // and padding trimmed, and its own sample-exact seeks.
    bool OpenUniform() {
        mpg123_close(handle_);
        if (mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_GAPLESS, 0) != MPG123_OK || !in_->Seek(0) ||
            mpg123_open_handle(handle_, in_.get()) != MPG123_OK)
            return false;
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK ||
            rate != static_cast<long>(rate_) || channels != 2 || encoding != MPG123_ENC_SIGNED_16 ||
            !KeepFirstRate() || mpg123_scan(handle_) != MPG123_OK)
            return false;
        const off_t length = mpg123_length(handle_);
        if (length <= 0)
            return false;
        frames_ = static_cast<std::uint64_t>(length);
        return mpg123_seek(handle_, 0, SEEK_SET) >= 0;
    }

    bool KeepFirstRate() {
        mpg123_format_none(handle_);
        return mpg123_format(handle_, static_cast<long>(rate_), MPG123_STEREO, MPG123_ENC_SIGNED_16) ==
                   MPG123_OK &&
               mpg123_param(handle_, MPG123_FORCE_RATE, static_cast<long>(rate_), 0) == MPG123_OK;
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

std::unique_ptr<PcmSource> OpenMpegSource(std::unique_ptr<ByteSource> bytes) {
    if (!bytes)
        return nullptr;
    auto source = std::make_unique<MpegSource>(std::move(bytes));
    if (!source->Open())
        return nullptr;
    return source;
}
