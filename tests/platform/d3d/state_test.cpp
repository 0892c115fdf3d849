// State blocks, the matrix helpers, and use of one device from two threads.
#include "platform/d3d/d3dx9.h"
#include "tests/platform/d3d/fixture.h"

#include <cmath>
#include <thread>

namespace d3dtest {
namespace {

TEST_F(DeviceTest, RecordedStateBlockRestoresWhatItCaptured) {
    IDirect3DTexture9* texture = MakeTexture(1, 1, {0xFFFFFFFFu});
    ASSERT_EQ(device->BeginStateBlock(), D3D_OK);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SUBTRACT);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetTexture(0, texture);
    IDirect3DStateBlock9* block = nullptr;
    ASSERT_EQ(device->EndStateBlock(&block), D3D_OK);
    // Recording does not change the device.
    DWORD value = 0;
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, DWORD(FALSE));

    // Capture takes the current values of the recorded states only.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    ASSERT_EQ(block->Capture(), D3D_OK);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    ASSERT_EQ(block->Apply(), D3D_OK);
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, DWORD(TRUE));
    device->GetTextureStageState(0, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, DWORD(D3DTOP_MODULATE));
    device->GetSamplerState(0, D3DSAMP_MINFILTER, &value);
    EXPECT_EQ(value, DWORD(D3DTEXF_POINT));
    device->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, DWORD(D3DCULL_CW)); // not recorded, not touched
    IDirect3DTexture9* bound = nullptr;
    device->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr); // captured as unbound
    EXPECT_EQ(block->Release(), 0u);
    EXPECT_EQ(texture->Release(), 0u);
}

TEST_F(DeviceTest, FullStateBlockHoldsItsTextureAndRestoresTransforms) {
    IDirect3DTexture9* texture = MakeTexture(1, 1, {0xFFFFFFFFu});
    device->SetTexture(1, texture);
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 1, 2, 3);
    device->SetTransform(D3DTS_WORLD, &world);
    IDirect3DStateBlock9* block = nullptr;
    ASSERT_EQ(device->CreateStateBlock(D3DSBT_ALL, &block), D3D_OK);
    device->SetTexture(1, nullptr);
    EXPECT_EQ(texture->Release(), 0u); // the caller's count; the block still holds it
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_WORLD, &identity);
    block->Apply();
    IDirect3DTexture9* bound = nullptr;
    device->GetTexture(1, &bound);
    EXPECT_EQ(bound, texture);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(bound->LockRect(0, &locked, nullptr, 0), D3D_OK); // still alive
    bound->UnlockRect(0);
    bound->Release();
    D3DMATRIX restored;
    device->GetTransform(D3DTS_WORLD, &restored);
    EXPECT_EQ(restored.m[3][2], 3.0f);
    device->SetTexture(1, nullptr);
    block->Release();
}

TEST_F(DeviceTest, DrawsFromAnotherThreadAndBack) {
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    DrawFullQuad(0xFF0000FFu);
    // The drawing thread keeps the context until its frame ends; it ends it before waiting on a
    // thread that uses the device.
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    std::thread other([&] {
        ScreenVertex v[6];
        Quad(v, 0, 0, 8, 8, 0xFFFF0000u);
        DrawVertices(v, 6);
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    });
    other.join();
    EXPECT_EQ(PixelAt(2, 2), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(12, 12), 0xFF0000FFu);
}

// A thread that drew ends with the context still current on it, as the engine's thread does at the
// close: the context goes back with it, and the next thread's drawing reaches the device.
TEST_F(DeviceTest, DrawsAfterTheThreadThatDrewEnded) {
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    std::thread([&] { DrawFullQuad(0xFF0000FFu); }).join();
    ScreenVertex v[6];
    Quad(v, 0, 0, 8, 8, 0xFFFF0000u);
    DrawVertices(v, 6);
    EXPECT_EQ(PixelAt(2, 2), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(12, 12), 0xFF0000FFu);
}

void ExpectMatrix(const D3DXMATRIX& m, const float (&expected)[16]) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(m.m[i / 4][i % 4], expected[i], 1e-5f) << "element " << i;
    }
}

TEST(MatrixHelpers, MatchHandComputedValues) {
    D3DXMATRIX m;
    ExpectMatrix(*D3DXMatrixTranslation(&m, 1, -2, 3), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, -2, 3, 1});
    ExpectMatrix(*D3DXMatrixScaling(&m, 512, 256, 1), {512, 0, 0, 0, 0, 256, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    // A quarter turn: x goes to y.
    ExpectMatrix(*D3DXMatrixRotationZ(&m, 1.5707964f), {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    ExpectMatrix(*D3DXMatrixOrthoLH(&m, 1024, 512, 0, 100),
                 {2.0f / 1024, 0, 0, 0, 0, 2.0f / 512, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0, 1});
    // Field of view 90 degrees: cot(45) = 1; near 1, far 11.
    ExpectMatrix(*D3DXMatrixPerspectiveFovLH(&m, 1.5707964f, 2.0f, 1, 11),
                 {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.1f, 1, 0, 0, -1.1f, 0});
    D3DXVECTOR3 eye{1, 2, -4.2f}, at{1, 2, 0}, up{0, 1, 0};
    ExpectMatrix(*D3DXMatrixLookAtLH(&m, &eye, &at, &up),
                 {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, 4.2f, 1});
    D3DXMATRIX t, s, product;
    D3DXMatrixTranslation(&t, 1, 0, 0);
    D3DXMatrixScaling(&s, 2, 3, 1);
    // Row vectors: translate first, then scale, so the translation is scaled too.
    ExpectMatrix(*D3DXMatrixMultiply(&product, &t, &s), {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 2, 0, 0, 1});
}

} // namespace
} // namespace d3dtest
