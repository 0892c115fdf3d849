/*
 * Builds 44-byte CD track records in memory and checks that the parser returns the fields of a
 * good one and refuses damaged variants.
 */
#include <gtest/gtest.h>

#include "plugins/cd_reader/cda_file.h"
#include "tests/plugins/decoders/wav_maker.h"

namespace {

std::vector<std::uint8_t> MakeCda(std::uint16_t track, std::uint32_t start, std::uint32_t length) {
    std::vector<std::uint8_t> b = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out the 8 bytes up to and including itself: the whole record is 44
    // bytes, so 36.
    wavtest::Put32(b, 36);
    b.insert(b.end(), {'C', 'D', 'D', 'A', 'f', 'm', 't', ' '});
    wavtest::Put32(b, 24);
    wavtest::Put16(b, 1);
    wavtest::Put16(b, track);
    wavtest::Put32(b, 0x1234ABCD);
    wavtest::Put32(b, start);
    wavtest::Put32(b, length);
    wavtest::Put32(b, 0);
    wavtest::Put32(b, 0);
    return b;
}

TEST(CdaFile, TrackRecordsAreReadAndDamagedOnesRefused) {
    auto good = MakeCda(3, 15000, 22050);
    auto track = ParseCdaTrack(good.data(), good.size());
    ASSERT_TRUE(track);
    EXPECT_EQ(track->track, 3);
    EXPECT_EQ(track->serial, 0x1234ABCDu);
    EXPECT_EQ(track->startSector, 15000u);
    EXPECT_EQ(track->sectorCount, 22050u);

    auto notCdda = good;
    notCdda[8] = 'X';
    // One byte short, a wrong form type, track 0, track 100 and a length of zero: each breaks one
    // rule that the good record keeps.
    const std::vector<std::uint8_t> bad[] = {std::vector<std::uint8_t>(good.begin(), good.begin() + 43),
                                             notCdda, MakeCda(0, 1, 1), MakeCda(100, 1, 1), MakeCda(1, 1, 0)};
    for (const auto& b : bad)
        EXPECT_FALSE(ParseCdaTrack(b.data(), b.size()));
    EXPECT_FALSE(ParseCdaTrack(nullptr, 44));
    EXPECT_FALSE(ReadCdaFile("/nonexistent/Track01.cda"));
}

} // namespace
