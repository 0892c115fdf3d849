// Small scenes drawn and read back: blending, the alpha test, texture stages, filters, culling,
// buffer refills, exact copies.
#include "platform/d3d/d3dx9.h"
#include "tests/platform/d3d/fixture.h"

#include <random>

namespace d3dtest {
namespace {

// Reads back what the window was given, not the back buffer, so both the clear and the present
// must have worked. The first and last pixels are opposite corners and show that the whole area
// was covered.
TEST_F(DeviceTest, ClearAndPresentReachTheWindow) {
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030u, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(plat::d3d::ReadPresentedFrame(window, &pixels, &w, &h));
    EXPECT_EQ(w, kSize);
    EXPECT_EQ(h, kSize);
    EXPECT_EQ(pixels[0], 0xFF102030u);
    EXPECT_EQ(pixels.back(), 0xFF102030u);
}

// One blend equation with its inputs: source times the src factor, combined by op with dest times
// the dst factor. Colours are written as 0xAARRGGBB. The factor field matters only where src or
// dst names the blend factor.
struct BlendCase {
    const char* name;
    DWORD src, dst, op;
    D3DCOLOR factor;
    D3DCOLOR source;
    D3DCOLOR dest;
    D3DCOLOR expected;
};

TEST_F(DeviceTest, BlendModes) {
    // In "source alpha", 0x80 is about 0.502, so red becomes 0xFF * 0.502 = 0x80 and blue 0xFF *
    // 0.498 = 0x7F. Alpha is blended by the same rule: 64.25 + 127 is about 191, or 0xBF, one step
    // from the listed 0xC0. In "additive", alpha would pass 0xFF and is clamped.
    const BlendCase cases[] = {
        {"opaque", D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_ADD, 0, 0x80FF0000u, 0xFF0000FFu, 0x80FF0000u},
        {"source alpha", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, 0, 0x80FF0000u, 0xFF0000FFu,
         0xC080007Fu},
        {"additive", D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD, 0, 0x80FF0000u, 0xFF0000FFu,
         0xFF8000FFu},
        {"one one", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD, 0, 0x40402000u, 0x40202020u, 0x80604020u},
        {"blend factor", D3DBLEND_BLENDFACTOR, D3DBLEND_INVBLENDFACTOR, D3DBLENDOP_ADD, 0x40404040u,
         0xFFFFFFFFu, 0xFF000000u, 0xFF404040u},
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected values include the blended alpha, so each case draws into a target whose
        // format stores alpha. A new one per case also lets the reference count be checked at the
        // end.
        IDirect3DTexture9* target = nullptr;
        ASSERT_EQ(device->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                        D3DPOOL_DEFAULT, &target, nullptr),
                  D3D_OK);
        IDirect3DSurface9* surface = nullptr;
        target->GetSurfaceLevel(0, &surface);
        device->SetRenderTarget(0, surface);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, c.dest, 1.0f, 0);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, c.src);
        device->SetRenderState(D3DRS_DESTBLEND, c.dst);
        device->SetRenderState(D3DRS_BLENDOP, c.op);
        device->SetRenderState(D3DRS_BLENDFACTOR, c.factor);
        // With the depth test off, the blend alone decides the pixel.
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        // Colour and alpha are both taken straight from the vertex, so the blender receives
        // exactly c.source.
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        DrawFullQuad(c.source);
        // Compared with a tolerance because the blend's fractions may round either way.
        EXPECT_TRUE(NearColour(PixelAt(5, 5), c.expected));
        IDirect3DSurface9* back = nullptr;
        device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
        // The device holds a reference to its current render target. Putting the back buffer in
        // its place makes it let go of the surface, which the count below depends on.
        device->SetRenderTarget(0, back);
        back->Release();
        surface->Release();
        // Zero shows that nobody still holds the texture: the surface reference is gone and the
        // device has dropped its own.
        EXPECT_EQ(target->Release(), 0u);
    }
}

struct AlphaTestCase {
    DWORD func, ref;
    D3DCOLOR source;
    bool drawn;
};

TEST_F(DeviceTest, AlphaTest) {
    // Each pair stands on both sides of a limit. NOTEQUAL 0 rejects alpha 0 and lets 1 through;
    // GREATEREQUAL 8 rejects 7 and lets 8 through, so the reference value itself passes.
    const AlphaTestCase cases[] = {
        {D3DCMP_NOTEQUAL, 0, 0x00FFFFFFu, false},     {D3DCMP_NOTEQUAL, 0, 0x01FFFFFFu, true},
        {D3DCMP_GREATEREQUAL, 8, 0x07FFFFFFu, false}, {D3DCMP_GREATEREQUAL, 8, 0x08FFFFFFu, true},
        {D3DCMP_GREATEREQUAL, 8, 0xFFFFFFFFu, true},
    };
    for (const AlphaTestCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.func << " ref " << c.ref << " alpha " << (c.source >> 24));
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        device->SetRenderState(D3DRS_ALPHAFUNC, c.func);
        device->SetRenderState(D3DRS_ALPHAREF, c.ref);
        // Hands the vertex alpha to the test unchanged, so the alpha compared with ref is the top
        // byte of c.source.
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        DrawFullQuad(c.source);
        // A drawn quad is expected as full white even from alpha 0x01, since the alpha decides
        // only whether the pixel is written and does not weaken its colour.
        EXPECT_EQ(PixelAt(3, 3), c.drawn ? 0xFFFFFFFFu : 0xFF000000u);
    }
}

// Settings of texture stage 0 with the vertex colour that enters it and the pixel that must leave
// it. Where bindTexture is false the stage has no texture, which is different from having a black
// one.
struct StageCase {
    const char* name;
    DWORD colourOp, colourArg1, colourArg2, alphaOp, alphaArg1, alphaArg2;
    bool bindTexture;
    D3DCOLOR diffuse;
    D3DCOLOR expected;
};

TEST_F(DeviceTest, StageOperations) {
    // Texel 0xC0 0x80 0x40 with alpha 0x80; the target keeps alpha (A8R8G8B8).
    const D3DCOLOR texel = 0x80C08040u;
    // Modulate multiplies as fractions of 0xFF: 0xC0 * 0x80 / 0xFF = 0x60. Complement takes 0xFF
    // minus the texel, 0xC0 to 0x3F, in the colour alone. Subtract gives 0xC0 - 0x60 = 0x60, and
    // 0x40 - 0x60 stops at 0. Without a texture, a stage whose colour or alpha operation reads one
    // is skipped whole, and D3DTOP_BLENDTEXTUREALPHA counts as reading it although its arguments
    // do not name it. Disabling the colour operation also turns off the stage's alpha.
    const StageCase cases[] = {
        {"modulate", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE,
         D3DTA_DIFFUSE, true, 0xFF808080u, 0x80604020u},
        {"select texture", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE,
         D3DTA_DIFFUSE, true, 0xFF000000u, 0x80C08040u},
        {"complement", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE, D3DTOP_SELECTARG1,
         D3DTA_TEXTURE, D3DTA_DIFFUSE, true, 0xFF000000u, 0x803F7FBFu},
        {"complement modulate", D3DTOP_MODULATE, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE,
         D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, true, 0x80FFFFFFu, 0x403F7FBFu},
        {"subtract clamps at zero", D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SUBTRACT,
         D3DTA_TEXTURE, D3DTA_DIFFUSE, true, 0x10608060u, 0x70600000u},
        {"no texture: modulate passes the diffuse", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE,
         D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, false, 0x80402010u, 0x80402010u},
        {"no texture: default stage keeps the vertex alpha", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT,
         D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, false, 0x60A0B0C0u, 0x60A0B0C0u},
        {"no texture: alpha by texture alpha passes the diffuse", D3DTOP_SELECTARG2, D3DTA_TEXTURE,
         D3DTA_TFACTOR, D3DTOP_BLENDTEXTUREALPHA, D3DTA_TFACTOR, D3DTA_DIFFUSE, false, 0x30102030u,
         0x30102030u},
        {"no texture: a stage not reading it still runs", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_TFACTOR,
         D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_TEXTURE, false, 0x30102030u, 0x30FFFFFFu},
        {"alpha disabled passes diffuse", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_DISABLE,
         D3DTA_TEXTURE, D3DTA_DIFFUSE, true, 0x30000000u, 0x30C08040u},
        {"colour disabled passes diffuse", D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1,
         D3DTA_TEXTURE, D3DTA_DIFFUSE, true, 0x20304050u, 0x20304050u},
    };
    IDirect3DTexture9* texture = MakeTexture(1, 1, {texel});
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(device->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                    &target, nullptr),
              D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    target->GetSurfaceLevel(0, &surface);
    device->SetRenderTarget(0, surface);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    for (const StageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared to transparent black, so neither colour nor alpha from the previous case can
        // pass for this one's result.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000u, 1.0f, 0);
        // Null is set explicitly, as the texture of the previous case would otherwise stay bound.
        device->SetTexture(0, c.bindTexture ? texture : nullptr);
        device->SetTextureStageState(0, D3DTSS_COLOROP, c.colourOp);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, c.colourArg1);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, c.colourArg2);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, c.alphaOp);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, c.alphaArg1);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, c.alphaArg2);
        DrawFullQuad(c.diffuse);
        EXPECT_TRUE(NearColour(PixelAt(4, 4), c.expected));
    }
    device->SetTexture(0, nullptr);
    surface->Release();
    target->Release();
    texture->Release();
}

// Stage 0 hands on the first texel and stage 1 multiplies it by the second: 0xFF * 0x80 / 0xFF =
// 0x80, 0x80 * 0x80 / 0xFF = 0x40, and 0 stays 0. Each texture has a single texel, so the texture
// coordinates do not affect the result.
TEST_F(DeviceTest, SecondStageModulatesTheFirst) {
    IDirect3DTexture9* first = MakeTexture(1, 1, {0xFFFF8000u});
    IDirect3DTexture9* second = MakeTexture(1, 1, {0xFF808080u});
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetTexture(0, first);
    device->SetTexture(1, second);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // D3DTA_CURRENT is the output of the stage before; D3DTA_DIFFUSE here would bypass the first
    // texture.
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    DrawFullQuad(0xFFFFFFFFu);
    EXPECT_TRUE(NearColour(PixelAt(1, 1), 0xFF804000u));
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    first->Release();
    second->Release();
}

TEST_F(DeviceTest, StageReadingAnUnboundTextureIsSkipped) {
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    // A vertex without a diffuse colour under the default stage state draws opaque white.
    struct Bare {
        float x, y, z, rhw;
    };
    // Direct3D 9 puts pixel centres on whole coordinates for screen-space vertices. A quad from
    // -0.5 to kSize - 0.5 therefore covers exactly the pixels 0 to kSize - 1.
    const float e = kSize - 0.5f;
    const Bare bare[4] = {{-0.5f, -0.5f, 0, 1}, {e, -0.5f, 0, 1}, {-0.5f, e, 0, 1}, {e, e, 0, 1}};
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    void* data = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
    std::memcpy(data, bare, sizeof bare);
    ASSERT_EQ(vb->Unlock(), D3D_OK);
    device->SetFVF(D3DFVF_XYZRHW);
    // The stride must be that of Bare: this format has no colour or texture coordinates, so each
    // vertex is just four floats.
    device->SetStreamSource(0, vb, 0, sizeof(Bare));
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    EXPECT_EQ(PixelAt(3, 3), 0xFFFFFFFFu);

    // An unbound second stage leaves the first stage's result as it is.
    IDirect3DTexture9* texture = MakeTexture(1, 1, {0xFF20C040u});
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // Stage 1 is switched on and asks for a texture, but none is bound to it. Multiplying by black
    // instead of skipping the stage would turn the result black.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    DrawFullQuad(0xFFFFFFFFu);
    EXPECT_TRUE(NearColour(PixelAt(3, 3), 0xFF20C040u));
    device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(DeviceTest, FilterNoneSamplesAsPoint) {
    // A 2 x 2 checker stretched over the target: point sampling keeps hard quarters.
    IDirect3DTexture9* texture = MakeTexture(2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // D3DTEXF_NONE for enlarging and reducing must give the same picture as D3DTEXF_POINT, so both
    // go through the same checks.
    for (DWORD filter : {D3DTEXF_NONE, D3DTEXF_POINT}) {
        device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
        device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        DrawFullQuad(0xFFFFFFFFu);
        auto pixels = ReadTarget();
        EXPECT_EQ(pixels[0], 0xFFFF0000u);
        // Two texels across 16 pixels give each one 8 columns: column 7 is the last red one and
        // column 8 the first green one. Linear filtering would mix the colours at this border, so
        // the checks sit right on it and compare exactly.
        EXPECT_EQ(pixels[7], 0xFFFF0000u);
        EXPECT_EQ(pixels[8], 0xFF00FF00u);
        EXPECT_EQ(pixels[7 * kSize + 7], 0xFFFF0000u);
        // Row 8 starts the lower half, where the texture's second row begins with blue.
        EXPECT_EQ(pixels[8 * kSize], 0xFF0000FFu);
        EXPECT_EQ(pixels[15 * kSize + 15], 0xFFFFFFFFu);
    }
    device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(DeviceTest, PointCopyThroughHalfPixelQuadIsExactEveryTime) {
    // The fixed seed gives the same noise on each run. Noise makes neighbouring pixels differ, so
    // a copy shifted by one pixel cannot go unnoticed.
    std::mt19937 random(7);
    std::vector<std::uint32_t> original(kSize * kSize);
    for (auto& p : original) {
        // Alpha is set to 0xFF because the X8R8G8B8 targets keep none, and the read-back is
        // compared as whole 32-bit values.
        p = random() | 0xFF000000u;
    }
    IDirect3DTexture9* source = MakeTexture(kSize, kSize, original);
    IDirect3DTexture9* targets[2] = {};
    IDirect3DSurface9* surfaces[2] = {};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(device->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                        D3DPOOL_DEFAULT, &targets[i], nullptr),
                  D3D_OK);
        targets[i]->GetSurfaceLevel(0, &surfaces[i]);
    }
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetRenderTarget(0, surfaces[0]);
    device->SetTexture(0, source);
    DrawFullQuad(0xFFFFFFFFu);
    // The image goes back and forth between the two targets: even passes read 0 and write 1, odd
    // passes the reverse. One copy from the source and 100 passes make 101 copies, so even a small
    // error in position or rounding has many chances to show.
    for (int pass = 0; pass < 100; ++pass) {
        // Source and target differ at every draw, as a texture must not be read while it is being
        // drawn into.
        device->SetRenderTarget(0, surfaces[(pass + 1) % 2]);
        device->SetTexture(0, targets[pass % 2]);
        DrawFullQuad(0xFFFFFFFFu);
    }
    device->SetTexture(0, nullptr);
    // Pass 99 wrote to target 0, which is still the render target and so is what gets read. The
    // comparison allows no tolerance.
    EXPECT_EQ(ReadTarget(), original);
    IDirect3DSurface9* back = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    device->SetRenderTarget(0, back);
    back->Release();
    for (int i = 0; i < 2; ++i) {
        surfaces[i]->Release();
        targets[i]->Release();
    }
    source->Release();
}

TEST_F(DeviceTest, BufferRefilledBetweenDrawsDrawsBoth) {
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // The same six vertices are overwritten between the two draws of one scene. The first draw
    // must keep the values it was given: one that looked at them later would leave the left half
    // black.
    ScreenVertex v[6];
    Quad(v, 0, 0, 8, kSize, 0xFFFF0000u);
    DrawVertices(v, 6);
    Quad(v, 8, 0, kSize, kSize, 0xFF00FF00u);
    DrawVertices(v, 6);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    EXPECT_EQ(PixelAt(2, 2), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(12, 2), 0xFF00FF00u);
}

TEST_F(DeviceTest, IndexedDrawsFromStreamedAndKeptBuffers) {
    // Dynamic buffers are copied draw by draw; the others keep an OpenGL copy, made again after a
    // lock. Both must honour the base vertex and start index, and a refill must show.
    struct Case {
        const char* name;
        DWORD vertexUsage, indexUsage;
        D3DFORMAT indexFormat;
    };
    const Case cases[] = {
        {"dynamic vertices, dynamic indices", D3DUSAGE_DYNAMIC, D3DUSAGE_DYNAMIC, D3DFMT_INDEX16},
        {"kept vertices, dynamic indices", 0, D3DUSAGE_DYNAMIC, D3DFMT_INDEX16},
        {"dynamic vertices, kept indices", D3DUSAGE_DYNAMIC, 0, D3DFMT_INDEX16},
        {"kept vertices, kept 32-bit indices", 0, 0, D3DFMT_INDEX32}};
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetFVF(kScreenFvf);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Direct3D 9 does not allow a dynamic buffer in the managed pool, so the pool follows from
        // the usage.
        auto pool = [](DWORD usage) { return usage ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED; };
        IDirect3DVertexBuffer9* vertices = nullptr;
        // Room for 12 vertices, of which 0 to 3 are left unwritten. A draw that ignored its base
        // vertex would use those instead of a quad.
        ASSERT_EQ(device->CreateVertexBuffer(12 * sizeof(ScreenVertex), c.vertexUsage, kScreenFvf,
                                             pool(c.vertexUsage), &vertices, nullptr),
                  D3D_OK);
        // Quads of four corners at vertices 4 (left half) and 8 (right half).
        auto fill = [&](D3DCOLOR left) {
            ScreenVertex* v = nullptr;
            ASSERT_EQ(vertices->Lock(0, 0, reinterpret_cast<void**>(&v), 0), D3D_OK);
            const float h = kSize - 0.5f, m = kSize / 2 - 0.5f, e = kSize - 0.5f;
            const ScreenVertex corners[8] = {
                {-0.5f, -0.5f, 0, 1, left, 0, 0},    {m, -0.5f, 0, 1, left, 0, 0},
                {-0.5f, h, 0, 1, left, 0, 0},        {m, h, 0, 1, left, 0, 0},
                {m, -0.5f, 0, 1, 0xFF00FF00u, 0, 0}, {e, -0.5f, 0, 1, 0xFF00FF00u, 0, 0},
                {m, h, 0, 1, 0xFF00FF00u, 0, 0},     {e, h, 0, 1, 0xFF00FF00u, 0, 0}};
            // The eight corners land at vertices 4 to 11. Only the left quad's colour changes
            // between fills.
            std::memcpy(v + 4, corners, sizeof corners);
            ASSERT_EQ(vertices->Unlock(), D3D_OK);
        };
        IDirect3DIndexBuffer9* indices = nullptr;
        UINT indexSize = c.indexFormat == D3DFMT_INDEX32 ? 4 : 2;
        ASSERT_EQ(device->CreateIndexBuffer(9 * indexSize, c.indexUsage, c.indexFormat, pool(c.indexUsage),
                                            &indices, nullptr),
                  D3D_OK);
        std::uint8_t* at = nullptr;
        ASSERT_EQ(indices->Lock(0, 0, reinterpret_cast<void**>(&at), 0), D3D_OK);
        // The three leading sevens are there to be skipped by a start index of 3. Added to base
        // vertex 8 they would name vertex 15, beyond the 12 in the buffer. The remaining six form
        // the two triangles of a quad.
        const std::uint32_t pattern[9] = {7, 7, 7, 0, 1, 2, 2, 1, 3};
        for (int i = 0; i < 9; ++i) {
            std::uint16_t narrow = static_cast<std::uint16_t>(pattern[i]);
            // The value is copied in the buffer's own index width. The 16-bit case goes through
            // narrow, so the bytes do not depend on how a 32-bit number is laid out.
            std::memcpy(at + i * indexSize, indexSize == 4 ? static_cast<const void*>(&pattern[i]) : &narrow,
                        indexSize);
        }
        ASSERT_EQ(indices->Unlock(), D3D_OK);
        fill(0xFFFF0000u);
        device->SetStreamSource(0, vertices, 0, sizeof(ScreenVertex));
        device->SetIndices(indices);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        // Base vertex 4 turns indices 0 to 3 into vertices 4 to 7, the left quad. The 3 is the
        // start index and the 2 the number of triangles. The next call moves only the base, to 8,
        // for the right quad.
        ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 3, 2), D3D_OK);
        ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 8, 0, 4, 3, 2), D3D_OK);
        EXPECT_EQ(PixelAt(2, 5), 0xFFFF0000u);
        EXPECT_EQ(PixelAt(12, 5), 0xFF00FF00u);
        // Refilled after the buffer has been drawn from and without a clear. If a kept copy were
        // not renewed, the left half would stay red.
        fill(0xFF0000FFu);
        ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 3, 2), D3D_OK);
        EXPECT_EQ(PixelAt(2, 5), 0xFF0000FFu);
        device->SetStreamSource(0, nullptr, 0, 0);
        device->SetIndices(nullptr);
        vertices->Release();
        indices->Release();
    }
}

TEST_F(DeviceTest, CullingCounterClockwiseKeepsClockwiseTriangles) {
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(device->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT,
                                    &target, nullptr),
              D3D_OK);
    IDirect3DSurface9* textureSurface = nullptr;
    target->GetSurfaceLevel(0, &textureSurface);
    IDirect3DSurface9* back = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    // Runs on the back buffer and on a texture, because an image drawn upside down also has its
    // winding reversed. An orientation mistake in either kind of target would swap which triangle
    // survives.
    for (IDirect3DSurface9* surface : {back, textureSurface}) {
        device->SetRenderTarget(0, surface);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        // Left half clockwise on screen (top-left, top-right, bottom-left), right half the other way.
        ScreenVertex v[6] = {{0, 0, 0, 1, 0xFFFF0000u, 0, 0},  {8, 0, 0, 1, 0xFFFF0000u, 0, 0},
                             {0, 16, 0, 1, 0xFFFF0000u, 0, 0}, {8, 0, 0, 1, 0xFF00FF00u, 0, 0},
                             {8, 16, 0, 1, 0xFF00FF00u, 0, 0}, {16, 0, 0, 1, 0xFF00FF00u, 0, 0}};
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        DrawVertices(v, 6);
        EXPECT_EQ(PixelAt(1, 1), 0xFFFF0000u);
        // Black is the clear colour, so the counter-clockwise triangle was dropped.
        EXPECT_EQ(PixelAt(14, 1), 0xFF000000u);
        // With the mode turned round, the right triangle must appear. This shows that it was
        // missing above because of its winding and not because of its position.
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
        DrawVertices(v, 6);
        EXPECT_EQ(PixelAt(14, 1), 0xFF00FF00u);
    }
    device->SetRenderTarget(0, back);
    back->Release();
    textureSurface->Release();
    target->Release();
}

// The first texel in memory must come out at the top. Rows 1 and 14 lie well inside the upper and
// lower halves, and a flip in either the upload or the drawing would exchange the two colours.
TEST_F(DeviceTest, TexturesAreSampledTopRowFirst) {
    IDirect3DTexture9* texture = MakeTexture(1, 2, {0xFFFF0000u, 0xFF0000FFu});
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    DrawFullQuad(0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(3, 1), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(3, 14), 0xFF0000FFu);
    device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(DeviceTest, TransformedQuadFollowsTheOrthographicTransforms) {
    // The effects' transform: normalised -1..1 scaled to target pixels, orthographic projection.
    struct ShapeVertex {
        float x, y, z;
        D3DCOLOR colour;
        float u, v;
    };
    IDirect3DVertexBuffer9* shapes = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(4 * sizeof(ShapeVertex), 0,
                                         D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1, D3DPOOL_MANAGED, &shapes,
                                         nullptr),
              D3D_OK);
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr), D3D_OK);
    // Top-left quarter of the target in normalised space (y up), as the shape quads are built.
    ShapeVertex quad[4] = {{-1, 1, 0, 0xFFFF0000u, 0, 0},
                           {0, 1, 0, 0xFFFF0000u, 1, 0},
                           {-1, 0, 0, 0xFFFF0000u, 0, 1},
                           {0, 0, 0, 0xFFFF0000u, 1, 1}};
    void* data = nullptr;
    shapes->Lock(0, 0, &data, 0);
    std::memcpy(data, quad, sizeof quad);
    shapes->Unlock();
    // Both triangles run clockwise on screen, so D3DCULL_CCW, the Direct3D default, keeps them.
    const std::uint16_t pattern[6] = {0, 1, 2, 2, 1, 3};
    indices->Lock(0, 0, &data, 0);
    std::memcpy(data, pattern, sizeof pattern);
    indices->Unlock();
    D3DXMATRIX world, projection, identity;
    // With a 16-pixel target the scale is 8, so x from -1 to 0 becomes -8 to 0. The projection
    // maps -8 to 8 onto the full width, which puts the quad in the left half; y points up, so 0 to
    // 1 is the top half.
    D3DXMatrixScaling(&world, kSize / 2.0f, kSize / 2.0f, 1);
    D3DXMatrixOrthoLH(&projection, kSize, kSize, 0, 100);
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    // These vertices have no normals, and lighting would replace their diffuse colour with a
    // computed one.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device->SetStreamSource(0, shapes, 0, sizeof(ShapeVertex));
    device->SetIndices(indices);
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    auto pixels = ReadTarget();
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    EXPECT_EQ(pixels[7 * kSize + 7], 0xFFFF0000u);
    // The first pixel to the right of the quad, and in the next line the first one below it.
    // Together with the covered pixel at 7, 7 they fix both edges to the exact pixel.
    EXPECT_EQ(pixels[7 * kSize + 8], 0xFF000000u);
    EXPECT_EQ(pixels[8 * kSize + 7], 0xFF000000u);
    // An index past the buffer is refused, not read.
    const std::uint16_t bad[6] = {0, 1, 2, 2, 1, 9};
    indices->Lock(0, 0, &data, 0);
    std::memcpy(data, bad, sizeof bad);
    indices->Unlock();
    // Index 9 names a vertex beyond the four in the buffer. The whole draw fails with an error
    // code, although its first triangle alone would be valid.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3DERR_INVALIDCALL);
    device->SetIndices(nullptr);
    device->SetStreamSource(0, nullptr, 0, 0);
    indices->Release();
    shapes->Release();
}

} // namespace
} // namespace d3dtest
