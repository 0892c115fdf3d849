/*
 * Builds, copies and stores pictures held as DIB sections selected into the image's own memory
 * context. Create and LoadBmp make a section and pass it to Attach, while copies of other images
 * and stored pictures go through Create. The bitmap that the context held at first is kept in
 * initialBitmap_, which also marks that there is a picture. A new picture replaces the old one, so
 * Release has to run before Attach. Blits go through the context, whereas the stored form and
 * CopyPixels work on the pixel memory directly.
 */
#include "core/image/yimage.h"

#include "platform/gdi/bmp.h"
#include "platform/gdi/surface.h"

#include <cstring>
#include <vector>

namespace {

// Stored pictures are 32-bit and bounded like decoded ones.
constexpr WORD kRawBitCount = 32;

// The top byte is shifted as unsigned, because shifting a value of 128 or more into the sign bit
// of an int would overflow.
std::int32_t ReadLe32(const BYTE* p) {
    return static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) |
                                     (static_cast<std::uint32_t>(p[3]) << 24));
}

void WriteLe(BYTE* p, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<BYTE>(v >> (8 * i));
}

} // namespace

YImage::~YImage() {
    Release();
}

// The first bitmap goes back into the context before the section is deleted, since GDI does not
// delete a bitmap that is still selected. The clip is reset outside the test because it can be set
// without a picture.
void YImage::Release() {
    if (initialBitmap_) {
        ::SelectObject(m_hDC, initialBitmap_);
        DeleteDC();
        bitmap_.DeleteObject();
        initialBitmap_ = nullptr;
        width_ = height_ = 0;
        bitCount_ = 0;
        bits_ = nullptr;
    }
    ResetClip();
}

// Owns the section from the call on: it is deleted here when no context can be made, so callers
// must not delete it after a failure.
int YImage::Attach(HBITMAP section, int width, int height, WORD bitCount, void* bits) {
    if (!CreateCompatibleDC(nullptr)) {
        ::DeleteObject(section);
        return 0;
    }
    bitmap_.Attach(section);
    initialBitmap_ = ::SelectObject(m_hDC, section);
    width_ = width;
    height_ = height;
    bitCount_ = bitCount;
    bits_ = static_cast<BYTE*>(bits);
    return 1;
}

// The old picture goes first, so a failed call leaves the image empty. A height of 0 or less gets
// no section.
int YImage::Create(int width, int height, WORD bitCount) {
    Release();
    const BITMAPINFO info = TopDownBitmapInfo(width, height, bitCount);
    void* bits = nullptr;
    HBITMAP section =
        height > 0 ? CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (!section)
        return 0;
    return Attach(section, width, height, bitCount, bits);
}

// The source must be another image, because Create releases this one's picture before the blit
// reads from the source.
int YImage::CreateFromImage(YImage& source, const RECT& part) {
    if (!Create(part.right - part.left, part.bottom - part.top, 32))
        return 0;
    BITMAP bm{};
    bitmap_.GetBitmap(&bm);
    bitCount_ = bm.bmBitsPixel;
    return source.BlitTo(this, 0, 0, &part);
}

// The file is parsed before Release, so one that can't be parsed leaves the present picture alone;
// a later failure leaves the image empty.
int YImage::LoadBmp(const BYTE* bmpFile, std::size_t size) {
    plat::BmpLayout layout;
    if (!bmpFile || !plat::ParseBmp(bmpFile, size, &layout, plat::BmpRows::BehindTable))
        return 0;
    Release();
    // The section takes the file's own format; a longer header is passed on as its first 40 bytes.
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 4 * layout.tableEntries);
    BITMAPINFOHEADER header = layout.header;
    header.biSize = sizeof(BITMAPINFOHEADER);
    // Must match the entries copied behind the header: with 0 here, an 8-bit table would be taken
    // as 256 entries, and a shorter one would be read past its end.
    header.biClrUsed = static_cast<DWORD>(layout.tableEntries);
    std::memcpy(info.data(), &header, sizeof header);
    std::memcpy(info.data() + sizeof header, bmpFile + layout.tableOffset, 4 * layout.tableEntries);
    const auto* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!section)
        return 0;
    // The section does not belong to the image until Attach, so a failed copy has to delete it
    // here.
    if (SetDIBits(nullptr, section, 0, static_cast<UINT>(layout.height), bmpFile + layout.rowsOffset, bmi,
                  DIB_RGB_COLORS) == 0) {
        ::DeleteObject(section);
        return 0;
    }
    return Attach(section, layout.width, layout.height, layout.header.biBitCount, bits);
}

int YImage::CreateFromRaw(const void* raw, std::size_t size) {
    const auto* bytes = static_cast<const BYTE*>(raw);
    if (!bytes || size < kRawImageHeaderSize)
        return 0;
    const std::int32_t width = ReadLe32(bytes), height = ReadLe32(bytes + 4);
    const WORD bitCount = static_cast<WORD>(bytes[8] | (bytes[9] << 8));
    const plat::DecodeLimits limits;
    if (width <= 0 || height <= 0 || bitCount != kRawBitCount || width > limits.maxDimension ||
        height > limits.maxDimension)
        return 0;
    // Computed in 64 bits so that large sides can't overflow. A picture of 2 x 3 needs 24 bytes
    // behind the 10-byte header, so at least 34 in all; extra bytes are ignored.
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4;
    if (pixels > size - kRawImageHeaderSize)
        return 0;
    if (!Create(width, height, bitCount))
        return 0;
    // One copy is enough because 32-bit rows have no padding and Create lays them out from the
    // top, without gaps.
    std::memcpy(bits_, bytes + kRawImageHeaderSize, static_cast<std::size_t>(pixels));
    return 1;
}

// A 100 x 50 picture of 32 bits takes 20000 + 10 bytes; without a picture only the header's 10
// remain.
int YImage::GetRawSize() const {
    return static_cast<int>(static_cast<std::int64_t>(width_) * height_ * bitCount_ / 8 +
                            kRawImageHeaderSize);
}

int YImage::ToRaw(void* out, std::size_t size) const {
    if (!out || !HasPicture() || size < static_cast<std::size_t>(GetRawSize()))
        return 0;
    auto* bytes = static_cast<BYTE*>(out);
    WriteLe(bytes, static_cast<std::uint32_t>(width_), 4);
    WriteLe(bytes + 4, static_cast<std::uint32_t>(height_), 4);
    WriteLe(bytes + 8, bitCount_, 2);
    std::memcpy(bytes + kRawImageHeaderSize, bits_,
                static_cast<std::size_t>(GetRawSize()) - kRawImageHeaderSize);
    return 1;
}

int YImage::Fill(COLORREF colour) {
    if (!HasPicture())
        return 0;
    const RECT all{0, 0, width_, height_};
    HBRUSH brush = CreateSolidBrush(colour);
    ::FillRect(m_hDC, &all, brush);
    ::DeleteObject(brush);
    return 1;
}

// A null part means the whole picture. The part is copied unscaled, with its top-left corner at
// (x, y).
BOOL YImage::BlitTo(CDC* dest, int x, int y, const RECT* part) const {
    if (!HasPicture() || !dest)
        return FALSE;
    const RECT r = part ? *part : RECT{0, 0, width_, height_};
    return ::BitBlt(dest->m_hDC, x, y, r.right - r.left, r.bottom - r.top, m_hDC, r.left, r.top, SRCCOPY);
}

BOOL YImage::StretchTo(CDC* dest, int x, int y, int width, int height, const RECT* part) const {
    if (!HasPicture() || !dest)
        return FALSE;
    const RECT r = part ? *part : RECT{0, 0, width_, height_};
    return ::StretchBlt(dest->m_hDC, x, y, width, height, m_hDC, r.left, r.top, r.right - r.left,
                        r.bottom - r.top, SRCCOPY);
}

void YImage::CopyPixels(int x, int y, const BYTE* source, int pitch, int width, int rows, int) {
    plat::BitmapPixels px;
    if (!HasPicture() || !source || bitCount_ != 32 || !plat::GetBitmapPixels(Bitmap(), &px))
        return;
    // The pitch is rounded down to a multiple of 4, so 403 steps by 400 bytes.
    const std::ptrdiff_t step = pitch & ~3;
    // Callers keep the block inside the picture; what would fall outside it is not written.
    const int firstRow = y < 0 ? -y : 0, firstColumn = x < 0 ? -x : 0;
    // These limits count in source columns and rows. With x = -3, a block 10 wide and a picture 5
    // wide, columns 3 to 7 are copied to picture columns 0 to 4.
    const int lastRow = std::min(rows, height_ - y), lastColumn = std::min(width, width_ - x);
    // A negative width would turn into a huge unsigned length in the copy; an empty row range
    // simply skips the loop.
    if (firstColumn >= lastColumn)
        return;
    for (int i = firstRow; i < lastRow; ++i)
        std::memcpy(px.row0 + (y + i) * px.stride + 4 * static_cast<std::ptrdiff_t>(x + firstColumn),
                    source + i * step + 4 * static_cast<std::ptrdiff_t>(firstColumn),
                    4 * static_cast<std::size_t>(lastColumn - firstColumn));
}

// The former region is dropped first, because clipRegion_ holds just one handle and overwriting it
// would leak the old one.
int YImage::SetClipRect(int left, int top, int right, int bottom) {
    ResetClip();
    clipRegion_ = CreateRectRgn(left, top, right, bottom);
    ::SelectClipRgn(m_hDC, clipRegion_);
    return 1;
}

// Takes the clip out of the context before deleting its region. Both steps are guarded, so it can
// be called repeatedly or without a context.
int YImage::ResetClip() {
    if (m_hDC)
        ::SelectClipRgn(m_hDC, nullptr);
    if (clipRegion_) {
        ::DeleteObject(clipRegion_);
        clipRegion_ = nullptr;
    }
    return 1;
}
