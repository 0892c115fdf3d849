// The off-screen picture of the user interface: a DIB section selected into the memory context that
// the image itself is. Skinned windows draw into it with ordinary context calls and read or write
// its pixel memory directly.
#pragma once

#include "core/image/image_bytes.h"
#include "platform/gdi/cdc.h"

#include <cstddef>
#include <memory>
#include <string>

// The stored form inside preset files: width (i32), height (i32), bit count (u16), then the pixel
// memory as one block, all little-endian.
constexpr std::size_t kRawImageHeaderSize = 10;

class YImage : public CDC {
public:
    YImage() = default;
    ~YImage() override;

    void Release();
    // A top-down DIB section; 1, or 0 when it can't be made (the image then holds no picture).
    int Create(int width, int height, WORD bitCount);
    // A 32-bit copy of `part` of the source.
    int CreateFromImage(YImage& source, const RECT& part);
    // A BMP file held in memory, of `size` bytes; the rows are taken from behind the header and the
    // colour table, in the file's bit count and row order.
    int LoadBmp(const BYTE* bmpFile, std::size_t size);
    bool LoadBmpFromMemory(const BYTE* bmpFile, std::size_t size) { return LoadBmp(bmpFile, size) != 0; }
    // The stored form of `size` bytes; only 32-bit pictures are stored.
    int CreateFromRaw(const void* raw, std::size_t size);
    int GetRawSize() const;
    // Writes the stored form into `out` of `size` bytes (at least GetRawSize()).
    int ToRaw(void* out, std::size_t size) const;
    // A BMP file (bottom-up rows) written through a temporary file that replaces `path` only when
    // every byte is written; 0 on any failure, the old file then intact.
    int SaveBmp(const std::string& path) const;
    // The same file in memory; null on failure.
    std::unique_ptr<ImageBytes> ToBmpMemory() const;

    int Fill(COLORREF colour);
    BOOL BlitTo(CDC* dest, int x, int y, const RECT* part) const;
    BOOL StretchTo(CDC* dest, int x, int y, int width, int height, const RECT* part) const;
    // Copies 32-bit rows from memory to (x, y); the block is clipped to the picture.
    void CopyPixels(int x, int y, const BYTE* source, int pitch, int width, int rows, int bitCount);
    int SetClipRect(int left, int top, int right, int bottom);
    int ResetClip();
    // The region of every pixel that does not match the key colour; null without a picture.
    HRGN CreateRegion(COLORREF key, COLORREF tolerance) const;

    bool HasPicture() const { return initialBitmap_ != nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    WORD BitCount() const { return bitCount_; }
    BYTE* Bits() const { return bits_; }
    HBITMAP Bitmap() const { return static_cast<HBITMAP>(bitmap_); }

private:
    // Takes over a DIB section and selects it into a new memory context.
    int Attach(HBITMAP section, int width, int height, WORD bitCount, void* bits);

    CBitmap bitmap_;
    HGDIOBJ initialBitmap_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    WORD bitCount_ = 0;
    BYTE* bits_ = nullptr;
    HRGN clipRegion_ = nullptr;
};
