#include "plugins/decoder_mpeg/mpeg_source.h"

#include <fcntl.h>
#include <mpg123.h>

#include <cmath>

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
        // frames are resampled to it, so speed and pitch stay right and the length holds.
        mpg123_format_none(handle_);
        if (mpg123_format(handle_, rate, MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK ||
            mpg123_param(handle_, MPG123_FORCE_RATE, rate, 0) != MPG123_OK)
            return false;
        if (mpg123_scan(handle_) != MPG123_OK)
            return false;
        off_t length = mpg123_length(handle_);
        if (length <= 0)
            return false;
        frames_ = static_cast<std::uint64_t>(length) + RateChangeExtra();
        return mpg123_seek(handle_, 0, SEEK_SET) >= 0;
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
        if (mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) < 0)
            return false;
        ended_ = false;
        return true;
    }

private:
    // libmpg123 counts each frame's samples at the frame's own rate; frames at another rate than the
    // first (a joined stream) give a different number once resampled. Returns what they add, from one pass
    // over the frame headers; 0 for a stream of one rate, whose count is exact.
    std::int64_t RateChangeExtra() {
        if (mpg123_seek(handle_, 0, SEEK_SET) < 0)
            return 0;
        double extra = 0;
        int result;
        while ((result = mpg123_framebyframe_next(handle_)) == MPG123_OK || result == MPG123_NEW_FORMAT) {
            mpg123_frameinfo2 info{};
            if (mpg123_info(handle_, &info) != MPG123_OK || info.rate <= 0)
                break;
            const long samples = info.layer == 1                                 ? 384
                                 : info.layer == 2 || info.version == MPG123_1_0 ? 1152
                                                                                 : 576;
            extra += double(samples) * double(rate_) / double(info.rate) - double(samples);
        }
        return static_cast<std::int64_t>(std::llround(extra));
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
