/*
 * Drives the device wrapper and the render-to-texture helpers against simulated Direct3D displays.
 * The fixture fills the shared AdapterTable and selects a mode, and each test creates its device
 * from that table. The first three tests tell apart the sources of the back buffer size, the next
 * follows the result of Present through a device loss, and the last nests two render targets and
 * checks bindings, pixels and reference counts.
 */
#include "core/d3d/dx_resources.h"
#include "tests/core/d3d/d3d_env.h"

namespace d3dcore {
namespace {

class DeviceWrapperTest : public GraphicsTest {
protected:
    // The base set-up goes first because Enumerate needs the simulated display in place. The mode
    // selected here, 640 x 480, differs from the 1024 x 768 desktop, so a test can tell which of
    // the two a back buffer came from.
    void SetUp() override {
        GraphicsTest::SetUp();
        ASSERT_EQ(AdapterTable.Enumerate(1), 1);
        YDXDisplayMode windowed{640, 480, D3DFMT_X8R8G8B8, 0, D3DFMT_D16};
        ASSERT_EQ(AdapterTable.SelectMode(&windowed), 1);
    }
};

TEST_F(DeviceWrapperTest, WindowedWithoutWindowTakesTheDesktopSize) {
    YDXDevice device;
    ASSERT_EQ(device.Create(&AdapterTable, nullptr, 1), 1);
    EXPECT_EQ(device.backBufferDesc.Width, 1024u);
    EXPECT_EQ(device.backBufferDesc.Height, 768u);
    D3DVIEWPORT9 viewport;
    device.GetDevice()->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 1024u);
    EXPECT_EQ(viewport.Height, 768u);
}

// The client size, 300 x 200, matches neither the desktop nor the selected mode, so only the
// window can have supplied it.
TEST_F(DeviceWrapperTest, WindowedOnAWindowTakesItsClientSize) {
    HWND window = FakeWindow(0x7100);
    plat::d3d::SetWindowClientSize(window, 300, 200);
    YDXDevice device;
    ASSERT_EQ(device.Create(&AdapterTable, window, 1), 1);
    EXPECT_EQ(device.backBufferDesc.Width, 300u);
    EXPECT_EQ(device.backBufferDesc.Height, 200u);
    EXPECT_EQ(device.Present(), 1);
    // The size is stored outside the fixture and the shared TearDown does not reset it, so the
    // test does.
    plat::d3d::SetWindowClientSize(window, 0, 0);
}

// The last argument of Create, 0, asks for full screen: the selected 640 x 480 counts, even though
// a window is passed.
TEST_F(DeviceWrapperTest, FullScreenTakesTheCurrentMode) {
    HWND window = FakeWindow(0x7200);
    YDXDevice device;
    ASSERT_EQ(device.Create(&AdapterTable, window, 0), 1);
    EXPECT_EQ(device.backBufferDesc.Width, 640u);
    EXPECT_EQ(device.backBufferDesc.Height, 480u);
    EXPECT_EQ(device.windowed, 0);
}

// Present gives 1 on success, 0 while the device is lost and -2 once it can be reset. After
// Release there is no device, and the result is 0 again.
TEST_F(DeviceWrapperTest, LostDevicePresentsZeroThenMinusTwo) {
    YDXDevice device;
    ASSERT_EQ(device.Create(&AdapterTable, nullptr, 1), 1);
    EXPECT_EQ(device.Present(), 1);
    plat::d3d::SimulateDeviceLost(device.GetDevice());
    EXPECT_EQ(device.Present(), 0);
    EXPECT_EQ(device.Present(), 0);
    plat::d3d::SimulateDeviceResettable(device.GetDevice());
    EXPECT_EQ(device.Present(), -2);
    device.Release();
    EXPECT_EQ(device.GetDevice(), nullptr);
    EXPECT_EQ(device.Present(), 0);
}

TEST_F(DeviceWrapperTest, NestedRenderToTextureRestoresTargetsAndDepth) {
    // Declared before the textures and the depth surface, so it is destroyed after them.
    YDXDevice holder;
    ASSERT_EQ(holder.Create(&AdapterTable, nullptr, 1), 1);
    IDirect3DDevice9* device = holder.GetDevice();
    YDXTexture outer, inner;
    ASSERT_EQ(outer.Create(device, 64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT), 1);
    ASSERT_EQ(inner.Create(device, 32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT), 1);
    YDXDepthSurface outerDepth;
    ASSERT_EQ(outerDepth.Create(device, 64, 64, D3DFMT_D16), 1);

    // Both getters add a reference. The two pointers are kept for comparison at the end and must
    // be released, or the surfaces stay alive.
    IDirect3DSurface9* screen = nullptr;
    IDirect3DSurface9* screenDepth = nullptr;
    device->GetRenderTarget(0, &screen);
    device->GetDepthStencilSurface(&screenDepth);

    RenderTargetState outerState, innerState;
    // A missing texture or a missing state is refused with 0.
    EXPECT_EQ(BeginRenderToTexture(device, nullptr, nullptr, &outerState), 0);
    EXPECT_EQ(BeginRenderToTexture(device, outer.GetInterface(), nullptr, nullptr), 0);
    EXPECT_EQ(EndRenderToTexture(device, nullptr), 0);
    ASSERT_EQ(BeginRenderToTexture(device, outer.GetInterface(), outerDepth.GetInterface(), &outerState), 1);
    D3DVIEWPORT9 viewport;
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 64u);
    // The inner pass has no depth surface of its own. Its state remembers the outer target and
    // depth, so the passes must end in reverse order: inner first, then outer.
    ASSERT_EQ(BeginRenderToTexture(device, inner.GetInterface(), nullptr, &innerState), 1);
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 32u);
    ASSERT_EQ(EndRenderToTexture(device, &innerState), 1);

    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* depth = nullptr;
    IDirect3DSurface9* outerLevel = nullptr;
    outer.GetInterface()->GetSurfaceLevel(0, &outerLevel);
    device->GetRenderTarget(0, &target);
    device->GetDepthStencilSurface(&depth);
    EXPECT_EQ(target, outerLevel);
    EXPECT_EQ(depth, outerDepth.GetInterface());
    target->Release();
    depth->Release();
    outerLevel->Release();
    // Drawing after the inner end lands in the outer texture.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699u, 1.0f, 0);
    ASSERT_EQ(EndRenderToTexture(device, &outerState), 1);
    // Ending a pass clears the surface pointers in its state, so the state no longer refers to
    // surfaces it has given back.
    EXPECT_EQ(outerState.previousTarget, nullptr);
    EXPECT_EQ(outerState.textureSurface, nullptr);

    device->GetRenderTarget(0, &target);
    device->GetDepthStencilSurface(&depth);
    EXPECT_EQ(target, screen);
    EXPECT_EQ(depth, screenDepth);
    target->Release();
    depth->Release();
    screen->Release();
    screenDepth->Release();

    IDirect3DSurface9* level = nullptr;
    outer.GetInterface()->GetSurfaceLevel(0, &level);
    std::vector<std::uint32_t> pixels;
    UINT w = 0, h = 0;
    ASSERT_EQ(plat::d3d::ReadSurface(level, &pixels, &w, &h), D3D_OK);
    EXPECT_EQ(pixels[0], 0xFF336699u);
    level->Release();
    // Only the wrappers hold the textures again.
    EXPECT_EQ(outer.GetInterface()->AddRef(), 2u);
    // AddRef returned 2, the wrapper's reference and this probe's, so a surface left unreleased by
    // the helpers would show up as a higher count. Release takes the probe back.
    EXPECT_EQ(outer.GetInterface()->Release(), 1u);
    EXPECT_EQ(inner.GetInterface()->AddRef(), 2u);
    EXPECT_EQ(inner.GetInterface()->Release(), 1u);
}

} // namespace
} // namespace d3dcore
