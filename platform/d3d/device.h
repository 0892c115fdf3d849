// The device: state as Direct3D keeps it, turned into OpenGL state at each draw. Every entry point
// takes the device lock, which also decides which thread the OpenGL context is current on; those
// that touch OpenGL make it current on the calling thread.
#pragma once

#include "platform/d3d/d3d9.h"
#include "platform/d3d/gl/context.h"
#include "platform/d3d/gl/program.h"
#include "platform/d3d/object.h"
#include "platform/d3d/resources.h"

#include <array>
#include <bitset>
#include <memory>

namespace plat::d3d {

class Direct3D;
class StateBlock;

constexpr DWORD kStages = 8;

struct DeviceState {
    DWORD renderStates[D3DRS_COUNT] = {};
    DWORD stageStates[kStages][D3DTSS_COUNT] = {};
    DWORD samplerStates[kStages][D3DSAMP_COUNT] = {};
    Texture* textures[kStages] = {};
    D3DMATRIX world{}, view{}, projection{};
    D3DVIEWPORT9 viewport{};
    DWORD fvf = 0;
    VertexBuffer* stream = nullptr;
    UINT streamOffset = 0, streamStride = 0;
    IndexBuffer* indices = nullptr;
};

struct StateMask {
    std::bitset<D3DRS_COUNT> renderStates;
    std::bitset<D3DTSS_COUNT> stageStates[kStages];
    std::bitset<D3DSAMP_COUNT> samplerStates[kStages];
    std::bitset<kStages> textures;
    bool world = false, view = false, projection = false, viewport = false, fvf = false, stream = false,
         indices = false;
    void SetAll();
};

// Sets the documented defaults of a new device.
void ResetToDefaults(DeviceState* state);

enum class Cooperation { Operational, Lost, NotReset };

class Device final : public IDirect3DDevice9, public Counted {
public:
    static HRESULT Create(Direct3D* d3d, UINT adapter, HWND focus, DWORD behaviour,
                          D3DPRESENT_PARAMETERS* params, const D3DCAPS9& caps, IDirect3DDevice9** out);

    ULONG AddRef() override { return AddPublic(); }
    ULONG Release() override { return ReleasePublic(); }

    HRESULT TestCooperativeLevel() override;
    HRESULT GetDirect3D(IDirect3D9** d3d) override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT Present(const RECT* source, const RECT* dest, HWND destWindow, const void* dirty) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** surface) override;

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* shared) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer9** buffer, HANDLE* shared) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, HANDLE* shared) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                      D3DMULTISAMPLE_TYPE multiSample, DWORD quality, BOOL discard,
                                      IDirect3DSurface9** surface, HANDLE* shared) override;
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* shared) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) override;

    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;

    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z,
                  DWORD stencil) override;

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block) override;
    HRESULT BeginStateBlock() override;
    HRESULT EndStateBlock(IDirect3DStateBlock9** block) override;

    HRESULT SetTexture(DWORD stage, IDirect3DTexture9* texture) override;
    HRESULT GetTexture(DWORD stage, IDirect3DTexture9** texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int baseVertex, UINT minIndex, UINT numVertices,
                                 UINT startIndex, UINT primitiveCount) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;

    // For the layer's own objects.
    gl::Context& Gl() { return *context_; }
    gl::Context& Lock() { return *context_; }
    const DeviceState& State() const { return state_; }
    void SetCooperation(Cooperation c);
    // The window presents go to when Present names none.
    HWND Window() const { return window_; }
    // Applies the masked part of `values` as the Set calls would (not recorded).
    void ApplyState(const StateMask& mask, const DeviceState& values);
    // Under the context, before an OpenGL texture or renderbuffer is deleted: its name may come back
    // for another object, so nothing bound is taken as still bound.
    void ForgetGlBindings() { applied_ = Applied{}; }
    // Under the lock: a render-target texture level read back as A8R8G8B8 words, top row first.
    // `opaqueAlpha` sets the alpha of a target without alpha to 0xFF, as a surface read answers it.
    HRESULT ReadRenderTarget(Texture* texture, UINT level, std::vector<std::uint32_t>* pixels,
                             bool opaqueAlpha = true);

private:
    Device() = default;
    ~Device() override;
    void LastPublicReleased() override;
    HRESULT Init(Direct3D* d3d, UINT adapter, HWND focus, DWORD behaviour, D3DPRESENT_PARAMETERS* params,
                 const D3DCAPS9& caps);
    // Where Set calls go: the state block being recorded, or the device.
    DeviceState& Target(StateMask** mask);
    void BindRenderTarget(LevelSurface* surface);
    void BindDepth(Surface* surface);
    void ResetViewportToTarget();
    // Draw helpers (device_draw.cpp), under the context.
    struct IndexedRange {
        UINT startIndex, size; // first index and bytes per index in the index buffer
        std::uint32_t lowest;  // the lowest index used
    };
    HRESULT Draw(D3DPRIMITIVETYPE type, UINT primitiveCount, UINT firstVertex, UINT vertexCount,
                 const IndexedRange* indices);
    bool BindFramebuffer();
    void ApplyRaster();
    void BindStageTextures(gl::PipelineSetup* setup);
    void ActiveUnit(unsigned unit);
    // The attributes of `fvf` in `buffer` (bound), its first vertex at byte `base`.
    void ApplyVertexLayout(DWORD fvf, UINT stride, unsigned buffer, size_t base);

    // What the context was last given, so that a draw repeats only what changed since the one
    // before. Every value starts as "unknown".
    struct Applied {
        bool framebuffer = false, framebufferComplete = false;
        unsigned colour = 0, depth = 0;
        UINT level = 0;
        bool stencil = false;
        bool viewport = false;
        D3DVIEWPORT9 viewportValue{};
        bool raster = false;
        std::array<DWORD, 17> rasterValues{};
        int activeUnit = -1;
        unsigned textures[2] = {~0u, ~0u};
        DWORD fvf = ~0u;
        UINT stride = 0;
        unsigned buffer = 0;
        size_t base = 0;
    };

    Direct3D* d3d_ = nullptr;
    UINT adapter_ = 0;
    HWND window_ = nullptr;
    DWORD behaviour_ = 0;
    D3DPRESENT_PARAMETERS params_{};
    D3DCAPS9 caps_{};
    std::unique_ptr<gl::Context> context_;
    gl::Programs programs_;
    unsigned vao_ = 0, vbo_ = 0, ebo_ = 0, drawFbo_ = 0, readFbo_ = 0;
    Texture* backBuffer_ = nullptr;
    DepthSurface* autoDepth_ = nullptr;
    LevelSurface* renderTarget_ = nullptr;
    Surface* depthStencil_ = nullptr;
    DeviceState state_;
    Applied applied_;
    std::vector<std::uint16_t> indexScratch_;
    std::vector<std::uint32_t> presented_;
    StateBlock* recording_ = nullptr;
    bool inScene_ = false;
    Cooperation cooperation_ = Cooperation::Operational;
    friend class StateBlock;
};

} // namespace plat::d3d
