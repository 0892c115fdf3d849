/*
 * Draws text through the font wrapper on a simulated device and judges the result by the pixels. A
 * test calls Start to get a black 512 x 96 target, then creates the font, calls OnReset so that it
 * has a buffer to draw from, and draws. Read copies the target back, and FirstInk finds the
 * columns that text has touched, so positions are compared without knowing the exact glyph shapes.
 */
#include "core/d3d/font.h"
#include "tests/core/d3d/d3d_env.h"

#include <vector>

namespace d3dcore {
namespace {

class FontTest : public GraphicsTest {
protected:
    static constexpr int kWidth = 512, kHeight = 96;

    // The texture limit is set before the enumeration and the device creation, so both run under
    // it; 0 is the ordinary case without a special limit. The client size must also come before
    // Create, because a windowed back buffer takes its size from it.
    void Start(int maxTexture = 0) {
        plat::d3d::SimulateMaxTextureSize(maxTexture);
        ASSERT_EQ(AdapterTable.Enumerate(1), 1);
        YDXDisplayMode windowed{640, 480, D3DFMT_X8R8G8B8, 0, D3DFMT_D16};
        AdapterTable.SelectMode(&windowed);
        window = FakeWindow(0x7300);
        plat::d3d::SetWindowClientSize(window, kWidth, kHeight);
        ASSERT_EQ(holder.Create(&AdapterTable, window, 1), 1);
        device = holder.GetDevice();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    }
    // The holder is a member, so it is destroyed only after this has run and the shared table has
    // been cleared.
    void TearDown() override {
        plat::d3d::SetWindowClientSize(window, 0, 0);
        GraphicsTest::TearDown();
    }

    // The pixels come row by row, kWidth to a row, which FirstInk relies on. GetRenderTarget adds
    // a reference that has to be given back here.
    std::vector<std::uint32_t> Read() {
        IDirect3DSurface9* target = nullptr;
        device->GetRenderTarget(0, &target);
        std::vector<std::uint32_t> pixels;
        UINT w = 0, h = 0;
        plat::d3d::ReadSurface(target, &pixels, &w, &h);
        target->Release();
        return pixels;
    }

    // Leftmost column with ink in rows [top, bottom); -1 when none.
    static int FirstInk(const std::vector<std::uint32_t>& p, int top, int bottom, int* last = nullptr) {
        // A caller that passes last gets the rightmost inked column there; it stays untouched when
        // there is no ink. The rows must lie within the target, since the index is not checked.
        int first = -1;
        for (int x = 0; x < kWidth; ++x) {
            for (int y = top; y < bottom; ++y) {
                // The alpha byte is masked off because the black background is opaque, 0xFF000000,
                // and would otherwise count as ink.
                if (p[static_cast<size_t>(y) * kWidth + x] & 0x00FFFFFFu) {
                    if (first < 0) {
                        first = x;
                    }
                    if (last) {
                        *last = x;
                    }
                    // One inked pixel settles the column. Only the row loop ends, so later columns
                    // can still move last to the right.
                    break;
                }
            }
        }
        return first;
    }

    HWND window = nullptr;
    YDXDevice holder;
    IDirect3DDevice9* device = nullptr;
};

TEST_F(FontTest, TenPointGlyphsFitASmallTextureAtFullScale) {
    Start();
    YDXFont font("MS sans serif", 10, 1);
    ASSERT_EQ(font.Create(device), D3D_OK);
    EXPECT_TRUE(font.textureWidth == 128 || font.textureWidth == 256) << font.textureWidth;
    EXPECT_EQ(font.textureWidth, font.textureHeight);
    EXPECT_EQ(font.textScale, 1.0f);
    EXPECT_GT(font.spacing, 0);
    D3DSURFACE_DESC desc;
    font.texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_A4R4G4B4);
    EXPECT_EQ(font.DrawString(0, 0, 0xFFFFFFFFu, "x", 0), E_FAIL); // no buffer before OnReset
}

// With textures limited to 16 x 16 the characters do not fit even when scaled down, so Create must
// end with an error instead of shrinking forever.
TEST_F(FontTest, ShrinkingGivesUpWhenNothingFits) {
    Start(16);
    YDXFont font("MS sans serif", 10, 0);
    EXPECT_NE(font.Create(device), D3D_OK);
}

TEST_F(FontTest, EmptyStringDrawsNothingAndRestoresState) {
    Start();
    YDXFont font("MS sans serif", 10, 1);
    ASSERT_EQ(font.Create(device), D3D_OK);
    ASSERT_EQ(font.OnReset(), D3D_OK);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // This and the next two values differ from the Direct3D defaults, so a font that merely reset
    // the states to their defaults would fail the checks below.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    EXPECT_EQ(font.DrawString(10, 10, 0xFFFFFFFFu, "", 8), D3D_OK);
    DWORD value = 0;
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, DWORD(FALSE));
    device->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, DWORD(D3DCULL_NONE));
    device->GetTextureStageState(0, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, DWORD(D3DTOP_SELECTARG2));
    device->GetSamplerState(0, D3DSAMP_MAGFILTER, &value);
    EXPECT_EQ(value, DWORD(D3DTEXF_LINEAR));
    // No texture was bound before the call, so none may be left bound after it.
    IDirect3DTexture9* bound = nullptr;
    device->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr);
    EXPECT_EQ(FirstInk(Read(), 0, kHeight), -1);
}

TEST_F(FontTest, LinesStartAtTheSameXAndLongTextIsDrawnInBatches) {
    Start();
    YDXFont font("MS sans serif", 10, 1);
    ASSERT_EQ(font.Create(device), D3D_OK);
    ASSERT_EQ(font.OnReset(), D3D_OK);
    // 60 characters are 120 triangles: more than one batch.
    std::string text = "HHHH\nHHHH\n" + std::string(52, 'H');
    ASSERT_EQ(font.DrawString(20, 4, 0xFFFFFFFFu, text.c_str(), 0), D3D_OK);
    auto pixels = Read();
    // The height of a line in pixels: the vertical texture coordinates of the first glyph, bottom
    // less top, times the texture height. It splits the target into one band of rows for each line
    // of text.
    int line = static_cast<int>((font.texCoords[0][3] - font.texCoords[0][1]) * float(font.textureHeight));
    int first = FirstInk(pixels, 4, 4 + line);
    int second = FirstInk(pixels, 4 + line, 4 + 2 * line);
    int lastColumn = -1;
    FirstInk(pixels, 4 + 2 * line, 4 + 3 * line, &lastColumn);
    // The text starts at x = 20; one pixel of leeway is left for the glyph edge.
    EXPECT_GE(first, 19);
    EXPECT_EQ(first, second);
    int oneLetter = 0;
    // Receives the last inked column of the whole first line, four letters wide. 52 / 4 = 13, and
    // asking for more than 12 leaves room for the gaps at the line ends.
    FirstInk(pixels, 4, 4 + line, &oneLetter);
    // The third line holds 52 letters: its ink reaches about 13 times the width of the first.
    EXPECT_GT(lastColumn - first, 12 * (oneLetter - first));
}

TEST_F(FontTest, CentringMeasuresTheFirstLineOnly) {
    Start();
    YDXFont font("MS sans serif", 10, 1);
    ASSERT_EQ(font.Create(device), D3D_OK);
    ASSERT_EQ(font.OnReset(), D3D_OK);
    ASSERT_EQ(font.DrawString(0, 0, 0xFFFFFFFFu, "AB", 1), D3D_OK);
    int alone = FirstInk(Read(), 0, kHeight);
    // Without this the ink of the first drawing would remain and could hide a shifted second one.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    ASSERT_EQ(font.DrawString(0, 0, 0xFFFFFFFFu, "AB\nA much longer second line", 1), D3D_OK);
    int line = static_cast<int>((font.texCoords[0][3] - font.texCoords[0][1]) * float(font.textureHeight));
    int withSecond = FirstInk(Read(), 0, line);
    // The middle is at 256, so the two letters must start to the right of column 226. Centring by
    // the longer second line would move them left and break the equality below.
    EXPECT_GT(alone, kWidth / 2 - 30);
    EXPECT_EQ(alone, withSecond);
}

} // namespace
} // namespace d3dcore
