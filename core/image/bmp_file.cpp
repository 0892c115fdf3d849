// Packed DIBs and BMP files of an image.
#include "core/image/image_helpers.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/base/temp_file.h"

namespace {

constexpr std::size_t kFileHeaderSize = sizeof(BITMAPFILEHEADER);

// Puts a file header in front of the packed DIB that BitmapToPackedDib builds, so both the saved
// file and the in-memory copy hold the same bytes. An empty DIB gives an empty result, which the
// callers take as failure.
std::vector<BYTE> BmpFileBytes(HBITMAP bitmap) {
    std::vector<BYTE> dib = BitmapToPackedDib(bitmap, BI_RGB);
    if (dib.empty())
        return {};
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib.data(), sizeof header);
    // Must agree with the table size BitmapToPackedDib reserves, because bfOffBits is derived from
    // it. An 8-bit bitmap has 256 entries of 4 bytes, so its rows start at 14 + 40 + 1024 = 1078;
    // a 24-bit one has no table and starts at 54.
    const std::size_t entries = header.biBitCount <= 8 ? std::size_t{1} << header.biBitCount : 0;
    BITMAPFILEHEADER file;
    file.bfType = 0x4D42;
    file.bfSize = static_cast<DWORD>(kFileHeaderSize + dib.size());
    file.bfOffBits = static_cast<DWORD>(kFileHeaderSize + sizeof(BITMAPINFOHEADER) + 4 * entries);
    std::vector<BYTE> out(kFileHeaderSize + dib.size());
    std::memcpy(out.data(), &file, kFileHeaderSize);
    std::memcpy(out.data() + kFileHeaderSize, dib.data(), dib.size());
    return out;
}

} // namespace

// Calls GetDIBits twice: first without a pixel buffer, to learn the image size, then with a buffer
// grown to hold the rows. Any failing step returns an empty vector.
std::vector<BYTE> BitmapToPackedDib(HBITMAP bitmap, DWORD compression) {
    BITMAP bm{};
    // Bit fields would need colour masks behind the header, and the buffer has room only for a
    // colour table.
    if (compression == BI_BITFIELDS || !bitmap ||
        ::GetObject(bitmap, sizeof bm, &bm) < static_cast<int>(sizeof bm))
        return {};
    BITMAPINFOHEADER header;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = bm.bmWidth;
    header.biHeight = bm.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bm.bmPlanes * bm.bmBitsPixel);
    header.biCompression = compression;
    const std::size_t entries = header.biBitCount <= 8 ? std::size_t{1} << header.biBitCount : 0;
    std::vector<BYTE> dib(sizeof header + 4 * entries);
    std::memcpy(dib.data(), &header, sizeof header);
    auto* info = reinterpret_cast<BITMAPINFO*>(dib.data());
    if (!GetDIBits(nullptr, bitmap, 0, static_cast<UINT>(bm.bmHeight), nullptr, info, DIB_RGB_COLORS))
        return {};
    std::uint64_t imageSize = info->bmiHeader.biSizeImage;
    // When GetDIBits reports no size, it is computed from rows padded to 4 bytes: 10 pixels at 24
    // bits are 240 bits, rounded up to 256, so 32 bytes a row. Compressed rows get half as much
    // again, since they can come out longer than plain ones.
    if (imageSize == 0) {
        imageSize = ((static_cast<std::uint64_t>(bm.bmWidth) * header.biBitCount + 31) & ~31ULL) / 8 *
                    static_cast<std::uint64_t>(bm.bmHeight);
        if (compression != BI_RGB)
            imageSize = imageSize * 3 / 2;
    }
    const std::size_t rowsOffset = dib.size();
    // A fresh vector rather than resize: g++ 12 at -O3 takes the fill behind resize for an
    // unbounded one and stops the release build.
    std::vector<BYTE> whole(rowsOffset + static_cast<std::size_t>(imageSize));
    std::memcpy(whole.data(), dib.data(), rowsOffset);
    dib.swap(whole);
    // After the swap the old pointer refers to the buffer now held by whole; the second call must
    // work on the header and colour table inside the returned one.
    info = reinterpret_cast<BITMAPINFO*>(dib.data());
    if (!GetDIBits(nullptr, bitmap, 0, static_cast<UINT>(bm.bmHeight), dib.data() + rowsOffset, info,
                   DIB_RGB_COLORS))
        return {};
    return dib;
}

int YImage::SaveBmp(const std::string& path) const {
    const std::vector<BYTE> file = BmpFileBytes(Bitmap());
    if (file.empty() || path.empty())
        return 0;
    // A failed write must not leave a cut file (or none) where the old one was.
    plat::TempFile temp(path);
    if (!temp.File() || std::fwrite(file.data(), 1, file.size(), temp.File()) != file.size())
        return 0;
    return temp.Commit() ? 1 : 0;
}

std::unique_ptr<ImageBytes> YImage::ToBmpMemory() const {
    const std::vector<BYTE> file = BmpFileBytes(Bitmap());
    if (file.empty())
        return nullptr;
    auto out = std::make_unique<ImageBytes>();
    // ImageBytes owns a plain char array, so the vector's bytes are copied into one of its own.
    out->data = std::make_unique<char[]>(file.size());
    out->size = static_cast<int>(file.size());
    std::memcpy(out->data.get(), file.data(), file.size());
    return out;
}
