// A windowed device on a pretend window, with helpers that draw small scenes and read them back.
#pragma once

#include "platform/d3d/d3d9.h"
#include "platform/d3d/simulation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace d3dtest {

// Gives each test a small Direct3D 9 device, draws screen-space triangles on it, and reads the
// target back as 32-bit pixels for comparison. SetUp creates the Direct3D object, the device and
// one vertex buffer, in that order, and TearDown releases them in reverse. Vertices usually go
// from Quad through DrawVertices into that shared buffer, and PixelAt then reads the result. The
// drawing helpers set no render or texture-stage states, so a test must choose those before it
// draws.
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
// These flags must describe ScreenVertex exactly: position with rhw, then diffuse colour, then one
// texture coordinate pair. XYZRHW marks positions as already in pixels, so the transform matrices
// do not affect them.
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

inline HWND FakeWindow(std::uintptr_t id) {
    return reinterpret_cast<HWND>(id);
}

// The pixels of the device's first render target, row by row.
inline std::vector<std::uint32_t> ReadRenderTarget(IDirect3DDevice9* device) {
    IDirect3DSurface9* target = nullptr;
    // GetRenderTarget hands over a reference, so the surface must be released once its pixels are
    // copied.
    EXPECT_EQ(device->GetRenderTarget(0, &target), D3D_OK);
    std::vector<std::uint32_t> pixels;
    UINT w = 0, h = 0;
    EXPECT_EQ(plat::d3d::ReadSurface(target, &pixels, &w, &h), D3D_OK);
    target->Release();
    return pixels;
}

// A windowed device with a 16-bit depth buffer on `window`, whose client area becomes size x size.
inline HRESULT CreateWindowedDevice(IDirect3D9* d3d, HWND window, int size, IDirect3DDevice9** device) {
    plat::d3d::SetWindowClientSize(window, size, size);
    D3DPRESENT_PARAMETERS pp;
    pp.Windowed = TRUE;
    pp.hDeviceWindow = window;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    return d3d->CreateDevice(0, D3DDEVTYPE_HAL, window,
                             D3DCREATE_MULTITHREADED | D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, device);
}

class DeviceTest : public ::testing::Test {
protected:
    static constexpr int kSize = 16;

    void SetUp() override {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        window = FakeWindow(0x5000);
        ASSERT_EQ(CreateWindowedDevice(d3d, window, kSize, &device), D3D_OK);
        // The buffer holds 64 vertices, which is the upper limit for one DrawVertices call.
        ASSERT_EQ(device->CreateVertexBuffer(64 * sizeof(ScreenVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                             kScreenFvf, D3DPOOL_DEFAULT, &vb, nullptr),
                  D3D_OK);
    }

    void TearDown() override {
        // GoogleTest runs TearDown even when an assertion in SetUp failed, so any of these
        // pointers may still be null.
        if (vb) {
            vb->Release();
        }
        if (device) {
            // Release returns the references that remain, so a nonzero result shows that something
            // still holds the device.
            EXPECT_EQ(device->Release(), 0u);
        }
        if (d3d) {
            d3d->Release();
        }
        plat::d3d::SetWindowClientSize(window, 0, 0);
    }

    // A quad covering pixels [x0, x1) x [y0, y1) of the target, with texture coordinates 0..1.
    static void Quad(ScreenVertex* out, float x0, float y0, float x1, float y1, D3DCOLOR colour) {
        // Direct3D 9 puts pixel centres at whole coordinates, hence the half-pixel shift: 0 to 8
        // becomes -0.5 to 7.5 and covers centres 0 through 7. Both triangles wind clockwise, which
        // the default cull mode keeps.
        ScreenVertex v[6] = {
            {x0 - 0.5f, y0 - 0.5f, 0, 1, colour, 0, 0}, {x1 - 0.5f, y0 - 0.5f, 0, 1, colour, 1, 0},
            {x0 - 0.5f, y1 - 0.5f, 0, 1, colour, 0, 1}, {x0 - 0.5f, y1 - 0.5f, 0, 1, colour, 0, 1},
            {x1 - 0.5f, y0 - 0.5f, 0, 1, colour, 1, 0}, {x1 - 0.5f, y1 - 0.5f, 0, 1, colour, 1, 1}};
        std::memcpy(out, v, sizeof v);
    }

    void DrawVertices(const ScreenVertex* vertices, UINT count, D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST,
                      UINT primitives = 0) {
        void* data = nullptr;
        // A size of 0 locks the whole buffer, and DISCARD gives up its old contents, so each call
        // must write every vertex it draws.
        ASSERT_EQ(vb->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
        std::memcpy(data, vertices, count * sizeof(ScreenVertex));
        ASSERT_EQ(vb->Unlock(), D3D_OK);
        device->SetFVF(kScreenFvf);
        device->SetStreamSource(0, vb, 0, sizeof(ScreenVertex));
        // Zero means a triangle list, where 6 vertices make 2 primitives. Other types must pass
        // their own count: a 4-vertex strip has 2 triangles, but 4 / 3 gives 1.
        if (primitives == 0) {
            primitives = count / 3;
        }
        ASSERT_EQ(device->DrawPrimitive(type, 0, primitives), D3D_OK);
    }

    void DrawFullQuad(D3DCOLOR colour, float size = kSize) {
        ScreenVertex v[6];
        Quad(v, 0, 0, size, size, colour);
        DrawVertices(v, 6);
    }

    std::vector<std::uint32_t> ReadTarget() { return ReadRenderTarget(device); }

    // Each call reads the whole target again. The index assumes rows of kSize pixels, so (2, 2) is
    // element 34, and both coordinates must stay below 16.
    std::uint32_t PixelAt(int x, int y) { return ReadTarget()[static_cast<size_t>(y) * kSize + x]; }

    IDirect3DTexture9* MakeTexture(UINT w, UINT h, const std::vector<std::uint32_t>& argb,
                                   D3DFORMAT format = D3DFMT_A8R8G8B8) {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(device->CreateTexture(w, h, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < h; ++y) {
            // Pitch can exceed w * 4, so rows are copied one at a time. The format must use 4
            // bytes per texel, and argb must hold w * h values.
            std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch, &argb[y * w], w * 4);
        }
        texture->UnlockRect(0);
        return texture;
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    IDirect3DVertexBuffer9* vb = nullptr;
    HWND window = nullptr;
};

// Channel-wise comparison with a tolerance for the rounding of blending and filtering.
inline ::testing::AssertionResult NearColour(std::uint32_t actual, std::uint32_t expected,
                                             int tolerance = 2) {
    // The shifts 0, 8, 16 and 24 cover alpha as well as colour. With tolerance 2, 0x80 matches
    // 0x82 but not 0x83.
    for (int shift = 0; shift < 32; shift += 8) {
        int a = int((actual >> shift) & 255), e = int((expected >> shift) & 255);
        if (std::abs(a - e) > tolerance) {
            return ::testing::AssertionFailure()
                   << std::hex << "0x" << actual << " is not near 0x" << expected;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace d3dtest
