// One device used from two threads at once, as the player does: the engine thread draws frames while
// the interface thread presents, reads back, makes and fills textures and clears a render-to-texture
// target. Sequences of calls that set device state are kept apart by a lock of the test's own (the
// player's render pause); single calls are not. Built under ThreadSanitizer by the test script.
#include "tests/platform/d3d/fixture.h"

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

namespace d3dtest {
namespace {

IDirect3DTexture9* RenderTarget(IDirect3DDevice9* device, UINT size) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device->CreateTexture(size, size, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                    &texture, nullptr),
              D3D_OK);
    return texture;
}

std::vector<std::uint32_t> ReadLevel(IDirect3DTexture9* texture) {
    IDirect3DSurface9* surface = nullptr;
    texture->GetSurfaceLevel(0, &surface);
    std::vector<std::uint32_t> pixels;
    UINT w = 0, h = 0;
    EXPECT_EQ(plat::d3d::ReadSurface(surface, &pixels, &w, &h), D3D_OK);
    surface->Release();
    return pixels;
}

TEST_F(DeviceTest, EngineDrawsWhileTheInterfaceUsesTheDevice) {
    constexpr int kFrames = 60, kDrawsPerFrame = 16;
    IDirect3DTexture9* engineTarget = RenderTarget(device, kSize);
    IDirect3DTexture9* uiTarget = RenderTarget(device, kSize);
    IDirect3DSurface9* backBuffer = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    std::mutex pause;
    std::atomic<bool> engineDone{false};
    std::atomic<int> badFrames{0}, badUiRounds{0};

    std::thread engine([&] {
        IDirect3DSurface9* target = nullptr;
        engineTarget->GetSurfaceLevel(0, &target);
        for (int frame = 0; frame < kFrames; ++frame) {
            std::lock_guard<std::mutex> hold(pause);
            device->SetRenderTarget(0, target);
            device->SetRenderState(D3DRS_ZENABLE, FALSE);
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
            device->SetTexture(0, nullptr);
            device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u | D3DCOLOR(frame), 1.0f, 0);
            device->BeginScene();
            // One row per draw, each through the dynamic buffer, as shapes are drawn.
            for (int row = 0; row < kDrawsPerFrame; ++row) {
                ScreenVertex v[6];
                Quad(v, 0, float(row), kSize / 2.0f, float(row + 1),
                     0xFF000000u | D3DCOLOR(row << 16 | frame << 8));
                DrawVertices(v, 6);
            }
            device->EndScene();
            std::vector<std::uint32_t> pixels = ReadLevel(engineTarget);
            for (int row = 0; row < kDrawsPerFrame; ++row) {
                std::uint32_t left = pixels[size_t(row) * kSize + 1],
                              right = pixels[size_t(row) * kSize + kSize - 2];
                if (left != (0xFF000000u | std::uint32_t(row << 16 | frame << 8)) ||
                    right != (0xFF000000u | std::uint32_t(frame))) {
                    ++badFrames;
                    break;
                }
            }
        }
        target->Release();
        engineDone = true;
    });

    int rounds = 0;
    while (!engineDone || rounds < 3) {
        ++rounds;
        // Single calls, between any two calls of the engine's frame.
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        IDirect3DTexture9* image = MakeTexture(2, 2, {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u});
        if (ReadLevel(image)[3] != 0xFFA0B0C0u) {
            ++badUiRounds;
        }
        image->Release();
        // A render-to-texture clear and a presented back buffer: inside the pause.
        std::lock_guard<std::mutex> hold(pause);
        IDirect3DSurface9* surface = nullptr;
        uiTarget->GetSurfaceLevel(0, &surface);
        device->SetRenderTarget(0, surface);
        const D3DCOLOR colour = 0xFF000000u | D3DCOLOR(rounds & 0xFF);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
        if (ReadLevel(uiTarget)[5] != colour) {
            ++badUiRounds;
        }
        surface->Release();
        device->SetRenderTarget(0, backBuffer);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        std::vector<std::uint32_t> shown;
        int w = 0, h = 0;
        if (!plat::d3d::ReadPresentedFrame(window, &shown, &w, &h) || shown[7] != colour) {
            ++badUiRounds;
        }
    }
    engine.join();
    EXPECT_EQ(badFrames, 0);
    EXPECT_EQ(badUiRounds, 0);
    backBuffer->Release();
    uiTarget->Release();
    engineTarget->Release();
}

// The engine's frame for a view nobody sees: drawn into a target of its own, never presented, then
// ended as unshown. The engine is then held (the render pause) and makes no call until the interface
// thread has had the device; without the end of the frame the interface thread's call would wait for
// the engine's next call, which the pause holds back, for ever.
TEST_F(DeviceTest, AFrameEndedUnshownLeavesTheDeviceToTheOtherThread) {
    IDirect3DTexture9* trail = RenderTarget(device, kSize);
    IDirect3DSurface9* backBuffer = nullptr;
    device->GetRenderTarget(0, &backBuffer);
    std::promise<void> drawn, released;
    std::thread engine([&] {
        IDirect3DSurface9* target = nullptr;
        trail->GetSurfaceLevel(0, &target);
        device->SetRenderTarget(0, target);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        device->BeginScene();
        DrawFullQuad(0xFF336699u);
        device->EndScene();
        device->SetRenderTarget(0, backBuffer);
        target->Release();
        plat::d3d::EndUnshownFrame(device);
        drawn.set_value();
        released.get_future().wait();
        // A call after the pause, as the engine's next frame makes: it frees a device left held.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    });
    drawn.get_future().wait();
    // On a thread of its own, so that a device that never comes free fails the test, not hangs it.
    std::future<std::uint32_t> read = std::async(std::launch::async, [&] { return ReadLevel(trail)[0]; });
    const bool answered = read.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    released.set_value();
    engine.join();
    EXPECT_TRUE(answered) << "the interface thread waited for the engine's next call";
    EXPECT_EQ(read.get(), 0xFF336699u) << "the unshown frame's drawing was lost";
    backBuffer->Release();
    trail->Release();
}

} // namespace
} // namespace d3dtest
