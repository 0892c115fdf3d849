// Raises 16-bit PCM of a rate below every sound device's to a device rate, by straight-line
// interpolation between neighbouring frames, block by block as the device asks. It reads no more of the
// file than the block needs and one frame beyond, so that the engine, which is given what is read, sees
// what is heard, and the position follows the device frames exactly. (A general resampler holds back
// hundreds of input frames before its first output: half a minute of a 20 Hz file.) Sound at such
// rates holds nothing a sharper filter would keep: below 4 kHz at best, at 20 Hz nothing audible.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class RateRaiser {
public:
    // `fileRate` below `deviceRate`; `channels` 1 or 2.
    RateRaiser(std::uint32_t fileRate, std::uint32_t deviceRate, unsigned channels)
        : fileRate_(fileRate), deviceRate_(deviceRate), channels_(channels), held_(kHeldFrames * channels) {}

    // From the frame the file was just set to.
    void Restart() {
        made_ = 0;
        first_ = 0;
        count_ = 0;
        ended_ = false;
    }

    // Up to `frames` device frames into `out`; fewer only when the file has ended. `read(buffer, n)`
    // reads up to n file frames into the buffer and returns how many it read, fewer only at the end.
    template <class Read>
    std::size_t Fill(std::int16_t* out, std::size_t frames, Read&& read) {
        std::size_t done = 0;
        for (; done < frames; ++done) {
            const std::uint64_t at = made_ * fileRate_;
            const std::uint64_t index = at / deviceRate_;
            const std::int64_t part = static_cast<std::int64_t>(at % deviceRate_);
            if (index + 1 >= first_ + count_ && !ended_) {
                TakeMore(index, (made_ + (frames - done) - 1) * fileRate_ / deviceRate_ + 1, read);
            }
            if (index >= first_ + count_) {
                break; // past the last frame
            }
            const std::int16_t* a = Frame(index);
            const std::int16_t* b = index + 1 < first_ + count_ ? Frame(index + 1) : a;
            for (unsigned c = 0; c < channels_; ++c) {
                *out++ = static_cast<std::int16_t>(a[c] + (b[c] - a[c]) * part / deviceRate_);
            }
            ++made_;
        }
        return done;
    }

    // File frames heard since the restart.
    std::uint64_t Played() const {
        return std::min<std::uint64_t>(made_ * fileRate_ / deviceRate_, first_ + count_);
    }

private:
    static constexpr std::size_t kHeldFrames = 1024;

    const std::int16_t* Frame(std::uint64_t index) const {
        return held_.data() + static_cast<std::size_t>(index - first_) * channels_;
    }

    // Keeps the frames from `from` on and reads up to frame `last`, as far as the room goes.
    template <class Read>
    void TakeMore(std::uint64_t from, std::uint64_t last, Read& read) {
        const std::uint64_t end = first_ + count_;
        const std::uint64_t keep = from < end ? end - from : 0;
        if (keep > 0) {
            std::copy_n(held_.begin() + static_cast<std::ptrdiff_t>((from - first_) * channels_),
                        keep * channels_, held_.begin());
        }
        first_ = end - keep;
        count_ = static_cast<std::size_t>(keep);
        const std::size_t want = static_cast<std::size_t>(
            std::min<std::uint64_t>(last + 1 > end ? last + 1 - end : 1, kHeldFrames - count_));
        const std::size_t got = read(held_.data() + count_ * channels_, want);
        count_ += got;
        ended_ = got < want;
    }

    std::uint32_t fileRate_;
    std::uint32_t deviceRate_;
    unsigned channels_;
    std::vector<std::int16_t> held_; // file frames first_ .. first_ + count_ - 1
    std::uint64_t made_ = 0;         // device frames made since the restart
    std::uint64_t first_ = 0;
    std::size_t count_ = 0;
    bool ended_ = false;
};
