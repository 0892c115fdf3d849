/*
 * Checks texture size rounding, the wrappers that own Direct3D textures, buffers and surfaces, and
 * scaled surface copies. A test that needs a device calls Start() first, which sets the simulated
 * texture limit, enumerates the adapter, selects a mode and creates the device, in that order. The
 * image tests build a BMP or PNG in memory, load it through a texture wrapper, read level 0 back
 * with ReadSurface and compare the texels with calculated values or with those of a second
 * texture. The size limit test needs the enumeration alone and creates no device.
 */
#include "core/d3d/dx_resources.h"
#include "platform/d3d/d3dx9.h"
#include "tests/core/d3d/d3d_env.h"
#include "tests/support/png_files.h"

#include <cstring>
#include <vector>

namespace d3dcore {
namespace {

TEST(TextureSize, NextPowerOfTwo) {
    // An exact power of two maps to itself, while 513 goes up to 1024. Two edge results are pinned
    // as well: 1.5 gives 1, which is below the input, and 0 gives 4294967296, which is 2 to the
    // 32nd.
    const std::pair<float, float> cases[] = {{512, 512}, {513, 1024}, {1124, 2048},      {1.5f, 1},
                                             {2, 2},     {3, 4},      {0, 4294967296.0f}};
    for (auto [in, out] : cases) {
        EXPECT_EQ(NextPowerOfTwo(in), out) << in;
    }
}

class ResourceTest : public GraphicsTest {
protected:
    // Returns void because the ASSERT macros can only be used in functions that return nothing.
    // The limit is set before Enumerate() so that the enumeration already runs under it.
    void Start(int maxTexture = 0) {
        plat::d3d::SimulateMaxTextureSize(maxTexture);
        ASSERT_EQ(AdapterTable.Enumerate(1), 1);
        YDXDisplayMode windowed{640, 480, D3DFMT_X8R8G8B8, 0, D3DFMT_D16};
        AdapterTable.SelectMode(&windowed);
        ASSERT_EQ(holder.Create(&AdapterTable, nullptr, 1), 1);
        device = holder.GetDevice();
    }
    YDXDevice holder;
    // Borrowed from holder, which the fixture keeps for as long as the test runs; the tests do not
    // release it.
    IDirect3DDevice9* device = nullptr;
};

TEST_F(ResourceTest, RoundTextureSizeFollowsTheDeviceLimit) {
    struct Case {
        int limit;
        float w, h, outW, outH;
        bool kept;
    };
    // At limit 2048, 1124 x 768 goes up to 2048 x 1024 and returns true. At limit 1024 the width
    // is cut to 1024 and the result is false, as it is for 1280 x 1024. The third row shows that
    // false does not have to mean a cut: 300 x 200 becomes 512 x 512, not the 512 x 256 that
    // powers of two alone would give.
    const Case cases[] = {{2048, 1124, 768, 2048, 1024, true},
                          {1024, 1124, 768, 1024, 1024, false},
                          {2048, 300, 200, 512, 512, false},
                          {1024, 1280, 1024, 1024, 1024, false}};
    for (const Case& c : cases) {
        plat::d3d::SimulateMaxTextureSize(c.limit);
        // Enumerating again inside the loop lets each case run under its own limit.
        ASSERT_EQ(AdapterTable.Enumerate(1), 1);
        float w = c.w, h = c.h;
        EXPECT_EQ(RoundTextureSize(&w, &h), c.kept) << c.w << "x" << c.h << " limit " << c.limit;
        EXPECT_EQ(w, c.outW);
        EXPECT_EQ(h, c.outH);
    }
}

TEST_F(ResourceTest, WrappersReplaceWhatTheyHeldAndStayEmptyOnFailure) {
    Start();
    YDXTexture texture;
    ASSERT_EQ(texture.Create(device, 64, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), 1);
    IDirect3DTexture9* first = texture.GetInterface();
    // The extra reference keeps the first texture alive past the second Create. The count goes
    // from 1 to 2 here, back to 1 when the wrapper lets go, and the Release below then returns 0.
    // A wrapper that leaked its reference would make it return 1.
    first->AddRef();
    ASSERT_EQ(texture.Create(device, 16, 16, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED), 1);
    EXPECT_EQ(first->Release(), 0u); // the wrapper let go of it
    EXPECT_EQ(texture.width, 16u);
    // A depth format is refused for a managed texture. The wrapper must then be empty rather than
    // still hold the 16 x 16 texture from before.
    EXPECT_EQ(texture.Create(device, 16, 16, 1, 0, D3DFMT_D16, D3DPOOL_MANAGED), 0);
    EXPECT_EQ(texture.GetInterface(), nullptr);

    YDXVB vb;
    // A vertex of this format takes 24 bytes, four floats of position and two of texture
    // coordinates, so 96 bytes hold four vertices.
    ASSERT_EQ(vb.Create(device, 96, 0, D3DFVF_XYZRHW | D3DFVF_TEX1, D3DPOOL_MANAGED), 1);
    void* data = nullptr;
    EXPECT_TRUE(vb.Lock(&data));
    std::memset(data, 0, 96);
    EXPECT_TRUE(vb.Unlock());
    // The lock was already given back, so a second Unlock has nothing to undo and must report
    // failure.
    EXPECT_FALSE(vb.Unlock());
    YDXIB ib;
    // A colour format is no index format, so the first Create fails, and the same wrapper must
    // still be usable for the second.
    EXPECT_EQ(ib.Create(device, 12, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), 0);
    ASSERT_EQ(ib.Create(device, 12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED), 1);
    // The length is in bytes: 12 bytes are six 16-bit indices.
    EXPECT_EQ(ib.length, 12u);

    YDXSurface surface;
    ASSERT_EQ(surface.Create(device, 74, 54, D3DFMT_X8R8G8B8), 1);
    EXPECT_EQ(surface.width, 74u);
    EXPECT_EQ(surface.height, 54u);
    YDXDepthSurface depth;
    EXPECT_EQ(depth.Create(device, 64, 64, D3DFMT_D16), 1);
    // The wrapper holds a valid depth surface at this point, so the failing call also shows that
    // the old surface is dropped.
    EXPECT_EQ(depth.Create(device, 64, 64, D3DFMT_A8R8G8B8), 0);
    EXPECT_EQ(depth.GetInterface(), nullptr);
}

// A 24-bit bottom-up BMP of 300 x 100: red = x mod 256, green = y, blue 128, black where x < 10.
std::vector<std::uint8_t> MakeBmp() {
    // BMP rows are padded to a multiple of four bytes. Here 300 * 3 = 900 is one already, so the
    // stride stays 900.
    const int w = 300, h = 100, stride = (w * 3 + 3) & ~3;
    std::vector<std::uint8_t> file(54 + stride * h, 0);
    // memcpy is used because several header fields, such as the one at offset 2, are not aligned
    // for a 32-bit store.
    auto put32 = [&](size_t at, std::uint32_t v) { std::memcpy(&file[at], &v, 4); };
    auto put16 = [&](size_t at, std::uint16_t v) { std::memcpy(&file[at], &v, 2); };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<std::uint32_t>(file.size()));
    // The pixels start at 54, after the 14-byte file header and the 40-byte info header.
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    put16(26, 1);
    put16(28, 24);
    put32(34, static_cast<std::uint32_t>(stride * h));
    for (int y = 0; y < h; ++y) {
        // Bottom-up order puts the top row last in the file: y = 0 is written at 54 + 99 * 900 =
        // 89154.
        std::uint8_t* row = &file[54 + static_cast<size_t>(h - 1 - y) * stride];
        // Starting at 10 leaves the first ten columns at the zeros of the initial fill, which is
        // the black the colour key tests need. Bytes are stored blue, green, red.
        for (int x = 10; x < w; ++x) {
            row[x * 3 + 0] = 128;
            row[x * 3 + 1] = static_cast<std::uint8_t>(y);
            row[x * 3 + 2] = static_cast<std::uint8_t>(x & 255);
        }
    }
    return file;
}

// The A8R8G8B8 texel expected for a pixel of MakeBmp(), after opaque black has been keyed to
// transparent zero. Source(150, 50) is 0xFF963280, and at x = 299 the red wraps to 43.
std::uint32_t Source(int x, int y) {
    return x < 10 ? 0u : 0xFF000000u | (std::uint32_t(x & 255) << 16) | (std::uint32_t(y) << 8) | 128u;
}

TEST_F(ResourceTest, TextureFromBitmapPadsWithFilterNoneAndStretchesWithPoint) {
    Start();
    std::vector<std::uint8_t> bmp = MakeBmp();
    D3DXIMAGE_INFO info;
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(bmp.data(), UINT(bmp.size()), &info), D3D_OK);
    EXPECT_EQ(info.Format, D3DFMT_R8G8B8);

    YDXTexture none;
    ASSERT_EQ(none.CreateFromFileInMemory(device, bmp.data(), unsigned(bmp.size()), D3DX_FILTER_NONE, 1), 1);
    // The wrapper reports the size of the picture, while the texture below it is padded to powers
    // of two: 300 to 512 and 100 to 128.
    EXPECT_EQ(none.width, 300u);
    EXPECT_EQ(none.height, 100u);
    D3DSURFACE_DESC desc;
    none.GetInterface()->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 512u);
    EXPECT_EQ(desc.Height, 128u);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    IDirect3DSurface9* level = nullptr;
    none.GetInterface()->GetSurfaceLevel(0, &level);
    std::vector<std::uint32_t> texels;
    UINT w = 0, h = 0;
    ASSERT_EQ(plat::d3d::ReadSurface(level, &texels, &w, &h), D3D_OK);
    level->Release();
    // The points lie on both sides of each border: columns 9 and 10 around the keyed strip, (299,
    // 99) as the last picture pixel, and (300, 0), (20, 100) and (511, 127) in the padding, which
    // must be zero.
    const int points[][2] = {{0, 0}, {9, 50}, {10, 0}, {150, 40}, {299, 99}, {300, 0}, {511, 127}, {20, 100}};
    for (const auto& p : points) {
        std::uint32_t expected = (p[0] < 300 && p[1] < 100) ? Source(p[0], p[1]) : 0u;
        EXPECT_EQ(texels[static_cast<size_t>(p[1]) * 512 + p[0]], expected) << p[0] << "," << p[1];
    }

    YDXTexture point;
    // A level count of -1 asks for the full mip chain. A 512 x 128 texture halves from 512 down to
    // 1, which makes ten levels.
    ASSERT_EQ(point.CreateFromFileInMemory(device, bmp.data(), unsigned(bmp.size()),
                                           D3DX_FILTER_POINT | D3DX_FILTER_DITHER, unsigned(-1)),
              1);
    EXPECT_EQ(point.GetInterface()->GetLevelCount(), 10u);
    point.GetInterface()->GetSurfaceLevel(0, &level);
    ASSERT_EQ(plat::d3d::ReadSurface(level, &texels, &w, &h), D3D_OK);
    level->Release();
    EXPECT_EQ(texels[0], 0u);                            // black became transparent
    // Point sampling scales the coordinates down: 511 * 300 / 512 is 299.4, so column 299. In the
    // same way (256, 64) reads (150, 50), and row 127 reads row 99.
    EXPECT_EQ(texels[511], Source(299, 0));              // the right edge reaches the last column
    EXPECT_EQ(texels[64 * 512 + 256], Source(150, 50));  // the middle
    EXPECT_EQ(texels[127 * 512 + 511], Source(299, 99)); // the last row
    // Twenty bytes end inside the headers, so loading fails, and the wrapper must give up the
    // texture it held from the first part of the test.
    EXPECT_EQ(none.CreateFromFileInMemory(device, bmp.data(), 20, D3DX_FILTER_NONE, 1), 0);
    EXPECT_EQ(none.GetInterface(), nullptr);
}

// What a texture made from a PNG file is: the format the file is described with, the format and the
// texels of the texture the wrapper makes of it (which keys opaque black out where the format has
// alpha).
struct PngTexture {
    D3DFORMAT described = D3DFMT_UNKNOWN;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    std::vector<std::uint32_t> texels;
};

// Results go through out because the ASSERT macros need a void function. The texture itself ends
// with this call, so its format and texels are copied out first.
void MakePngTexture(IDirect3DDevice9* device, const pngtest::Bytes& file, PngTexture* out) {
    D3DXIMAGE_INFO info;
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(file.data(), UINT(file.size()), &info), D3D_OK);
    out->described = info.Format;
    YDXTexture texture;
    ASSERT_EQ(texture.CreateFromFileInMemory(device, file.data(), unsigned(file.size()), D3DX_FILTER_NONE, 1),
              1);
    D3DSURFACE_DESC desc;
    texture.GetInterface()->GetLevelDesc(0, &desc);
    out->format = desc.Format;
    IDirect3DSurface9* level = nullptr;
    texture.GetInterface()->GetSurfaceLevel(0, &level);
    UINT w = 0, h = 0;
    ASSERT_EQ(plat::d3d::ReadSurface(level, &out->texels, &w, &h), D3D_OK);
    level->Release();
}

// A PNG of 16-bit samples makes the texture its 8-bit twin makes: the samples' high bytes, not five
// bits of them, in a texture of the same format, so that its black is keyed out where its twin's is
// (a grey or RGB picture without alpha keeps it in the one, not in the other) and its alpha is kept
// where its twin's is.
TEST_F(ResourceTest, SixteenBitPngsMakeTheTexturesOfTheirEightBitTwins) {
    Start();
    struct Kind {
        const char* what;
        int colourType;
        bool transparentColour; // a tRNS chunk naming the third pixel's colour
    };
    const Kind kinds[] = {
        {"grey", PNG_COLOR_TYPE_GRAY, false},
        {"grey with a transparent colour", PNG_COLOR_TYPE_GRAY, true},
        {"grey and alpha", PNG_COLOR_TYPE_GA, false},
        {"RGB", PNG_COLOR_TYPE_RGB, false},
        {"RGB with a transparent colour", PNG_COLOR_TYPE_RGB, true},
        {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, false},
    };
    // 4 x 2 pixels of R, G, B, A (a grey picture takes R): black, and colours opaque but the last.
    const unsigned char rgba[8][4] = {
        {0, 0, 0, 255},          {0x80, 0x40, 0x20, 255}, {0xC1, 0xC1, 0xC1, 255}, {255, 255, 255, 255},
        {0x10, 0x20, 0x30, 255}, {0, 0, 0, 255},          {0x77, 0x10, 0xEE, 255}, {0x33, 0x66, 0x99, 0x40}};
    for (const Kind& kind : kinds) {
        const bool grey = (kind.colourType & PNG_COLOR_MASK_COLOR) == 0;
        const bool alpha = (kind.colourType & PNG_COLOR_MASK_ALPHA) != 0;
        // Index 0 holds the 8-bit texture and index 1 the 16-bit one, since depth / 16 is 0 or 1.
        PngTexture twins[2];
        for (const int depth : {8, 16}) {
            SCOPED_TRACE(::testing::Message() << kind.what << ", " << depth << " bits");
            pngtest::ChunkedPng png{4, 2, depth, kind.colourType, false, {}, {}};
            // A sample of 16 bits holds the 8-bit one in both its bytes.
            const auto put = [&](pngtest::Bytes& bytes, unsigned char sample) {
                bytes.insert(bytes.end(), static_cast<std::size_t>(depth / 8), sample);
            };
            for (const auto& pixel : rgba) {
                for (int c = 0; c < (grey ? 1 : 3); ++c) {
                    put(png.pixels, pixel[c]);
                }
                if (alpha) {
                    put(png.pixels, pixel[3]);
                }
            }
            // A tRNS colour takes two bytes per channel, high byte first, at either depth. The
            // 8-bit file therefore stores 00 C1 and the 16-bit file C1 C1. The third pixel has
            // equal channels, so it works for grey and RGB alike.
            if (kind.transparentColour) {
                pngtest::Bytes colour;
                for (int c = 0; c < (grey ? 1 : 3); ++c) {
                    colour.push_back(depth == 16 ? rgba[2][c] : 0);
                    colour.push_back(rgba[2][c]);
                }
                png.chunks.emplace_back("tRNS", colour);
            }
            ASSERT_NO_FATAL_FAILURE(MakePngTexture(device, pngtest::WritePng(png), &twins[depth / 16]));
        }
        SCOPED_TRACE(kind.what);
        EXPECT_EQ(twins[1].described, twins[0].described);
        EXPECT_EQ(twins[1].format, twins[0].format);
        EXPECT_EQ(twins[1].texels, twins[0].texels);
        const bool hasAlpha = alpha || kind.transparentColour;
        // Plain grey is the one kind whose texture has no alpha format; RGB without alpha still
        // gets A8R8G8B8.
        EXPECT_EQ(twins[1].format == D3DFMT_A8R8G8B8, hasAlpha || !grey);
        ASSERT_EQ(twins[1].texels.size(), 8u);
        // The second pixel is neither black nor the transparent colour, so its colour must come
        // through exactly. The mask leaves the top byte out because it differs in meaning between
        // the formats.
        EXPECT_EQ(twins[1].texels[1] & 0xFFFFFFu, grey ? 0x808080u : 0x804020u);
    }
}

TEST_F(ResourceTest, SurfaceCopiesScaleFromRenderTargets) {
    Start();
    YDXTexture target;
    ASSERT_EQ(target.Create(device, 64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT), 1);
    RenderTargetState state;
    ASSERT_EQ(BeginRenderToTexture(device, target.GetInterface(), nullptr, &state), 1);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204080u, 1.0f, 0);
    // The right half turns white, so the target has one vertical edge at x = 32.
    D3DRECT right{32, 0, 64, 64};
    device->Clear(1, &right, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
    EndRenderToTexture(device, &state);
    YDXSurface thumbnail;
    ASSERT_EQ(thumbnail.Create(device, 16, 8, D3DFMT_X8R8G8B8), 1);
    IDirect3DSurface9* level = nullptr;
    target.GetInterface()->GetSurfaceLevel(0, &level);
    RECT source{0, 0, 64, 64};
    // Each thumbnail pixel stands for 4 x 8 source pixels. Column 0 covers x 0 to 3 and column 15
    // covers 60 to 63, both far from the edge at 32, so filtering does not mix the two colours
    // there.
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(thumbnail.GetInterface(), nullptr, nullptr, level, nullptr, &source,
                                         D3DX_DEFAULT, 0),
              D3D_OK);
    level->Release();
    D3DLOCKED_RECT locked;
    ASSERT_EQ(thumbnail.GetInterface()->LockRect(&locked, nullptr, 0), D3D_OK);
    auto* row = static_cast<std::uint32_t*>(locked.pBits);
    EXPECT_EQ(row[0], 0xFF204080u);
    EXPECT_EQ(row[15], 0xFFFFFFFFu);
    thumbnail.GetInterface()->UnlockRect();
    // The source here is the 16 x 8 thumbnail, so this rectangle reaches beyond it and the copy
    // must fail.
    RECT outside{0, 0, 65, 64};
    EXPECT_NE(D3DXLoadSurfaceFromSurface(thumbnail.GetInterface(), nullptr, nullptr, thumbnail.GetInterface(),
                                         nullptr, &outside, D3DX_DEFAULT, 0),
              D3D_OK);
}

} // namespace
} // namespace d3dcore
