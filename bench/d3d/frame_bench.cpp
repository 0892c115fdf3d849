// The cost of one frame as the engine draws it: a full-target textured background and 1,000
// blended shape quads (ten batches of 100) into a 1024 x 1024 render target with a depth surface of
// its size, then that target stretched onto a 1280 x 720 back buffer and presented into the window.
#include "platform/d3d/d3dx9.h"
#include "platform/d3d/simulation.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Measures wall-clock time for a two-pass Direct3D 9 frame, with everything that can be reused
// built before timing starts. One helper fills the textures; the benchmark function then creates
// the buffers and surfaces, and a lambda records and presents a whole frame from them. The lambda
// runs once untimed and then once per iteration, so each frame inherits the device state the last
// one left. Each vertex struct must match, field for field, the FVF code and stride its buffer is
// drawn with.
struct ShapeVertex {
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};
// Carries rhw, so its positions are already in target pixels and skip the transforms. Without a
// diffuse colour, the texture stage must take the texture alone.
struct BackgroundVertex {
    float x, y, z, rhw, u, v;
};
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};

// The target is square while the view is 16:9, so the second pass scales width and height by
// different factors.
constexpr UINT kTarget = 1024, kViewWidth = 1280, kViewHeight = 720;
// kBatch must divide kQuads, or the remainder is never drawn: 1000 and 150 would give 6 batches,
// 900 quads. Four vertices per quad must also stay within reach of 16-bit indices.
constexpr int kQuads = 1000, kBatch = 100;

// Writes the texels on the CPU through a lock, which the managed pool permits. The caller owns the
// returned reference and must release it.
IDirect3DTexture9* FilledTexture(IDirect3DDevice9* device, UINT size, bool round) {
    IDirect3DTexture9* texture = nullptr;
    device->CreateTexture(size, size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    for (UINT y = 0; y < size; ++y) {
        // Rows are Pitch bytes apart, which can exceed size * 4, so the row address is stepped in
        // bytes before the cast.
        auto* row =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
        for (UINT x = 0; x < size; ++x) {
            float dx = float(x) - size / 2.0f, dy = float(y) - size / 2.0f;
            // For size 64 the limit is 1024, a radius of 32 texels: texel (0, 0) gives 32 * 32 +
            // 32 * 32 = 2048 and stays out, the middle texel gives 0 and is in.
            bool inside = !round || dx * dx + dy * dy < size * size / 4.0f;
            // Red grows to the right and green downwards under full alpha; texel (32, 32) of 64
            // becomes 0xFF7F7F80. Texels outside the disc are 0, so their zero alpha makes them
            // add nothing when blended.
            row[x] = inside ? 0xFF000000u | (x * 255 / size) << 16 | (y * 255 / size) << 8 | 0x80u : 0;
        }
    }
    texture->UnlockRect(0);
    return texture;
}

void FrameCost(benchmark::State& state) {
    HWND window = reinterpret_cast<HWND>(std::uintptr_t{0xB00});
    plat::d3d::SetWindowClientSize(window, kViewWidth, kViewHeight);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) {
        state.SkipWithError("no Direct3D");
        return;
    }
    D3DPRESENT_PARAMETERS pp;
    pp.Windowed = TRUE;
    pp.hDeviceWindow = window;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    IDirect3DDevice9* device = nullptr;
    if (d3d->CreateDevice(0, D3DDEVTYPE_HAL, window,
                          D3DCREATE_MULTITHREADED | D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                          &device) != D3D_OK) {
        state.SkipWithError("no device");
        d3d->Release();
        return;
    }
    IDirect3DTexture9* target = nullptr;
    // Render targets have to live in the default pool. The surface taken from level 0 shares the
    // texture's memory: the first pass draws through the surface and the second samples the
    // texture.
    device->CreateTexture(kTarget, kTarget, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                          &target, nullptr);
    IDirect3DSurface9* targetSurface = nullptr;
    target->GetSurfaceLevel(0, &targetSurface);
    IDirect3DSurface9* backBuffer = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    // A depth surface must be at least as large as the target it is used with.
    IDirect3DSurface9* targetDepth = nullptr;
    device->CreateDepthStencilSurface(kTarget, kTarget, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, TRUE,
                                      &targetDepth, nullptr);
    IDirect3DSurface9* backDepth = nullptr;
    // Fetched before the first frame binds another depth surface, since this call returns
    // whichever one is bound. It adds a reference, released at the end.
    device->GetDepthStencilSurface(&backDepth);
    IDirect3DTexture9* background = FilledTexture(device, 512, false);
    IDirect3DTexture9* shape = FilledTexture(device, 64, true);

    IDirect3DVertexBuffer9* backgroundVb = nullptr;
    device->CreateVertexBuffer(4 * sizeof(BackgroundVertex), 0, D3DFVF_XYZRHW | D3DFVF_TEX1, D3DPOOL_MANAGED,
                               &backgroundVb, nullptr);
    // Direct3D 9 puts pixel centres at whole coordinates, so edges shifted by half a pixel line
    // texels up with pixels. The corners run in strip order: top left, top right, bottom left,
    // bottom right.
    BackgroundVertex bg[4] = {{-0.5f, -0.5f, 0, 1, 0, 0},
                              {kTarget - 0.5f, -0.5f, 0, 1, 1, 0},
                              {-0.5f, kTarget - 0.5f, 0, 1, 0, 1},
                              {kTarget - 0.5f, kTarget - 0.5f, 0, 1, 1, 1}};
    void* data = nullptr;
    backgroundVb->Lock(0, 0, &data, 0);
    std::memcpy(data, bg, sizeof bg);
    backgroundVb->Unlock();
    IDirect3DVertexBuffer9* shapeVb = nullptr;
    device->CreateVertexBuffer(4 * kBatch * sizeof(ShapeVertex), 0, D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1,
                               D3DPOOL_MANAGED, &shapeVb, nullptr);
    IDirect3DIndexBuffer9* shapeIb = nullptr;
    // The length is in bytes: 600 indices of two bytes each, 1200 in all.
    device->CreateIndexBuffer(6 * kBatch * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &shapeIb, nullptr);
    shapeIb->Lock(0, 0, &data, 0);
    auto* index = static_cast<std::uint16_t*>(data);
    for (int k = 0; k < kBatch; ++k) {
        // Two triangles share the edge between corners 1 and 2; quad 1 gives 4, 5, 6 and 6, 5, 7.
        // Both wind clockwise on screen, so default culling keeps them. The corner order must
        // match the one the frame writes.
        const std::uint16_t quad[6] = {std::uint16_t(4 * k),     std::uint16_t(4 * k + 1),
                                       std::uint16_t(4 * k + 2), std::uint16_t(4 * k + 2),
                                       std::uint16_t(4 * k + 1), std::uint16_t(4 * k + 3)};
        std::memcpy(index + 6 * k, quad, sizeof quad);
    }
    shapeIb->Unlock();
    IDirect3DVertexBuffer9* screenVb = nullptr;
    device->CreateVertexBuffer(6 * sizeof(ScreenVertex), 0, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1,
                               D3DPOOL_MANAGED, &screenVb, nullptr);
    const float w = kViewWidth - 0.5f, h = kViewHeight - 0.5f;
    // White diffuse leaves the sampled colour unchanged, which matters because this quad is drawn
    // with the modulate stage still set from the shapes.
    ScreenVertex screen[6] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFFu, 0, 0}, {w, -0.5f, 0, 1, 0xFFFFFFFFu, 1, 0},
                              {-0.5f, h, 0, 1, 0xFFFFFFFFu, 0, 1},     {-0.5f, h, 0, 1, 0xFFFFFFFFu, 0, 1},
                              {w, -0.5f, 0, 1, 0xFFFFFFFFu, 1, 0},     {w, h, 0, 1, 0xFFFFFFFFu, 1, 1}};
    screenVb->Lock(0, 0, &data, 0);
    std::memcpy(data, screen, sizeof screen);
    screenVb->Unlock();

    D3DXMATRIX world, identity, projection;
    // Scaling by 512 and a projection 1024 units wide cancel out, so shape coordinates from -1 to
    // 1 span the target, with y upwards.
    D3DXMatrixScaling(&world, kTarget / 2.0f, kTarget / 2.0f, 1);
    D3DXMatrixIdentity(&identity);
    D3DXMatrixOrthoLH(&projection, kTarget, kTarget, 0, 100);
    // The fixed seed restarts the same sequence on each call, while successive frames within a
    // call continue it and so get different quads.
    std::mt19937 random(1);
    std::uniform_real_distribution<float> place(-1.0f, 1.0f);
    std::vector<ShapeVertex> staging(4 * kBatch);

    auto frame = [&] {
        // Setting a render target also resets the viewport to its full size, so the clear and the
        // draws cover the whole surface.
        device->SetRenderTarget(0, targetSurface);
        device->SetDepthStencilSurface(targetDepth);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        device->BeginScene();
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        device->SetTexture(0, background);
        device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
        device->SetStreamSource(0, backgroundVb, 0, sizeof(BackgroundVertex));
        device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);

        device->SetTransform(D3DTS_WORLD, &world);
        device->SetTransform(D3DTS_VIEW, &identity);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        // Additive blending: source times its alpha is added to what is there, so overlapping
        // shapes brighten.
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        device->SetTexture(0, shape);
        device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        device->SetStreamSource(0, shapeVb, 0, sizeof(ShapeVertex));
        device->SetIndices(shapeIb);
        for (int batch = 0; batch < kQuads / kBatch; ++batch) {
            for (int k = 0; k < kBatch; ++k) {
                // A half-size of 0.05 is 25.6 target pixels, so a quad is about 51 pixels wide.
                // Centres reach the edges, where part of a quad is clipped.
                float cx = place(random), cy = place(random), s = 0.05f;
                // Alpha is fixed at 0x80, about one half, and only the low 24 bits are random.
                D3DCOLOR c = 0x80000000u | (random() & 0xFFFFFFu);
                staging[4 * k + 0] = {cx - s, cy + s, 0, c, 0, 0};
                staging[4 * k + 1] = {cx + s, cy + s, 0, c, 1, 0};
                staging[4 * k + 2] = {cx - s, cy - s, 0, c, 0, 1};
                staging[4 * k + 3] = {cx + s, cy - s, 0, c, 1, 1};
            }
            // All ten batches reuse one buffer, so each must be drawn before the next overwrites
            // it. The copy fills it exactly: 400 vertices of 24 bytes.
            shapeVb->Lock(0, 0, &data, 0);
            std::memcpy(data, staging.data(), staging.size() * sizeof(ShapeVertex));
            shapeVb->Unlock();
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4 * kBatch, 0, 2 * kBatch);
        }
        device->EndScene();

        // The texture must stop being the render target before it can be sampled below.
        device->SetRenderTarget(0, backBuffer);
        device->SetDepthStencilSurface(backDepth);
        // Depth is left uncleared because depth testing is still off from the first pass.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        device->BeginScene();
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetTexture(0, target);
        device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        device->SetStreamSource(0, screenVb, 0, sizeof(ScreenVertex));
        device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
        // Unbinds the target so that the next frame doesn't render into a texture still bound for
        // sampling.
        device->SetTexture(0, nullptr);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    };
    // The driver compiles its shader variants on first use; that is not the cost of a frame.
    frame();
    for (auto _ : state) {
        frame();
    }
    // kIsRate divides the iteration count by elapsed time, which is wall-clock time here because
    // of UseRealTime.
    state.counters["frames_per_second"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);

    // Drops the device's own references to the bound texture and buffers before they are released.
    device->SetTexture(0, nullptr);
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    // Resources go first, then the device, and the Direct3D object that created it last.
    for (IUnknownLike* object : std::initializer_list<IUnknownLike*>{
             screenVb, shapeIb, shapeVb, backgroundVb, shape, background, backDepth, targetDepth, backBuffer,
             targetSurface, target, device, d3d}) {
        object->Release();
    }
    plat::d3d::SetWindowClientSize(window, 0, 0);
}

BENCHMARK(FrameCost)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
