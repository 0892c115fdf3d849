#include "engine/analysis/analysis_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/infi/infi_archive.h"
#include "core/infi/infi_writer.h"
#include "engine/analysis/spectrum_analysis.h"

namespace {

std::string DataFolder() {
    const char* app = std::getenv("KALEVO_APP_DIR");
    return std::string(app ? app : ".") + "/Kalevo/dat";
}

} // namespace

TEST(AnalysisTables, BuiltPackagesHoldEveryTable) {
    ASSERT_EQ(LoadAnalysisTables(DataFolder().c_str()), 1);
    for (int n : {512, 1024, 2048, 4096}) {
        const double* ath = AthTableFor(n);
        ASSERT_NE(ath, nullptr) << n;
        // About 1 kHz: Terhardt gives 3.4 dB SPL, 11.7 dB below on the transform's scale, plus the
        // table's 24 dB of headroom.
        const int bin = static_cast<int>(std::lround(1000.0 * n / 44100.0));
        EXPECT_NEAR(ath[bin], 3.37 - 11.71 + 24, 0.5) << n;
        // Most sensitive near 3.3 kHz, deaf at the top of the band (held at a full-scale sine).
        const int sensitive = static_cast<int>(std::lround(3300.0 * n / 44100.0));
        EXPECT_LT(ath[sensitive], ath[bin]);
        EXPECT_NEAR(ath[n / 2 - 1], 84.29, 0.01);
        EXPECT_GT(ath[0], 60.0);
    }
    EXPECT_EQ(AthTableFor(3000), nullptr);

    const float* identity = ContrastCurve(kContrast100);
    ASSERT_NE(identity, nullptr);
    for (int level = 0; level < 100; ++level) {
        EXPECT_EQ(identity[level], 1.0f);
    }
    // The smaller the curve's number, the more it suppresses weak peaks; strong ones keep their level.
    for (int c = kContrast055; c < kContrastCurveCount; ++c) {
        const float* curve = ContrastCurve(c);
        const float* softer = ContrastCurve(c - 1);
        ASSERT_NE(curve, nullptr);
        EXPECT_FLOAT_EQ(curve[99], 1.0f);
        EXPECT_LT(curve[30], softer[30]);
        for (int level = 1; level < 100; ++level) {
            EXPECT_GT(curve[level], curve[level - 1]);
        }
    }
    EXPECT_EQ(ContrastCurve(kContrastCurveCount), nullptr);
    EXPECT_EQ(LoadAnalysisTables("/nonexistent"), 0);
    EXPECT_EQ(LoadAnalysisTables(nullptr), 0);
}

// The tables as the start-up reads them from packages whose entries run past their tables: each gives
// its table's size and the rest is ignored; an entry short of its table still fails the load.
TEST(AnalysisTables, EntriesLongerThanTheirTablesGiveTheTableAndShortOnesFail) {
    const std::filesystem::path folder =
        std::filesystem::current_path() / ("analysis-tables-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // Each built entry with `extra` bytes added to its end (negative: cut).
    const auto repack = [&folder](const char* package, std::vector<std::string> names, int extra) {
        CInFiArchive built;
        ASSERT_EQ(built.Open((DataFolder() + "/" + package).c_str()), 1);
        std::vector<std::string> bytes;
        for (const std::string& name : names) {
            InFiStream* stream = built.OpenEntry(name.c_str());
            ASSERT_NE(stream, nullptr) << name;
            std::string data(stream->GetSize(), '\0');
            ASSERT_EQ(stream->Read(data.data(), stream->GetSize()), static_cast<int>(data.size()));
            built.CloseEntry(stream);
            data.resize(data.size() + extra, '\x7f');
            bytes.push_back(std::move(data));
        }
        CInFiWriter writer(16);
        for (std::size_t i = 0; i < names.size(); ++i) {
            ASSERT_EQ(writer.AddEntry(0, nullptr, names[i].c_str(), names[i].c_str(), 0, 0, 0, 0, nullptr,
                                      static_cast<unsigned>(bytes[i].size()), bytes[i].data()),
                      1);
        }
        ASSERT_EQ(writer.Write((folder / package).c_str()), 1);
    };
    const std::vector<std::string> ath = {"512.ath", "1024.ath", "2048.ath", "4096.ath"};
    const std::vector<std::string> contrast = {"Contrast100.dat", "Contrast055.dat", "Contrast040.dat",
                                               "Contrast030.dat", "Contrast020.dat"};
    ASSERT_EQ(LoadAnalysisTables(DataFolder().c_str()), 1);
    std::vector<std::vector<double>> expected;
    for (int n : {512, 1024, 2048, 4096}) {
        expected.emplace_back(AthTableFor(n), AthTableFor(n) + n / 2);
    }

    repack("ath.dat", ath, 1000);
    repack("contrast.dat", contrast, 3);
    EXPECT_EQ(LoadAnalysisTables(folder.c_str()), 1);
    for (int i = 0; i < 4; ++i) {
        const int n = 512 << i;
        ASSERT_NE(AthTableFor(n), nullptr);
        EXPECT_EQ(std::vector<double>(AthTableFor(n), AthTableFor(n) + n / 2), expected[i]) << n;
    }

    repack("ath.dat", ath, -8);
    EXPECT_EQ(LoadAnalysisTables(folder.c_str()), 0);

    // The built tables again, for whatever runs next.
    EXPECT_EQ(LoadAnalysisTables(DataFolder().c_str()), 1);
    std::filesystem::remove_all(folder);
}

// Peak levels of pure tones through the whole analysis with the generated tables: full scale stays
// below the top of the range at every size, 6 dB less reads clearly less, and -60 dBFS lies near the
// bottom.
TEST(AnalysisTables, ToneLevelsSpreadOverTheRangeAtEverySize) {
    ASSERT_EQ(LoadAnalysisTables(DataFolder().c_str()), 1);
    auto analysis = std::make_unique<CSpectrumAnalysis>();
    auto levelOf = [&](int n, double hz, double dbfs) {
        std::vector<std::int16_t> pcm(2 * n);
        const double amplitude = 32767 * std::pow(10.0, dbfs / 20);
        for (int i = 0; i < n; ++i) {
            pcm[2 * i] = pcm[2 * i + 1] =
                static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * i / 44100)));
        }
        analysis->LoadPcm(reinterpret_cast<const std::uint8_t*>(pcm.data()), true);
        analysis->ComputeSpectra(true);
        const int count = analysis->DetectPeaks(AthTableFor(n), ContrastCurve(kContrast100), true);
        return count > 0 ? analysis->Peaks[0].level : -1.0f;
    };
    for (int n : {512, 1024, 2048, 4096}) {
        ASSERT_TRUE(analysis->Setup(n));
        for (double hz : {440.0, 1000.0, 3300.0}) {
            SCOPED_TRACE(std::to_string(n) + " points, " + std::to_string(hz) + " Hz");
            const float full = levelOf(n, hz, 0), less = levelOf(n, hz, -6), quiet = levelOf(n, hz, -60);
            EXPECT_LT(full, 100.0f);
            EXPECT_GT(full - less, 5.0f);
            EXPECT_GT(quiet, 0.0f);
            EXPECT_LT(quiet, 20.0f);
        }
    }
}
