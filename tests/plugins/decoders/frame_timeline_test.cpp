#include "plugins/decoder_mpeg/frame_timeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

constexpr long kOut = 48000;

struct Kind {
    long samples, rate;
};
constexpr Kind kShort{1152, 48000}, kMid{1152, 44100}, kLong{576, 8000}; // 24, 26 and 72 ms

// Output frames of one frame of `kind`, as the table counts them.
double Played(Kind kind) {
    return double(kind.samples) * double(kOut * 32768 / kind.rate) / 32768;
}

// Whatever the pattern of frames, every position is found in the frame that holds it when its stretch is
// one run, or at most about half a second before it otherwise, and always where that frame starts.
TEST(FrameTimeline, FindsTheFrameOrAStartJustBeforeItWhateverThePattern) {
    const struct {
        const char* name;
        int frames;
        std::function<Kind(int)> kind;
    } patterns[] = {
        {"one kind", 20000, [](int) { return kMid; }},
        {"alternating throughout", 20000, [](int n) { return n % 2 ? kShort : kMid; }},
        {"4,100 alternating, then two long runs", 4100 + 4000 + 4000,
         [](int n) { return n < 4100   ? (n % 2 ? kShort : kMid)
                            : n < 8100 ? kLong
                                       : kMid; }},
        {"long runs, then alternating", 30000,
         [](int n) {
             return n < 5000 ? kLong : n < 10000 ? kShort : n % 3 ? kShort : kMid;
         }},
        {"runs shorter than half a second", 20000, [](int n) { return (n / 7) % 2 ? kLong : kShort; }},
    };
    for (const auto& p : patterns) {
        SCOPED_TRACE(p.name);
        FrameTimeline table(kOut);
        std::vector<double> starts;
        double played = 0;
        for (int n = 0; n < p.frames; ++n) {
            starts.push_back(played);
            ASSERT_TRUE(table.Add(n, p.kind(n).samples, p.kind(n).rate));
            played += Played(p.kind(n));
        }
        EXPECT_EQ(table.Frames(), std::uint64_t(std::llround(played)));
        EXPECT_EQ(table.Uniform(), std::string(p.name) == "one kind");
        for (double at = 0; at < played; at += 977.3) {
            const FrameTimeline::Place place = table.Find(std::uint64_t(at));
            ASSERT_GE(place.frame, 0);
            ASSERT_LT(place.frame, p.frames);
            ASSERT_NEAR(double(place.start), starts[size_t(place.frame)], 1) << "at " << at;
            ASSERT_LE(double(place.start), at + 1);
            ASSERT_LE(at - double(place.start), kOut / 2 + Played(kLong)) << "at " << at;
        }
    }
}

// A stream that changes its frames all along holds a mark per half second of its sound, and is refused
// once the table is full; a stream of one kind holds one mark, however long.
TEST(FrameTimeline, ATableOfMixedFramesIsBoundedByTheSoundItHolds) {
    constexpr size_t kMarks = 1000;
    FrameTimeline mixed(kOut, kMarks);
    std::int64_t n = 0;
    while (mixed.Add(n, (n % 2 ? kShort : kMid).samples, (n % 2 ? kShort : kMid).rate))
        ++n;
    const double seconds = double(mixed.Frames()) / kOut;
    EXPECT_GE(seconds, kMarks * 0.5);
    EXPECT_LE(seconds, kMarks * (0.5 + 0.026));

    FrameTimeline one(kOut, kMarks);
    for (n = 0; n < 10 * std::int64_t(kMarks) * 20; ++n)
        ASSERT_TRUE(one.Add(n, kMid.samples, kMid.rate));
    EXPECT_TRUE(one.Uniform());
}

} // namespace
