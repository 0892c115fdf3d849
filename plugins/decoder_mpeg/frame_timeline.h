// Where each MPEG frame of a stream starts in the sound as played, for streams whose frames do not all
// last the same once converted to the output rate: files joined end to end at different rates or layers.
// libmpg123 converts between samples and frames with the length of the frame it read last, so in such a
// stream its own sample positions drift by whole seconds; this table gives the frame to seek to instead.
//
// The table holds marks. Frames from a mark up to the next one either all last the same (a run: any
// frame in it is found by proportion, exactly), or are mixed and last about half a second (a seek decodes
// from the mark to the moment asked, still exactly). A new mark is set only once the sound since the last
// one has lasted that half second, so however a hostile stream changes its frames the table grows by at
// most one mark per half second of sound; past kMaxMarks (at least six days of sound) the stream is
// refused.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

class FrameTimeline {
public:
    static constexpr size_t kMaxMarks = size_t{1} << 20;

    explicit FrameTimeline(long outRate, size_t maxMarks = kMaxMarks)
        : outRate_(outRate), span_(outRate > 0 ? outRate / 2.0 : 1), maxMarks_(maxMarks) {}

    // Takes the stream's frames in order: `frame` as libmpg123 numbers it, holding `samples` at `rate`.
    // False when the table is full: the stream changes its frames too often for its length to be held.
    bool Add(std::int64_t frame, long samples, long rate) {
        if (samples <= 0 || rate <= 0)
            return true;
        const bool same = samples == samples_ && rate == rate_;
        if (marks_.empty() ||
            ((!same || !marks_.back().even) && endPlayed_ - marks_.back().played >= span_)) {
            if (marks_.size() >= maxMarks_)
                return false;
            marks_.push_back({frame, endPlayed_, true});
        } else if (!same) {
            marks_.back().even = false;
        }
        samples_ = samples;
        rate_ = rate;
        endFrame_ = frame + 1;
        // libmpg123's resampler advances in whole 1/32768ths of an input sample per output sample,
        // rounded down: a converted frame comes out that much shorter than the exact ratio gives, which
        // adds up to more than a frame over an hour of a 44.1 kHz part played at 8 kHz.
        const auto step = std::int64_t(outRate_) * kResampleUnit / rate;
        endPlayed_ += double(samples) * double(step) / double(kResampleUnit);
        return true;
    }

    // One kind of frame from start to end: libmpg123's own positions are exact.
    bool Uniform() const { return marks_.size() <= 1 && (marks_.empty() || marks_.front().even); }

    // Output frames of the whole stream.
    std::uint64_t Frames() const { return Round(endPlayed_); }

    struct Place {
        std::int64_t frame;  // the MPEG frame to seek to
        std::uint64_t start; // where its sound starts, in output frames: at most half a second before
                             // the asked position, unless that is past the end
    };
    // The MPEG frame that holds output frame `at`, or in a stretch of mixed frames the one that starts it
    // (the last one for positions past the end of a run).
    Place Find(std::uint64_t at) const {
        if (marks_.empty())
            return {0, 0};
        auto next = std::upper_bound(marks_.begin(), marks_.end(), double(at),
                                     [](double played, const Mark& m) { return played < m.played; });
        const Mark& m = next == marks_.begin() ? *next : *(next - 1);
        const std::int64_t end = next == marks_.end() ? endFrame_ : next->frame;
        const double endPlayed = next == marks_.end() ? endPlayed_ : next->played;
        if (!m.even || end <= m.frame || endPlayed <= m.played)
            return {m.frame, Round(m.played)};
        const double perFrame = (endPlayed - m.played) / double(end - m.frame);
        const auto into =
            std::int64_t(std::clamp((double(at) - m.played) / perFrame, 0.0, double(end - 1 - m.frame)));
        return {m.frame + into, Round(m.played + double(into) * perFrame)};
    }

private:
    static constexpr std::int64_t kResampleUnit = 32768;

    struct Mark {
        std::int64_t frame;
        double played; // output frames before it
        bool even;     // every frame up to the next mark lasts the same
    };

    static std::uint64_t Round(double played) { return played <= 0 ? 0 : std::uint64_t(played + 0.5); }

    long outRate_;
    double span_; // output frames a stretch of mixed frames may last before the next mark
    size_t maxMarks_;
    std::vector<Mark> marks_;
    long samples_ = 0;
    long rate_ = 0;
    std::int64_t endFrame_ = 0;
    double endPlayed_ = 0;
};
