/*
 * Implements the Direct3D 9 style device on top of a GL context. Creation settles the presentation
 * parameters, makes the context and binds a back buffer. After that, the setters write into the
 * live state or, between BeginStateBlock and EndStateBlock, into the block being recorded, while
 * the getters read the live state. Present reads the back buffer into memory and hands it to the
 * window. The state calls run under the device lock, and bound surfaces carry a separate binding
 * hold besides their public references.
 */
#include "platform/d3d/device.h"

#include "platform/d3d/direct3d.h"
#include "platform/d3d/formats.h"
#include "platform/d3d/frame_delivery.h"
#include "platform/d3d/gl/gl.h"
#include "platform/d3d/state_block.h"

#include <algorithm>

namespace plat::d3d {

namespace {

D3DMATRIX Identity() {
    D3DMATRIX m;
    for (int i = 0; i < 4; ++i) {
        m.m[i][i] = 1.0f;
    }
    return m;
}

} // namespace

// Writes just the states listed here and leaves the rest of the arrays as they are, along with the
// bound resources, the viewport and the vertex format. Init calls it once on the new device's
// state and then adjusts the depth test.
void ResetToDefaults(DeviceState* s) {
    DWORD* rs = s->renderStates;
    rs[D3DRS_ZENABLE] = D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = 2;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_LASTPIXEL] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    rs[D3DRS_CLIPPING] = TRUE;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFFu;
    rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
    for (DWORD stage = 0; stage < kStages; ++stage) {
        DWORD* ts = s->stageStates[stage];
        // Stage 0 multiplies the texture colour by the current colour but takes alpha from the
        // texture alone. The later stages start disabled, and the first disabled colour stage ends
        // the chain.
        ts[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ts[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // By default a stage reads the texture coordinate set with its own number.
        ts[D3DTSS_TEXCOORDINDEX] = stage;
        ts[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        ts[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        DWORD* ss = s->samplerStates[stage];
        ss[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        ss[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        ss[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        ss[D3DSAMP_MAXANISOTROPY] = 1;
    }
    s->world = s->view = s->projection = Identity();
}

HRESULT Device::Create(Direct3D* d3d, UINT adapter, HWND focus, DWORD behaviour,
                       D3DPRESENT_PARAMETERS* params, const D3DCAPS9& caps, IDirect3DDevice9** out) {
    Device* device = new Device;
    HRESULT hr = device->Init(d3d, adapter, focus, behaviour, params, caps);
    if (FAILED(hr)) {
        // A failed Init is unwound through Release, the same way out as for a finished device, and
        // the caller's pointer is left unwritten.
        device->Release();
        return hr;
    }
    *out = device;
    return D3D_OK;
}

// Works on a copy of the parameters and writes it back only once the checks have passed and the
// context exists, so on failure the caller's structure stays as it was. On success it holds the
// values really used, with zero sizes and the unknown format filled in.
HRESULT Device::Init(Direct3D* d3d, UINT adapter, HWND focus, DWORD behaviour, D3DPRESENT_PARAMETERS* params,
                     const D3DCAPS9& caps) {
    d3d_ = d3d;
    // Taken before the first possible failure, because the destructor drops this hold whenever
    // d3d_ is set.
    d3d_->Hold();
    adapter_ = adapter;
    behaviour_ = behaviour;
    caps_ = caps;
    window_ = params->hDeviceWindow ? params->hDeviceWindow : focus;
    const SimulatedDisplay& display = d3d->Display(adapter);
    D3DPRESENT_PARAMETERS p = *params;
    if (p.Windowed) {
        if (p.BackBufferFormat == D3DFMT_UNKNOWN) {
            p.BackBufferFormat = display.desktop.Format;
        }
        int w = 0, h = 0;
        // Each missing dimension is filled in separately: a request of 800x0 on a window with a
        // 1024x768 client area becomes 800x768. An empty client area counts as 1 pixel, so it
        // can't produce a zero-sized back buffer.
        if ((p.BackBufferWidth == 0 || p.BackBufferHeight == 0) && window_ &&
            GetWindowClientSize(window_, &w, &h)) {
            p.BackBufferWidth = p.BackBufferWidth ? p.BackBufferWidth : UINT(std::max(w, 1));
            p.BackBufferHeight = p.BackBufferHeight ? p.BackBufferHeight : UINT(std::max(h, 1));
        }
        // Reached with a zero only when there is no window or its size could not be read; the
        // desktop mode then supplies whatever is missing.
        if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0) {
            p.BackBufferWidth = p.BackBufferWidth ? p.BackBufferWidth : display.desktop.Width;
            p.BackBufferHeight = p.BackBufferHeight ? p.BackBufferHeight : display.desktop.Height;
        }
    } else {
        // Full screen gets no defaults: width, height and format must all match one listed mode,
        // and a window is required.
        bool modeExists =
            std::any_of(display.modes.begin(), display.modes.end(), [&](const D3DDISPLAYMODE& m) {
                return m.Width == p.BackBufferWidth && m.Height == p.BackBufferHeight &&
                       m.Format == p.BackBufferFormat;
            });
        if (!modeExists || !window_) {
            return D3DERR_INVALIDCALL;
        }
    }
    // Has to follow the windowed branch, which replaces D3DFMT_UNKNOWN with the desktop format.
    if (p.BackBufferFormat != D3DFMT_X8R8G8B8 && p.BackBufferFormat != D3DFMT_A8R8G8B8) {
        return D3DERR_INVALIDCALL;
    }
    if (p.EnableAutoDepthStencil && !IsSupportedDepthFormat(p.AutoDepthStencilFormat)) {
        return D3DERR_INVALIDCALL;
    }
    // The count is raised to 1 for the caller's information; a single back buffer texture is made
    // whatever the number, and GetBackBuffer accepts index 0 alone.
    if (p.BackBufferCount == 0) {
        p.BackBufferCount = 1;
    }
    context_ = gl::Context::Create();
    if (!context_) {
        return D3DERR_NOTAVAILABLE;
    }
    // The size limit comes from the context, so this check can't be made along with the earlier
    // ones.
    if (p.BackBufferWidth > UINT(context_->Info().maxTextureSize) ||
        p.BackBufferHeight > UINT(context_->Info().maxTextureSize)) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    {
        gl::Scope scope(*context_);
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ebo_);
        glGenFramebuffers(1, &drawFbo_);
        glGenFramebuffers(1, &readFbo_);
    }
    params_ = p;
    *params = p;
    backBuffer_ = new Texture(this, p.BackBufferWidth, p.BackBufferHeight, 1, D3DUSAGE_RENDERTARGET,
                              p.BackBufferFormat, D3DPOOL_DEFAULT);
    // The target must be bound before ResetViewportToTarget below, which takes the size from
    // renderTarget_.
    BindRenderTarget(backBuffer_->Surface(0));
    if (p.EnableAutoDepthStencil) {
        autoDepth_ = new DepthSurface(this, p.BackBufferWidth, p.BackBufferHeight, p.AutoDepthStencilFormat);
        BindDepth(autoDepth_);
    }
    ResetToDefaults(&state_);
    // Overrides the value ResetToDefaults has just written, so the order matters: depth testing
    // starts on exactly when the device made its own depth surface.
    state_.renderStates[D3DRS_ZENABLE] = p.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    ResetViewportToTarget();
    return D3D_OK;
}

// Lets go of everything the device itself keeps: resources in the live state, the two surface
// bindings, a recording that was never ended, and the automatic back buffer and depth surface. The
// bindings go first, so that the device's own reference is the last thing it gives up on each
// surface. The GL context stays alive until the destructor.
void Device::LastPublicReleased() {
    if (!context_) {
        return; // creation failed before anything was bound
    }
    DeviceLock lock(Lock());
    DropHolds(&state_);
    BindRenderTarget(nullptr);
    BindDepth(nullptr);
    if (recording_) {
        recording_->Release();
        recording_ = nullptr;
    }
    if (backBuffer_) {
        backBuffer_->Release();
        backBuffer_ = nullptr;
    }
    if (autoDepth_) {
        autoDepth_->Release();
        autoDepth_ = nullptr;
    }
}

Device::~Device() {
    if (context_) {
        // The GL objects must be deleted while their context still exists, and the scope refers to
        // that context, so it closes before the reset below. The hold on d3d_ is given up last.
        gl::Scope scope(*context_);
        context_->Fences().Release();
        programs_.Release();
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ebo_);
        glDeleteFramebuffers(1, &drawFbo_);
        glDeleteFramebuffers(1, &readFbo_);
    }
    context_.reset();
    if (d3d_) {
        d3d_->Unhold();
    }
}

HRESULT Device::TestCooperativeLevel() {
    DeviceLock lock(Lock());
    switch (cooperation_) {
    case Cooperation::Lost:
        return D3DERR_DEVICELOST;
    case Cooperation::NotReset:
        return D3DERR_DEVICENOTRESET;
    default:
        return D3D_OK;
    }
}

void Device::SetCooperation(Cooperation c) {
    DeviceLock lock(Lock());
    cooperation_ = c;
}

HRESULT Device::GetDirect3D(IDirect3D9** d3d) {
    if (!d3d) {
        return D3DERR_INVALIDCALL;
    }
    // The caller receives a reference of its own and has to release it.
    d3d_->AddRef();
    *d3d = d3d_;
    return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps) {
    if (!caps) {
        return D3DERR_INVALIDCALL;
    }
    *caps = caps_;
    return D3D_OK;
}

// The source, destination and dirty arguments are ignored, so the whole back buffer is sent each
// time. It is read from backBuffer_ even if another render target is bound. The lock covers both
// the read and the delivery, since presented_ is reused by every call.
HRESULT Device::Present(const RECT* /*source*/, const RECT* /*dest*/, HWND destWindow,
                        const void* /*dirty*/) {
    DeviceLock lock(Lock());
    // Both the lost and the not-yet-reset state give the same error here; TestCooperativeLevel
    // tells them apart.
    if (cooperation_ != Cooperation::Operational) {
        return D3DERR_DEVICELOST;
    }
    HWND target = destWindow ? destWindow : window_;
    // One buffer from frame to frame: the read-back fills it without clearing it first. The window's
    // copy ignores alpha, so a back buffer without alpha is read as it is, alpha bytes unset.
    const bool opaque = backBuffer_->Format() == D3DFMT_X8R8G8B8;
    HRESULT hr = ReadRenderTarget(backBuffer_, 0, &presented_, !opaque);
    if (FAILED(hr)) {
        return hr;
    }
    DeliverFrame(target, &presented_, static_cast<int>(params_.BackBufferWidth),
                 static_cast<int>(params_.BackBufferHeight), opaque);
    return D3D_OK;
}

HRESULT Device::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE /*type*/,
                              IDirect3DSurface9** surface) {
    if (!surface || swapChain != 0 || index != 0) {
        return D3DERR_INVALIDCALL;
    }
    DeviceLock lock(Lock());
    // The reference is counted on the texture, while the caller is handed its level 0 surface.
    backBuffer_->AddRef();
    *surface = backBuffer_->Surface(0);
    return D3D_OK;
}

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* /*shared*/) {
    if (!texture || width == 0 || height == 0 || !IsTextureFormat(format)) {
        return D3DERR_INVALIDCALL;
    }
    *texture = nullptr;
    // The output pointer is already null here, so a refusal from this point on leaves the caller
    // with null instead of an old value.
    if (width > caps_.MaxTextureWidth || height > caps_.MaxTextureHeight) {
        return D3DERR_INVALIDCALL;
    }
    // Render targets are limited to the default pool and to the same two formats the back buffer
    // may have.
    if ((usage & D3DUSAGE_RENDERTARGET) &&
        (pool != D3DPOOL_DEFAULT || (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8))) {
        return D3DERR_INVALIDCALL;
    }
    // Counts the levels of a full mip chain from the longer side. For 256x64 the loop stops at 9,
    // as 256 >> 8 is 1 and 256 >> 9 is 0. A request for 0 levels, or for more than the chain has,
    // gets the full chain.
    UINT full = 1;
    while ((std::max(width, height) >> full) > 0) {
        ++full;
    }
    if (levels == 0 || levels > full) {
        levels = full;
    }
    DeviceLock lock(Lock());
    *texture = new Texture(this, width, height, levels, usage, format, pool);
    return D3D_OK;
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                   IDirect3DVertexBuffer9** buffer, HANDLE* /*shared*/) {
    if (!buffer || length == 0) {
        return D3DERR_INVALIDCALL;
    }
    *buffer = new VertexBuffer(this, length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer9** buffer, HANDLE* /*shared*/) {
    if (!buffer || length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) {
        return D3DERR_INVALIDCALL;
    }
    *buffer = new IndexBuffer(this, length, usage, format, pool);
    return D3D_OK;
}

HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                          D3DMULTISAMPLE_TYPE /*multiSample*/, DWORD /*quality*/,
                                          BOOL /*discard*/, IDirect3DSurface9** surface, HANDLE* /*shared*/) {
    if (!surface || width == 0 || height == 0 || !IsSupportedDepthFormat(format)) {
        return D3DERR_INVALIDCALL;
    }
    *surface = new DepthSurface(this, width, height, format);
    return D3D_OK;
}

HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DSurface9** surface, HANDLE* /*shared*/) {
    // The managed pool is refused for plain surfaces; the other pools pass through to the new
    // surface.
    if (!surface || width == 0 || height == 0 || !IsColourFormat(format) || pool == D3DPOOL_MANAGED) {
        return D3DERR_INVALIDCALL;
    }
    *surface = new PlainSurface(this, width, height, format, pool);
    return D3D_OK;
}

// Copies through system memory: the source is read into a pixel vector along with its size, then
// written to the destination. If the read fails, the destination is not touched. The casts require
// both surfaces to be objects of this layer.
HRESULT Device::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) {
    if (!renderTarget || !dest) {
        return D3DERR_INVALIDCALL;
    }
    auto* from = static_cast<Surface*>(renderTarget);
    auto* to = static_cast<Surface*>(dest);
    std::vector<std::uint32_t> pixels;
    UINT w = 0, h = 0;
    HRESULT hr = from->Read(&pixels, &w, &h);
    return FAILED(hr) ? hr : to->Write(pixels, w, h);
}

// The new surface is held before the old one is dropped, so binding the surface that is already
// bound can't let its hold reach zero in between. Null just clears the binding, as teardown does.
void Device::BindRenderTarget(LevelSurface* surface) {
    if (surface) {
        surface->HoldBinding();
    }
    if (renderTarget_) {
        renderTarget_->DropBinding();
    }
    renderTarget_ = surface;
}

// Keeps the same hold-then-drop order as BindRenderTarget. Null is an ordinary value here and
// means drawing without a depth surface.
void Device::BindDepth(Surface* surface) {
    if (surface) {
        surface->HoldBinding();
    }
    if (depthStencil_) {
        depthStencil_->DropBinding();
    }
    depthStencil_ = surface;
}

// Needs a bound render target. The viewport covers the bound mip level, not the whole texture:
// level 1 of a 256x256 target gives 128x128. It writes the live state directly, even while a block
// is being recorded.
void Device::ResetViewportToTarget() {
    const TextureLevel& level = renderTarget_->GetTexture()->Level(renderTarget_->Level());
    state_.viewport = D3DVIEWPORT9{0, 0, level.width, level.height, 0.0f, 1.0f};
}

HRESULT Device::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
    if (index != 0 || !surface) {
        return D3DERR_INVALIDCALL;
    }
    auto* s = static_cast<Surface*>(surface);
    // The kind must be known before the downcast to LevelSurface below, and the owner check keeps
    // out surfaces of another device.
    if (s->Owner() != this || s->GetKind() != Surface::Kind::TextureLevel) {
        return D3DERR_INVALIDCALL;
    }
    auto* level = static_cast<LevelSurface*>(s);
    if (!level->GetTexture()->IsRenderTarget()) {
        return D3DERR_INVALIDCALL;
    }
    DeviceLock lock(Lock());
    BindRenderTarget(level);
    // Changing the target always resets the viewport, so a caller that wants a smaller one must
    // set it after this call. The target itself is never recorded in a state block.
    ResetViewportToTarget();
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
    if (index != 0 || !surface) {
        return D3DERR_INVALIDCALL;
    }
    DeviceLock lock(Lock());
    renderTarget_->AddRef();
    *surface = renderTarget_;
    return D3D_OK;
}

HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* surface) {
    auto* s = static_cast<Surface*>(surface);
    // Null passes the check and unbinds the depth surface.
    if (s && (s->Owner() != this || s->GetKind() != Surface::Kind::Depth)) {
        return D3DERR_INVALIDCALL;
    }
    DeviceLock lock(Lock());
    BindDepth(s);
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** surface) {
    if (!surface) {
        return D3DERR_INVALIDCALL;
    }
    DeviceLock lock(Lock());
    *surface = depthStencil_;
    // With nothing bound the caller gets both a null pointer and an error code, and no reference
    // is taken.
    if (!depthStencil_) {
        return D3DERR_NOTFOUND;
    }
    depthStencil_->AddRef();
    return D3D_OK;
}

HRESULT Device::BeginScene() {
    DeviceLock lock(Lock());
    // Scenes don't nest: a second BeginScene fails and leaves the first one open, and EndScene
    // fails without an open scene.
    if (inScene_) {
        return D3DERR_INVALIDCALL;
    }
    inScene_ = true;
    return D3D_OK;
}

HRESULT Device::EndScene() {
    DeviceLock lock(Lock());
    if (!inScene_) {
        return D3DERR_INVALIDCALL;
    }
    inScene_ = false;
    return D3D_OK;
}

// Chooses where a setter writes. While recording, that is the block's values, and the mask pointer
// lets the setter mark what it changed; otherwise it is the live state, with a null mask. Recorded
// calls therefore don't alter the live state, and the getters go on returning the old values.
// Callers hold the device lock, since recording_ may change under them otherwise.
DeviceState& Device::Target(StateMask** mask) {
    if (recording_) {
        *mask = &recording_->mask;
        return recording_->values;
    }
    *mask = nullptr;
    return state_;
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    if (!matrix) {
        return D3DERR_INVALIDCALL;
    }
    DeviceLock lock(Lock());
    StateMask* mask;
    DeviceState& s = Target(&mask);
    switch (state) {
    case D3DTS_WORLD:
        s.world = *matrix;
        if (mask) {
            mask->world = true;
        }
        return D3D_OK;
    case D3DTS_VIEW:
        s.view = *matrix;
        if (mask) {
            mask->view = true;
        }
        return D3D_OK;
    case D3DTS_PROJECTION:
        s.projection = *matrix;
        if (mask) {
            mask->projection = true;
        }
        return D3D_OK;
    default:
        // Texture transforms are accepted and have no effect: no caller turns them on.
        return state >= D3DTS_TEXTURE0 && state < D3DTS_TEXTURE0 + 8 ? D3D_OK : D3DERR_INVALIDCALL;
    }
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
    if (!matrix) {
        return D3DERR_INVALIDCALL;
    }
    DeviceLock lock(Lock());
    switch (state) {
    case D3DTS_WORLD:
        *matrix = state_.world;
        return D3D_OK;
    case D3DTS_VIEW:
        *matrix = state_.view;
        return D3D_OK;
    case D3DTS_PROJECTION:
        *matrix = state_.projection;
        return D3D_OK;
    // Texture transforms are refused here although SetTransform accepts them, because their values
    // aren't stored.
    default:
        return D3DERR_INVALIDCALL;
    }
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport) {
    if (!viewport || viewport->Width == 0 || viewport->Height == 0) {
        return D3DERR_INVALIDCALL;
    }
    DeviceLock lock(Lock());
    const TextureLevel& level = renderTarget_->GetTexture()->Level(renderTarget_->Level());
    // Checked against the current target even while recording. On a target 640 wide, X 600 with
    // Width 40 ends exactly at the edge and passes; Width 41 fails.
    if (viewport->X + viewport->Width > level.width || viewport->Y + viewport->Height > level.height) {
        return D3DERR_INVALIDCALL;
    }
    StateMask* mask;
    Target(&mask).viewport = *viewport;
    if (mask) {
        mask->viewport = true;
    }
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport) {
    if (!viewport) {
        return D3DERR_INVALIDCALL;
    }
    DeviceLock lock(Lock());
    *viewport = state_.viewport;
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    // Only the index is checked, as it addresses a fixed array; the value is stored as given.
    if (state >= D3DRS_COUNT) {
        return D3DERR_INVALIDCALL;
    }
    DeviceLock lock(Lock());
    StateMask* mask;
    Target(&mask).renderStates[state] = value;
    if (mask) {
        // The bit is what marks the state as recorded, so a recorded value of 0 differs from a
        // state that was not touched.
        mask->renderStates.set(state);
    }
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (state >= D3DRS_COUNT || !value) {
        return D3DERR_INVALIDCALL;
    }
    DeviceLock lock(Lock());
    *value = state_.renderStates[state];
    return D3D_OK;
}

// The requested type is ignored: the block's whole mask is set, and it then captures the current
// state.
HRESULT Device::CreateStateBlock(D3DSTATEBLOCKTYPE /*type*/, IDirect3DStateBlock9** block) {
    if (!block) {
        return D3DERR_INVALIDCALL;
    }
    DeviceLock lock(Lock());
    auto* b = new StateBlock(this);
    b->mask.SetAll();
    b->Capture();
    *block = b;
    return D3D_OK;
}

HRESULT Device::BeginStateBlock() {
    DeviceLock lock(Lock());
    if (recording_) {
        return D3DERR_INVALIDCALL;
    }
    // From here until EndStateBlock, Target sends the setters to this block. Just one recording
    // can be open at a time.
    recording_ = new StateBlock(this);
    return D3D_OK;
}

HRESULT Device::EndStateBlock(IDirect3DStateBlock9** block) {
    DeviceLock lock(Lock());
    if (!block || !recording_) {
        return D3DERR_INVALIDCALL;
    }
    *block = recording_;
    recording_ = nullptr;
    return D3D_OK;
}

void Device::ApplyState(const StateMask& mask, const DeviceState& values) {
    DeviceLock lock(Lock());
    // Goes straight to the live state and not through Target, so applying a block during a
    // recording adds nothing to that recording.
    CopyState(mask, values, &state_);
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DTexture9* texture) {
    auto* t = static_cast<Texture*>(texture);
    if (stage >= kStages || (t && t->Owner() != this)) {
        return D3DERR_INVALIDCALL;
    }
    DeviceLock lock(Lock());
    StateMask* mask;
    // Bound resources go through Rebind instead of a plain assignment, because the state keeps a
    // hold on them that must move with the pointer. Null empties the stage.
    Rebind(Target(&mask).textures[stage], t);
    if (mask) {
        mask->textures.set(stage);
    }
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, IDirect3DTexture9** texture) {
    if (stage >= kStages || !texture) {
        return D3DERR_INVALIDCALL;
    }
    DeviceLock lock(Lock());
    *texture = state_.textures[stage];
    // An empty stage is not an error: the caller gets null and success, unlike with
    // GetDepthStencilSurface.
    if (*texture) {
        (*texture)->AddRef();
    }
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    if (stage >= kStages || type >= D3DTSS_COUNT) {
        return D3DERR_INVALIDCALL;
    }
    DeviceLock lock(Lock());
    StateMask* mask;
    Target(&mask).stageStates[stage][type] = value;
    if (mask) {
        mask->stageStates[stage].set(type);
    }
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    if (stage >= kStages || type >= D3DTSS_COUNT || !value) {
        return D3DERR_INVALIDCALL;
    }
    DeviceLock lock(Lock());
    *value = state_.stageStates[stage][type];
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    // Samplers share the limit of the texture stages, one sampler to a stage.
    if (sampler >= kStages || type >= D3DSAMP_COUNT) {
        return D3DERR_INVALIDCALL;
    }
    DeviceLock lock(Lock());
    StateMask* mask;
    Target(&mask).samplerStates[sampler][type] = value;
    if (mask) {
        mask->samplerStates[sampler].set(type);
    }
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
    if (sampler >= kStages || type >= D3DSAMP_COUNT || !value) {
        return D3DERR_INVALIDCALL;
    }
    DeviceLock lock(Lock());
    *value = state_.samplerStates[sampler][type];
    return D3D_OK;
}

HRESULT Device::SetFVF(DWORD fvf) {
    DeviceLock lock(Lock());
    StateMask* mask;
    Target(&mask).fvf = fvf;
    if (mask) {
        mask->fvf = true;
    }
    return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* fvf) {
    if (!fvf) {
        return D3DERR_INVALIDCALL;
    }
    DeviceLock lock(Lock());
    *fvf = state_.fvf;
    return D3D_OK;
}

// Drawing is fixed-function, so just the null shader is accepted. It succeeds, which lets callers
// that clear the shader before drawing carry on; SetPixelShader does the same.
HRESULT Device::SetVertexShader(IDirect3DVertexShader9* shader) {
    return shader ? D3DERR_INVALIDCALL : D3D_OK;
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* shader) {
    return shader ? D3DERR_INVALIDCALL : D3D_OK;
}

HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
    auto* b = static_cast<VertexBuffer*>(buffer);
    if (stream != 0 || (b && b->Owner() != this)) {
        return D3DERR_INVALIDCALL;
    }
    DeviceLock lock(Lock());
    StateMask* mask;
    DeviceState& s = Target(&mask);
    // Buffer, offset and stride are recorded under one flag, so a block carries all three
    // together. A null buffer still stores the offset and stride given.
    Rebind(s.stream, b);
    s.streamOffset = offset;
    s.streamStride = stride;
    if (mask) {
        mask->stream = true;
    }
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* buffer) {
    auto* b = static_cast<IndexBuffer*>(buffer);
    // Null skips the owner check and unbinds the index buffer; a buffer made by another device is
    // refused.
    if (b && b->Owner() != this) {
        return D3DERR_INVALIDCALL;
    }
    DeviceLock lock(Lock());
    StateMask* mask;
    Rebind(Target(&mask).indices, b);
    if (mask) {
        mask->indices = true;
    }
    return D3D_OK;
}

} // namespace plat::d3d
