/*
 * Tests the image class at the level of bytes: the BMP and raw forms it writes and reads, the
 * input it must refuse, the objects it holds and the clipping of copied blocks. Files are either
 * saved by the class and read back, or put together by MakeBmp so that their headers can lie. A
 * refused load is expected to return 0 and leave the image without a picture. The save test
 * changes limits of the whole process and restores them before it goes on.
 */
#include "core/image/image_helpers.h"
#include "platform/gdi/surface.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

std::uint32_t PixelAt(const YImage& image, int x, int y) {
    std::uint32_t p;
    std::memcpy(&p, image.Bits() + (static_cast<std::size_t>(y) * image.Width() + x) * 4, 4);
    return p & 0xFFFFFF;
}

// A BMP file by hand: bottom-up rows behind a 40-byte header and `table` colour entries.
std::vector<BYTE> MakeBmp(int width, int height, int bits, const std::vector<RGBQUAD>& table, DWORD clrUsed,
                          const std::vector<BYTE>& rows) {
    // 14 bytes of file header and 40 of info header. The file size at byte 2 stays zero, and the
    // loads below show that the loader accepts this.
    std::vector<BYTE> out(14 + 40);
    out[0] = 'B';
    out[1] = 'M';
    BITMAPINFOHEADER h;
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits);
    // Passed separately from the table, so a test can claim a colour count that the table does not
    // have.
    h.biClrUsed = clrUsed;
    std::memcpy(out.data() + 14, &h, 40);
    for (const RGBQUAD& q : table)
        out.insert(out.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, 0});
    // Taken once the table is in place: 54 without one, 54 + 256 * 4 = 1078 with 256 entries.
    const DWORD offset = static_cast<DWORD>(out.size());
    std::memcpy(out.data() + 10, &offset, 4);
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

TEST(YImageBmp, TwoByTwoFileIsSeventyBytesWithRowsAt54) {
    YImage image;
    ASSERT_EQ(image.Create(2, 2, 32), 1);
    image.Fill(RGB(1, 2, 3));
    // One corner that differs from the rest makes a flipped row order or swapped channels visible.
    SetPixel(image.m_hDC, 0, 0, RGB(0xAA, 0xBB, 0xCC)); // top-left
    // The process id keeps test runs in parallel out of each other's folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("kalevo_yimage_bmp-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "two.bmp").string();
    ASSERT_EQ(image.SaveBmp(path), 1);
    std::ifstream in(path, std::ios::binary);
    const std::vector<BYTE> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(file.size(), 70u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[10], 54);
    EXPECT_EQ(file[2], 70);
    EXPECT_EQ(file[28], 32);
    EXPECT_EQ(file[22], 2); // positive height: bottom-up
    // The top-left pixel is in the second stored row.
    EXPECT_EQ(file[54 + 8], 0xCC);
    // A row is 2 * 4 = 8 bytes, so the top row starts at 54 + 8. Pixels are stored blue first,
    // which puts red 0xAA two bytes behind blue 0xCC.
    EXPECT_EQ(file[54 + 8 + 2], 0xAA);
    EXPECT_EQ(file[54], 3);

    const auto memory = image.ToBmpMemory();
    ASSERT_NE(memory, nullptr);
    ASSERT_EQ(memory->size, 70);
    EXPECT_EQ(std::memcmp(memory->data.get(), file.data(), 70), 0);

    YImage back;
    ASSERT_EQ(back.LoadBmp(file.data(), file.size()), 1);
    EXPECT_EQ(back.BitCount(), 32);
    EXPECT_EQ(GetPixel(back.m_hDC, 0, 0), RGB(0xAA, 0xBB, 0xCC));
    EXPECT_EQ(GetPixel(back.m_hDC, 1, 1), RGB(1, 2, 3));

    // A failed save leaves what was there and no temporary file.
    const std::string blocked = (dir / "taken").string();
    std::filesystem::create_directories(blocked);
    EXPECT_EQ(image.SaveBmp(blocked), 0);
    EXPECT_EQ(image.SaveBmp((dir / "missing" / "x.bmp").string()), 0);
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
    // A write cut short (here by a file-size limit) gives 0 and leaves the old file as it was.
    image.Fill(RGB(9, 9, 9));
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit small{32, limit.rlim_max};
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that SaveBmp can report. The limit of 32 bytes is below the 70 that
    // the file needs.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int cutShort = image.SaveBmp(path);
    // The limit holds for any file the process writes, so it is lifted before the first check that
    // could log something. Only the soft limit was lowered, which is why it can be raised again.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(cutShort, 0);
    std::ifstream again(path, std::ios::binary);
    EXPECT_EQ(std::vector<BYTE>((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()),
              file);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir))
        ++entries;
    // A temporary file left by one of the three failed saves would make this 3.
    EXPECT_EQ(entries, 2); // two.bmp and the directory
    std::filesystem::remove_all(dir);
}

TEST(YImageBmp, EightAndTwentyFourBitFilesLoadInTheirOwnFormat) {
    std::vector<RGBQUAD> table(256);
    table[5] = RGBQUAD{0x10, 0x20, 0x30, 0};
    table[6] = RGBQUAD{0xFF, 0, 0, 0};
    // 3 x 2, rows padded to 4 bytes; bottom row first.
    const std::vector<BYTE> rows8 = {6, 6, 6, 0, 5, 6, 5, 0};
    const auto file8 = MakeBmp(3, 2, 8, table, 0, rows8);
    ASSERT_EQ(file8.size(), 54u + 1024 + 8);
    YImage eight;
    ASSERT_EQ(eight.LoadBmp(file8.data(), file8.size()), 1);
    EXPECT_EQ(eight.BitCount(), 8);
    YImage target;
    target.Create(3, 2, 32);
    // Drawing on a 32-bit target resolves the palette: the stored second row 5, 6, 5 is the top
    // one, so (0, 0) shows entry 5 as 0x302010 and (1, 0) shows entry 6 as pure blue.
    EXPECT_TRUE(eight.BlitTo(&target, 0, 0, nullptr));
    EXPECT_EQ(PixelAt(target, 0, 0), 0x302010u);
    EXPECT_EQ(PixelAt(target, 1, 0), 0x0000FFu);
    EXPECT_EQ(PixelAt(target, 1, 1), 0x0000FFu);

    const std::vector<BYTE> rows24 = {1, 2, 3, 4, 5, 6, 0, 0};
    const auto file24 = MakeBmp(2, 1, 24, {}, 0, rows24);
    YImage twentyFour;
    ASSERT_EQ(twentyFour.LoadBmp(file24.data(), file24.size()), 1);
    EXPECT_EQ(twentyFour.BitCount(), 24);
    EXPECT_EQ(GetPixel(twentyFour.m_hDC, 1, 0), RGB(6, 5, 4));

    // Refused: cut short, a colour count past the bit depth, no bytes at all.
    YImage refused;
    EXPECT_EQ(refused.LoadBmp(file8.data(), file8.size() - 1), 0);
    const auto tooManyColours = MakeBmp(3, 2, 8, table, 300, rows8);
    EXPECT_EQ(refused.LoadBmp(tooManyColours.data(), tooManyColours.size()), 0);
    EXPECT_EQ(refused.LoadBmp(nullptr, 0), 0);
    EXPECT_FALSE(refused.HasPicture());
}

TEST(YImageRaw, RoundTripAndRefusals) {
    YImage image;
    image.Create(74, 54, 32);
    // A header of 10 bytes and 74 * 54 * 4 = 15984 bytes of pixels.
    EXPECT_EQ(image.GetRawSize(), 15994);
    for (int i = 0; i < 74 * 54; ++i)
        std::memcpy(image.Bits() + 4 * i, &i, 4);
    std::vector<BYTE> raw(static_cast<std::size_t>(image.GetRawSize()));
    ASSERT_EQ(image.ToRaw(raw.data(), raw.size()), 1);
    YImage back;
    ASSERT_EQ(back.CreateFromRaw(raw.data(), raw.size()), 1);
    EXPECT_EQ(back.Width(), 74);
    EXPECT_EQ(std::memcmp(back.Bits(), image.Bits(), 74 * 54 * 4), 0);

    auto header = [](std::int32_t w, std::int32_t h, WORD bits) {
        // The 64 bytes behind the header are just what 4 x 4 pixels of 32 bits need, so a refusal
        // comes from the field that was changed. At 24 bits 48 bytes would do, and the depth alone
        // is the reason. For 65536 x 65536 the size is 0 in 32 bits and would pass a length check.
        std::vector<BYTE> r(10 + 64);
        std::memcpy(r.data(), &w, 4);
        std::memcpy(r.data() + 4, &h, 4);
        std::memcpy(r.data() + 8, &bits, 2);
        return r;
    };
    const std::vector<BYTE> refused[] = {
        header(0, 4, 32),         header(4, 0, 32),  header(4, 4, 0),
        header(4, 4, 24),         header(-4, 4, 32), header(5, 4, 32), // 80 bytes needed, 64 given
        header(65536, 65536, 32),                                      // 2^34 bytes: the size must not wrap
    };
    for (const auto& r : refused) {
        YImage empty;
        EXPECT_EQ(empty.CreateFromRaw(r.data(), r.size()), 0);
        EXPECT_FALSE(empty.HasPicture());
    }
    EXPECT_EQ(back.CreateFromRaw(raw.data(), 9), 0);
}

TEST(YImageLifecycle, RecreatingKeepsOnePictureAndEmptyImagesDoNothing) {
    YImage empty;
    YImage target;
    target.Create(4, 4, 32);
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_EQ(empty.BitCount(), 0);
    EXPECT_FALSE(empty.BlitTo(&target, 0, 0, nullptr));
    EXPECT_EQ(empty.Fill(0), 0);
    EXPECT_EQ(empty.CreateRegion(0xFF0000, 0), nullptr);

    YImage image;
    image.Create(10, 10, 32);
    // Counts are compared as differences because `target` holds objects too. Creating again must
    // free the old picture, and Release gives back the two objects of the current one.
    const std::size_t live = plat::LiveObjectCount();
    image.SetClipRect(0, 0, 5, 5);
    image.Create(20, 30, 32);
    EXPECT_EQ(plat::LiveObjectCount(), live);
    EXPECT_EQ(image.Height(), 30);
    image.Release();
    EXPECT_EQ(plat::LiveObjectCount(), live - 2);
}

TEST(YImageCopyPixels, ClipsTheBlockToThePicture) {
    YImage image;
    image.Create(4, 3, 32);
    std::vector<std::uint32_t> block(6 * 6, 0x123456);
    // Placed at (2, 1), the 6 x 6 block keeps 2 x 2 pixels of the 4 x 3 picture. The pitch of 27
    // bytes is no multiple of a pixel, yet (3, 2), taken from the second source row, must show the
    // whole value, which a read starting at byte 27 would not give.
    image.CopyPixels(2, 1, reinterpret_cast<const BYTE*>(block.data()), 6 * 4 + 3, 6, 6, 32);
    EXPECT_EQ(PixelAt(image, 3, 2), 0x123456u);
    EXPECT_EQ(PixelAt(image, 1, 1), 0u);
    // Columns and rows -2 to 0 are covered, so one pixel at (0, 0) remains.
    image.CopyPixels(-2, -2, reinterpret_cast<const BYTE*>(block.data()), 24, 3, 3, 32);
    EXPECT_EQ(PixelAt(image, 0, 0), 0x123456u);
    EXPECT_EQ(PixelAt(image, 1, 0), 0u);
}

} // namespace
