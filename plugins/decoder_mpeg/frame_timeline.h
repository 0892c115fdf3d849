// Where each MPEG frame of a stream starts in the sound as played, for streams whose frames do not all
// last the same once converted to the output rate: files joined end to end at different rates or layers.
// libmpg123 converts between samples and frames with the length of the frame it read last, so in such a
// stream its own sample positions drift by whole seconds; this table gives the frame to seek to instead.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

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
