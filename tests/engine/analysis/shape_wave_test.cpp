/*
 * Checks CShapeWave, which builds an outline from sine partials. Reset fixes the length from the
 * fundamental, AddPartial adds a partial read from the sine table, and Export scales the sum to
 * the given peak. The last argument of Export picks the range: 1 gives 0 to the peak, 2 gives
 * minus to plus the peak.
 */
#include "engine/analysis/shape_wave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

struct Table {
    Table() {
        // One period spans 441 steps, so the last of the 442 entries is back at the start of the
        // sine.
        for (int i = 0; i < 442; ++i) {
            values[i] = std::sin(i * 6.2831855f / 441.0f);
        }
        record = {values, 442};
    }
    float values[442];
    SineTableRecord record;
};

} // namespace

TEST(ShapeWave, LengthsFollowTheFundamental) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        // At 44100 samples a second, 50 Hz fits one period of 882 samples into 20 ms; at 49 Hz a
        // period needs 900, so the length is 0.
        float hz;
        int length;
    } cases[] = {{440.0f, 801}, {50.0f, 882}, {49.0f, 0}, {0.0f, 0},
                 {-440.0f, 0},  {nan, 0},     {inf, 0},   {22050.0f, 882}};
    CShapeWave wave;
    for (const Case& c : cases) {
        wave.Reset(c.hz);
        EXPECT_EQ(wave.GetLength(), c.length) << c.hz;
    }
    // An empty wave exports nothing, whatever is added.
    Table table;
    wave.SetSineTable(&table.record);
    wave.Reset(0.0f);
    wave.AddPartial(440.0f, 100);
    double out[4] = {-1, -1, -1, -1};
    wave.Export(out, 32767.0f, 1);
    EXPECT_EQ(out[0], -1.0);
}

TEST(ShapeWave, SinglePartialExportsAroundTheMidline) {
    Table table;
    CShapeWave wave;
    wave.SetSineTable(&table.record);
    wave.Reset(440.0f);
    wave.AddPartial(440.0f, 100);
    std::vector<double> out(wave.GetLength());
    wave.Export(out.data(), 32767.0f, 1);
    // The first sample of the sine is 0, which lands on the midline, 32767 / 2. The partial's own
    // strength of 100 does not limit the peak.
    EXPECT_DOUBLE_EQ(out[0], 16383.5);
    EXPECT_DOUBLE_EQ(*std::max_element(out.begin(), out.end()), 32767.0);
    EXPECT_DOUBLE_EQ(*std::min_element(out.begin(), out.end()), 0.0);
    // The phase wraps at each period: the last whole period reaches both extremes as the first does.
    const auto lastPeriod = out.end() - 101;
    EXPECT_DOUBLE_EQ(*std::max_element(lastPeriod, out.end()), 32767.0);
    EXPECT_DOUBLE_EQ(*std::min_element(lastPeriod, out.end()), 0.0);
    wave.Export(out.data(), 32767.0f, 2);
    EXPECT_DOUBLE_EQ(*std::max_element(out.begin(), out.end()), 32767.0);
    EXPECT_DOUBLE_EQ(*std::min_element(out.begin(), out.end()), -32767.0);
    // No partial: a flat midline.
    wave.Reset(440.0f);
    wave.Export(out.data(), 32767.0f, 1);
    // With nothing to scale, the midline is 0.5 itself, not half of 32767.
    EXPECT_EQ(out[10], 0.5);
    wave.Export(out.data(), 32767.0f, 2);
    EXPECT_EQ(out[10], 0.0);
}

TEST(ShapeWave, PartialsAreClampedTo50To22050Hz) {
    Table table;
    auto samples = [&](float partial) {
        CShapeWave wave;
        wave.SetSineTable(&table.record);
        wave.Reset(50.0f);
        wave.AddPartial(partial, 1000);
        std::vector<double> out(wave.GetLength());
        wave.Export(out.data(), 1.0f, 2);
        return out;
    };
    EXPECT_EQ(samples(30.0f), samples(50.0f));
    // NaN ends at the lower limit, as 30 Hz does.
    EXPECT_EQ(samples(std::numeric_limits<float>::quiet_NaN()), samples(50.0f));
    EXPECT_EQ(samples(30000.0f), samples(22050.0f));
    EXPECT_NE(samples(100.0f), samples(50.0f));
}
