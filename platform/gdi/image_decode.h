// Image files held in memory to 32-bit pixels, without any device: BMP (our own reader), PNG, JPEG
// and GIF (its first frame). Every size is checked against the bytes given and against a cap before
// anything is allocated. Used by the drawing layer, the off-screen images and the Direct3D layer.
// Targa pictures are read too (our own reader), for the picture lists and the presets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace plat {

enum class ImageFormat { Unknown, Bmp, Png, Jpeg, Gif, Tga };

// The most scans a JPEG file may be decoded through. A decode makes one pass over every block of a
// scan's components, and a scan may be a few bytes long: a picture split into thousands of tiny scans
// holds the decoder for minutes. Encoders write one scan, or about ten for a progressive file; their
// own scan scripts stop at 100.
inline constexpr int kMaxJpegScans = 100;

struct ImageInfo {
    int width = 0;
    int height = 0;
    int bitCount = 0; // bits per pixel of the stored form (8 for a palette PNG, 24 for JPEG, 32 for CMYK)
    // A Targa file's header says whether it may have alpha; its decode says false where every pixel's
    // alpha was zero, and gives them opaque.
    bool hasAlpha = false;
    ImageFormat format = ImageFormat::Unknown;
    // The passes a decode makes over the picture: a JPEG's scans, counted up to kMaxJpegScans + 1;
    // 1 for the other formats. DecodeImage refuses a file of more than kMaxJpegScans.
    int scans = 1;
    bool interlaced = false; // a PNG or a GIF whose rows come in passes
};

// Decoded pixels: top-down rows of width x 4 bytes, B, G, R, A per pixel (A is 255 where the file
// has no alpha). A PNG's are the same however it is stored and read, as a browser draws it: 16-bit
// samples rounded to 8 bits, corrected from the file's gamma to sRGB's where it gives one and names
// no colour space (an sRGB chunk or a profile) of its own.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

struct DecodeLimits {
    int maxDimension = 16384;            // per side
    std::int64_t maxPixels = 64LL << 20; // width x height
    // What DecodeImageToSize holds besides its result: the pixels of the picture as read, whole or at a
    // reduced scale, before they are resized.
    std::int64_t maxReadPixels = 64LL << 20;
    // The JPEG decoder's own working memory: a progressive file keeps every coefficient of the
    // picture, at whatever scale it is read. Past it the decode fails.
    long maxDecoderBytes = 256L << 20;
};

// A Targa file, which has no signature, is known by a header that holds together and a file long
// enough for what it says; it is tried after every format that has one.
ImageFormat DetectImageFormat(const void* data, std::size_t size);

// A picture's size as its header gives it, whatever the limits: the size ReadImageInfo gives of a
// picture within them.
struct ImageSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};
// The size from the first bytes of a file, before the rest has come: a PNG's header chunk, a BMP's
// header, a JPEG's frame header (behind its other segments), a GIF's logical screen and first frame's
// descriptor. False while those bytes have not all come, and for a file whose header gives none.
// A Targa file's size comes once the file holds what its header says.
bool PeekImageSize(const void* data, std::size_t size, ImageSize* out);
// PeekImageSize's look, taken up where it stopped as more of a file comes: each Look is given the
// file's bytes so far (those of the last look, and what came after them) and reads on from the segment,
// chunk or block it stopped at, so that the looks at a file read it about once however its bytes come.
// A look gives what PeekImageSize gives of the same bytes.
class ImageSizeSearch {
public:
    bool Look(const void* data, std::size_t size, ImageSize* out);
    // The bytes so far show that no more of them will give a size: a header that gives none, or a
    // JPEG whose first scan comes before its frame header.
    bool GaveUp() const { return stage_ == Stage::GaveUp; }

private:
    enum class Stage { Looking, InGifBlocks, Found, GaveUp };
    bool Sized(ImageSize* out, std::int64_t width, std::int64_t height);
    bool LookInGif(const unsigned char* b, std::size_t size, ImageSize* out);
    ImageFormat format_ = ImageFormat::Unknown;
    Stage stage_ = Stage::Looking;
    std::size_t at_ = 0; // where the look goes on: a JPEG's next segment, a GIF's next block
    ImageSize size_;
};
// Reads only the headers. False for an unknown, truncated or oversized file, and for a GIF whose first
// frame holds more codes than its pixels can need.
bool ReadImageInfo(const void* data, std::size_t size, ImageInfo* info, const DecodeLimits& limits = {});
// False (and `out` emptied) for an unknown, damaged or oversized file, or a JPEG of more than
// kMaxJpegScans scans. A decode reads a picture's rows and stops there: what a file holds after its
// last row (a PNG's compressed stream may run on for gigabytes of zeros) is never read. `keepGoing`,
// when given, is asked as the rows are read; false gives up.
bool DecodeImage(const void* data, std::size_t size, DecodedImage* out, ImageInfo* info = nullptr,
                 const DecodeLimits& limits = {}, const std::function<bool()>& keepGoing = {});

// The picture decoded at a fraction of its size for a thumbnail: 1/`scale` (1, 2, 4 or 8) where the
// format allows it (JPEG), else whole; `*used` gets the scale of `out`, whose each pixel then stands
// for a block of used x used pixels of the picture (cut at its right and bottom edges). At 8 a
// progressive JPEG is read through its DC scans alone, a few per cent of its data: each pixel is
// its block's average, and the colour that of the colour's own, coarser blocks. Refuses what
// DecodeImage refuses; `info` gets the whole picture's size. `keepGoing` as for DecodeImage.
bool DecodeImageReduced(const void* data, std::size_t size, int scale, DecodedImage* out, int* used,
                        ImageInfo* info = nullptr, const DecodeLimits& limits = {},
                        const std::function<bool()>& keepGoing = {});

// Box-filtered resize of decoded pixels (each destination pixel averages the source pixels it
// covers); nearest-pixel copies when enlarging. False for an empty source or a size below 1.
bool ResizeImage(const DecodedImage& source, int width, int height, DecodedImage* out);
// The same resize of a picture of fullWidth x fullHeight held reduced by `scale` (DecodeImageReduced):
// each destination pixel covers the pixels of the whole picture that ResizeImage would average, and
// each source block counts by how many of them it holds. Blocks of one colour give what ResizeImage
// gives of the whole picture.
bool ResizeReducedImage(const DecodedImage& source, int scale, int fullWidth, int fullHeight, int width,
                        int height, DecodedImage* out);

// Why DecodeImageToSize gave nothing.
enum class DecodeFailure {
    None,
    Damaged,            // not a picture of a known format, or one damaged or cut short
    PastLimits,         // its size past the decoder's limits (maxDimension, maxPixels)
    TooManyScans,       // a JPEG of more than kMaxJpegScans scans
    PastReadPixels,     // what it would read before its resize past limits.maxReadPixels
    InterlacedTooLarge, // interlaced, and neither its whole read nor its sums within maxReadPixels
    DecoderMemory,      // a JPEG whose decoder needs more working memory than maxDecoderBytes
    Stopped,            // `keepGoing` said to stop
};

// The picture decoded straight to `width` x `height`, each pixel the average of those of the
// picture it covers, its colours premultiplied by its alpha (ResizeImage's result where the picture
// is opaque): a pixel half covered by a transparent one keeps its colour at half strength, so that
// the picture drawn over a page blends to no darker edge. A PNG or a GIF made smaller is read a row at
// a time into the sums of the rows it makes, so that its whole pixels are never held. An interlaced
// one, whose rows come in passes, is decoded whole where its pixels are within limits.maxReadPixels;
// past them it is summed so too, holding the sums of every row it makes: 32 bytes a pixel of `out`, at
// most 4 x limits.maxReadPixels bytes (the bytes of a read of that many pixels). Other pictures are
// decoded at their coarsest scale that still has the pixels (a JPEG's) and resized. What is read
// before the resize holds at most limits.maxReadPixels: a JPEG is then read at the finest scale within
// them, and `out` is that read when it is smaller than the size asked (each pixel its block's average,
// to be stretched); any other picture past them is refused. `keepGoing`, when given, is asked between
// rows (of a JPEG as it reads its scans, of a GIF as its codes come, too); false gives up. Refuses what
// DecodeImage refuses; `why`, when given, gets the reason (None on success).
bool DecodeImageToSize(const void* data, std::size_t size, int width, int height, DecodedImage* out,
                       const std::function<bool()>& keepGoing = {}, const DecodeLimits& limits = {},
                       DecodeFailure* why = nullptr);

} // namespace plat
