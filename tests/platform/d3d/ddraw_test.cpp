// The video-memory answer: the total from the setting, the free part shrinking with what the
// layer holds in video memory.
#include "platform/d3d/ddraw.h"
#include "tests/platform/d3d/fixture.h"

namespace d3dtest {
namespace {

TEST_F(DeviceTest, VideoMemoryComesFromTheSettingAndShrinksWithTextures) {
    plat::d3d::SetVideoMemoryTotal(64u * 1024 * 1024);
    IDirectDraw7* ddraw = nullptr;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, &ddraw), S_OK);
    DDSCAPS2 caps;
    caps.dwCaps = DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
    DWORD total = 0, before = 0, during = 0, after = 0;
    ASSERT_EQ(ddraw->GetAvailableVidMem(&caps, &total, &before), S_OK);
    EXPECT_EQ(total, 64u * 1024 * 1024);
    EXPECT_LT(before, total); // the back buffer and depth buffer take their part
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(1024, 1024, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                    &texture, nullptr),
              D3D_OK);
    ddraw->GetAvailableVidMem(&caps, nullptr, &during);
    EXPECT_EQ(before - during, 4u * 1024 * 1024);
    texture->Release();
    ddraw->GetAvailableVidMem(&caps, nullptr, &after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(ddraw->GetAvailableVidMem(nullptr, &total, &after), E_INVALIDARG);
    ddraw->Release();
    plat::d3d::SetVideoMemoryTotal(0);
}

} // namespace
} // namespace d3dtest
