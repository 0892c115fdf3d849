/*
 * Checks CFFT against a direct sum and against ReferenceMagnitudes, then pins the levels of known
 * signals and the handling of bad sizes and inputs. Each test calls Init for a size first;
 * Magnitudes then feeds the input, transforms it and reads back half as many values as there are
 * points. The real and imaginary outputs are unscaled sums, while the magnitudes are divided by
 * the number of points, which is why their tolerances differ.
 */
#include "engine/analysis/fft.h"
#include "tests/engine/analysis/reference_fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The transform as the analysis defines it: X[k] = sum x[n] e^(+i 6.2831852 n k / N).
void NaiveDft(const std::vector<double>& x, std::vector<double>& re, std::vector<double>& im) {
    const int n = static_cast<int>(x.size());
    re.assign(n / 2, 0.0);
    im.assign(n / 2, 0.0);
    std::vector<double> cosines(n), sines(n);
    for (int i = 0; i < n; ++i) {
        cosines[i] = std::cos(6.2831852L * i / n);
        sines[i] = std::sin(6.2831852L * i / n);
    }
    for (int k = 0; k < n / 2; ++k) {
        long double sr = 0, si = 0;
        for (int i = 0; i < n; ++i) {
            // Reducing the product modulo n keeps the index inside the one-turn tables: for n =
            // 512, i = 300 and k = 5, 1500 becomes 476.
            const int turn = static_cast<int>((static_cast<long long>(i) * k) % n);
            sr += x[i] * cosines[turn];
            si += x[i] * sines[turn];
        }
        re[k] = static_cast<double>(sr);
        im[k] = static_cast<double>(si);
    }
}

std::vector<double> Magnitudes(CFFT& fft, const std::vector<double>& x) {
    fft.SetInput(x.data(), static_cast<int>(x.size()));
    fft.Transform();
    std::vector<double> out(x.size() / 2);
    fft.GetMagnitudes(out.data());
    return out;
}

} // namespace

TEST(Fft, MatchesNaiveDftForEverySize) {
    auto fft = std::make_unique<CFFT>();
    // The fixed seed makes runs repeatable, and since it lives outside the loop, each size
    // continues the sequence instead of restarting it.
    unsigned seed = 12345;
    for (int n : {512, 1024, 2048, 4096}) {
        ASSERT_TRUE(fft->Init(n));
        std::vector<double> x(n);
        for (double& v : x) {
            seed = seed * 1103515245u + 12345u;
            // Takes 16 bits from the middle of the state and shifts them to the range -32768 to
            // 32767.
            v = static_cast<int>((seed >> 8) % 65536) - 32768;
        }
        const std::vector<double> mags = Magnitudes(*fft, x);
        std::vector<double> re, im;
        NaiveDft(x, re, im);
        const std::vector<double> reference = ReferenceMagnitudes(x);
        // The short turn (6.2831852) wraps angles a hair off a true DFT's, by about 1e-7 of full scale;
        // the recurrence transform must agree to single-precision rounding of full scale.
        const double dftTolerance = 1e-7 * n * 32768.0;
        for (int k = 0; k < n / 2; ++k) {
            ASSERT_NEAR(fft->RealOutput()[k], re[k], dftTolerance) << n << " bin " << k;
            ASSERT_NEAR(fft->ImagOutput()[k], im[k], dftTolerance) << n << " bin " << k;
            ASSERT_NEAR(mags[k], reference[k], 1e-7 * 32768.0) << n << " bin " << k;
        }
    }
}

TEST(Fft, SineConstantAndSilenceLevels) {
    auto fft = std::make_unique<CFFT>();
    for (int n : {512, 4096}) {
        ASSERT_TRUE(fft->Init(n));
        // A whole number of cycles fits the window (32 for n = 512), so the tone falls on one bin
        // and does not leak into its neighbours.
        const int bin = n / 16;
        std::vector<double> sine(n), constant(n, 1000.0), silence(n, 0.0);
        for (int i = 0; i < n; ++i) {
            sine[i] = 32767.0 * std::sin(2 * M_PI * bin * i / n);
        }
        std::vector<double> db = Magnitudes(*fft, sine);
        // Half of the amplitude 32767, because the other half belongs to the mirrored bin in the
        // upper half, which is not returned.
        EXPECT_NEAR(db[bin], 16383.5, 1.0);
        ASSERT_EQ(ToDecibels(db.data(), db.data(), n / 2), 1);
        // The one-pass conversion agrees to rounding, down to the floor.
        std::vector<double> direct(n / 2);
        fft->GetDecibels(direct.data());
        for (int k = 0; k < n / 2; ++k) {
            ASSERT_NEAR(direct[k], db[k], 1e-9) << k;
        }
        // 20 * log10(16383.5) is about 84.29.
        EXPECT_NEAR(db[bin], 84.3, 0.05);
        EXPECT_LT(db[bin + 2], 0.0);

        const std::vector<double> flat = Magnitudes(*fft, constant);
        EXPECT_NEAR(flat[0], 1000.0, 1e-9);
        EXPECT_NEAR(flat[5], 0.0, 1e-6);

        db = Magnitudes(*fft, silence);
        ToDecibels(db.data(), db.data(), n / 2);
        for (double v : db) {
            // Silence reads as the floor of -20 dB, the level of magnitude 0.1, instead of minus
            // infinity.
            ASSERT_NEAR(v, -20.0, 1e-6);
        }
    }
}

TEST(Fft, RefusesBadSizesAndInputs) {
    auto fft = std::make_unique<CFFT>();
    // Besides sizes that are not powers of two, 1 and 65536 are refused although they are.
    for (int n : {0, 1, -4, 3, 1000, 65536}) {
        EXPECT_FALSE(fft->Init(n)) << n;
        EXPECT_EQ(fft->Points(), 0);
    }
    fft->Transform(); // nothing to do, nothing divided
    EXPECT_TRUE(fft->Init(2));
    const double two[2] = {3.0, 1.0};
    fft->SetInput(two, 2);
    fft->Transform();
    double mag = 0;
    fft->GetMagnitudes(&mag);
    // Two points give a single magnitude, so one double is enough room: (3 + 1) / 2 = 2.
    EXPECT_DOUBLE_EQ(mag, 2.0);

    // NaN and 0.05 both land on the floor; unclamped, 0.05 would give about -26 dB.
    double values[3] = {std::nan(""), 0.05, 1000.0};
    EXPECT_EQ(ToDecibels(values, values, 3), 1);
    EXPECT_NEAR(values[0], -20.0, 1e-6);
    EXPECT_NEAR(values[1], -20.0, 1e-6);
    EXPECT_NEAR(values[2], 60.0, 1e-9);
    EXPECT_EQ(ToDecibels(nullptr, values, 3), 0);
    EXPECT_EQ(ToDecibels(values, values, 0), 0);
}
