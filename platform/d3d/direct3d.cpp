/*
 * Answers an application's questions about adapters, modes and formats from a snapshot of the
 * displays, and starts devices on them. Direct3DCreate9 measures OpenGL's texture limit once,
 * takes the display list, simulated or read through SDL, and hands both to a new Direct3D object,
 * which keeps them unchanged for its life. The queries read that snapshot and fixed rules, so they
 * need neither the mutex nor OpenGL. What the Simulate functions set sits in globals under one
 * mutex and reaches only objects created afterwards.
 */
#include "platform/d3d/direct3d.h"

#include "platform/d3d/device.h"
#include "platform/d3d/formats.h"
#include "platform/d3d/gl/context.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace plat::d3d {

namespace {

// Guards the two settings below. It is held just long enough to copy or replace one, never across
// a call into SDL.
std::mutex displaysLock;
std::vector<SimulatedDisplay> simulated;
int simulatedMaxTexture = 0;

// Sizes offered when a display reports no list of its own (the off-screen driver, for one).
const UINT kStandardSizes[][2] = {{640, 400},   {640, 480},   {720, 480},   {800, 600},   {1024, 768},
                                  {1152, 864},  {1280, 720},  {1280, 768},  {1280, 800},  {1280, 960},
                                  {1280, 1024}, {1360, 768},  {1366, 768},  {1440, 900},  {1600, 900},
                                  {1600, 1200}, {1680, 1050}, {1920, 1080}, {1920, 1200}, {2560, 1440}};

// Adds every standard size that fits the desktop, and the desktop itself, where the list lacks it.
void FillStandardModes(SimulatedDisplay* display) {
    // A desktop that reports a rate of 0 still gets usable entries: the added modes then say 60
    // Hz.
    UINT rate = display->desktop.RefreshRate ? display->desktop.RefreshRate : 60;
    auto add = [&](UINT width, UINT height) {
        // Only the size is compared, so a listed 1024x768 at 75 Hz is enough to keep a second
        // 1024x768 from being added at the desktop's rate.
        bool listed = std::any_of(display->modes.begin(), display->modes.end(), [&](const D3DDISPLAYMODE& m) {
            return m.Width == width && m.Height == height;
        });
        if (!listed) {
            display->modes.push_back({width, height, rate, D3DFMT_X8R8G8B8});
        }
    };
    for (const auto& size : kStandardSizes) {
        // Both sides must fit. A 1366x768 desktop takes 1360x768 but not 1280x800, because 800 is
        // more than 768.
        if (size[0] <= display->desktop.Width && size[1] <= display->desktop.Height) {
            add(size[0], size[1]);
        }
    }
    // Added last and through the same check, so a desktop of a standard size, already added by the
    // loop, does not appear twice.
    add(display->desktop.Width, display->desktop.Height);
}

// Reads the displays through SDL. The result is empty when video cannot start, and the Direct3D
// object then has no adapters at all.
std::vector<SimulatedDisplay> RealDisplays() {
    std::vector<SimulatedDisplay> displays;
    if (!gl::EnsureVideo()) {
        return displays;
    }
    int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode desktop{};
        if (SDL_GetDesktopDisplayMode(i, &desktop) != 0 || desktop.w <= 0 || desktop.h <= 0) {
            // A skipped display leaves no gap, so adapter numbers are positions in this list and
            // can differ from SDL's display indexes: if display 0 fails, display 1 becomes adapter
            // 0.
            continue;
        }
        // The format is X8R8G8B8 whatever SDL says, since the checks further down accept no other
        // adapter format.
        D3DDISPLAYMODE desktopMode{UINT(desktop.w), UINT(desktop.h), UINT(desktop.refresh_rate),
                                   D3DFMT_X8R8G8B8};
        std::vector<D3DDISPLAYMODE> listed;
        // SDL answers an error with a negative count. The loop then does not run, and
        // ReportedDisplay builds the list from the standard sizes.
        int modes = SDL_GetNumDisplayModes(i);
        for (int j = 0; j < modes; ++j) {
            SDL_DisplayMode mode{};
            if (SDL_GetDisplayMode(i, j, &mode) == 0 && mode.w > 0 && mode.h > 0) {
                listed.push_back({UINT(mode.w), UINT(mode.h), UINT(mode.refresh_rate), D3DFMT_X8R8G8B8});
            }
        }
        displays.push_back(ReportedDisplay(desktopMode, std::move(listed)));
    }
    return displays;
}

} // namespace

// The listed modes keep their order and come first, with the missing sizes appended after them, so
// the list as a whole is not sorted by size.
SimulatedDisplay ReportedDisplay(const D3DDISPLAYMODE& desktop, std::vector<D3DDISPLAYMODE> listed) {
    SimulatedDisplay display;
    display.desktop = desktop;
    display.modes = std::move(listed);
    FillStandardModes(&display);
    return display;
}

void SimulateDisplays(std::vector<SimulatedDisplay> displays) {
    std::lock_guard<std::mutex> lock(displaysLock);
    simulated = std::move(displays);
}

void SimulateMaxTextureSize(int size) {
    std::lock_guard<std::mutex> lock(displaysLock);
    simulatedMaxTexture = size;
}

int SimulatedMaxTextureSize() {
    std::lock_guard<std::mutex> lock(displaysLock);
    return simulatedMaxTexture;
}

// Simulated displays replace the real ones entirely; the two are never mixed. An empty simulated
// list means that none are set and SDL is asked.
std::vector<SimulatedDisplay> CurrentDisplays() {
    std::vector<SimulatedDisplay> displays;
    {
        // The copy is made in its own scope so that the lock is released before RealDisplays goes
        // to SDL.
        std::lock_guard<std::mutex> lock(displaysLock);
        displays = simulated;
    }
    if (displays.empty()) {
        displays = RealDisplays();
    }
    for (SimulatedDisplay& display : displays) {
        // Only a simulated display can arrive here without modes, as real ones were filled by
        // ReportedDisplay. One that names its modes keeps exactly those, so a test can offer a
        // short list.
        if (display.modes.empty()) {
            FillStandardModes(&display);
        }
    }
    return displays;
}

// The texture limit is capped at 8192 even where OpenGL allows more: a driver limit of 16384 is
// reported as 8192, one of 4096 stays 4096.
Direct3D::Direct3D(std::vector<SimulatedDisplay> displays, int maxTextureSize)
    : displays_(std::move(displays)), maxTextureSize_(std::min(maxTextureSize, 8192)) {}

// False covers two cases that callers must tell apart. They check the adapter number again: an
// unknown adapter is an invalid call, a known one with another device type is merely not
// available.
bool Direct3D::Valid(UINT adapter, D3DDEVTYPE type) const {
    return adapter < displays_.size() && type == D3DDEVTYPE_HAL;
}

UINT Direct3D::GetAdapterCount() {
    return static_cast<UINT>(displays_.size());
}

HRESULT Direct3D::GetAdapterIdentifier(UINT adapter, DWORD /*flags*/, D3DADAPTER_IDENTIFIER9* id) {
    if (adapter >= displays_.size() || !id) {
        return D3DERR_INVALIDCALL;
    }
    *id = D3DADAPTER_IDENTIFIER9{};
    std::snprintf(id->Driver, sizeof id->Driver, "%s", "opengl");
    std::snprintf(id->Description, sizeof id->Description, "OpenGL display adapter %u", adapter + 1);
    // Names count from 1 while adapters count from 0, and the escapes halve the backslashes:
    // adapter 0 becomes \\.\DISPLAY1.
    std::snprintf(id->DeviceName, sizeof id->DeviceName, "\\\\.\\DISPLAY%u", adapter + 1);
    id->WHQLLevel = 1;
    return D3D_OK;
}

// Counts by the same format test that EnumAdapterModes uses, so every index below this count finds
// a mode there.
UINT Direct3D::GetAdapterModeCount(UINT adapter, D3DFORMAT format) {
    if (adapter >= displays_.size()) {
        return 0;
    }
    const auto& modes = displays_[adapter].modes;
    return static_cast<UINT>(std::count_if(modes.begin(), modes.end(),
                                           [&](const D3DDISPLAYMODE& m) { return m.Format == format; }));
}

HRESULT Direct3D::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) {
    if (adapter >= displays_.size() || !out) {
        return D3DERR_INVALIDCALL;
    }
    UINT seen = 0;
    for (const D3DDISPLAYMODE& m : displays_[adapter].modes) {
        // The format is tested first, so seen advances only on matching modes and the index counts
        // those alone. With mode 1, the first match compares 0 and moves on, and the second
        // compares 1 and is returned.
        if (m.Format == format && seen++ == mode) {
            *out = m;
            return D3D_OK;
        }
    }
    return D3DERR_INVALIDCALL;
}

HRESULT Direct3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
    if (adapter >= displays_.size() || !mode) {
        return D3DERR_INVALIDCALL;
    }
    *mode = displays_[adapter].desktop;
    return D3D_OK;
}

HRESULT Direct3D::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                  D3DFORMAT backBufferFormat, BOOL windowed) {
    if (!Valid(adapter, type)) {
        return adapter < displays_.size() ? D3DERR_NOTAVAILABLE : D3DERR_INVALIDCALL;
    }
    if (adapterFormat != D3DFMT_X8R8G8B8) {
        return D3DERR_NOTAVAILABLE;
    }
    // An unknown back buffer format is accepted for windowed devices only; a full-screen request
    // has to name one of the two 32-bit formats.
    bool backOk = backBufferFormat == D3DFMT_X8R8G8B8 || backBufferFormat == D3DFMT_A8R8G8B8 ||
                  (windowed && backBufferFormat == D3DFMT_UNKNOWN);
    return backOk ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                    D3DRESOURCETYPE resourceType, D3DFORMAT format) {
    if (!Valid(adapter, type)) {
        return adapter < displays_.size() ? D3DERR_NOTAVAILABLE : D3DERR_INVALIDCALL;
    }
    if (adapterFormat != D3DFMT_X8R8G8B8) {
        return D3DERR_NOTAVAILABLE;
    }
    // Depth usage is decided first and alone: a request that also carries the render target bit is
    // still judged as a depth surface.
    if (usage & D3DUSAGE_DEPTHSTENCIL) {
        return resourceType == D3DRTYPE_SURFACE && IsSupportedDepthFormat(format) ? D3D_OK
                                                                                  : D3DERR_NOTAVAILABLE;
    }
    // Blending queries get the same answer as render targets. R5G6B5 therefore passes as a plain
    // texture below but fails here.
    if (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING)) {
        bool ok = format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
        return ok && (resourceType == D3DRTYPE_SURFACE || resourceType == D3DRTYPE_TEXTURE)
                   ? D3D_OK
                   : D3DERR_NOTAVAILABLE;
    }
    // Whatever is left is judged by its format alone; the resource type and the other usage bits
    // play no part.
    return IsTextureFormat(format) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                         D3DFORMAT renderTargetFormat, D3DFORMAT depthFormat) {
    if (!Valid(adapter, type)) {
        return adapter < displays_.size() ? D3DERR_NOTAVAILABLE : D3DERR_INVALIDCALL;
    }
    // Any supported depth format goes with either render target format, so there is no table of
    // pairs to keep.
    bool ok = adapterFormat == D3DFMT_X8R8G8B8 &&
              (renderTargetFormat == D3DFMT_X8R8G8B8 || renderTargetFormat == D3DFMT_A8R8G8B8) &&
              IsSupportedDepthFormat(depthFormat);
    return ok ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
    if (!caps) {
        return D3DERR_INVALIDCALL;
    }
    if (!Valid(adapter, type)) {
        return adapter < displays_.size() ? D3DERR_NOTAVAILABLE : D3DERR_INVALIDCALL;
    }
    *caps = D3DCAPS9{};
    // The structure was zeroed just above, so a capability not set below reads as absent.
    caps->DeviceType = type;
    caps->AdapterOrdinal = adapter;
    caps->Caps2 = D3DCAPS2_FULLSCREENGAMMA | D3DCAPS2_DYNAMICTEXTURES | D3DCAPS2_CANAUTOGENMIPMAP;
    caps->PresentationIntervals = 0x80000001u;
    caps->DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE | D3DDEVCAPS_HWRASTERIZATION;
    caps->PrimitiveMiscCaps =
        D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW | D3DPMISCCAPS_BLENDOP;
    // Source and destination share one mask, so a factor added here is announced for both sides.
    DWORD blend = D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCCOLOR |
                  D3DPBLENDCAPS_INVSRCCOLOR | D3DPBLENDCAPS_SRCALPHA | D3DPBLENDCAPS_INVSRCALPHA |
                  D3DPBLENDCAPS_DESTALPHA | D3DPBLENDCAPS_INVDESTALPHA | D3DPBLENDCAPS_DESTCOLOR |
                  D3DPBLENDCAPS_INVDESTCOLOR | D3DPBLENDCAPS_BLENDFACTOR;
    caps->SrcBlendCaps = blend;
    caps->DestBlendCaps = blend;
    caps->ZCmpCaps = 0xFF;
    caps->AlphaCmpCaps = 0xFF;
    caps->TextureCaps = D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP;
    caps->TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                              D3DPTFILTERCAPS_MIPFPOINT | D3DPTFILTERCAPS_MAGFPOINT |
                              D3DPTFILTERCAPS_MAGFLINEAR;
    caps->LineCaps = D3DLINECAPS_ANTIALIAS;
    caps->MaxTextureWidth = static_cast<DWORD>(maxTextureSize_);
    caps->MaxTextureHeight = static_cast<DWORD>(maxTextureSize_);
    caps->MaxTextureRepeat = 8192;
    // Set to the size limit itself, so the ratio excludes nothing that the size allows: at a limit
    // of 4096, a 4096x1 texture has a ratio of 4096.
    caps->MaxTextureAspectRatio = static_cast<DWORD>(maxTextureSize_);
    caps->MaxTextureBlendStages = kStages;
    caps->MaxSimultaneousTextures = kStages;
    caps->MaxPrimitiveCount = 0xFFFFF;
    caps->MaxVertexIndex = 0xFFFFFF;
    caps->MaxStreams = 1;
    caps->MaxStreamStride = 255;
    caps->MaxPointSize = 1.0f;
    return D3D_OK;
}

HRESULT Direct3D::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                               D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) {
    if (!device || !params) {
        return D3DERR_INVALIDCALL;
    }
    *device = nullptr;
    D3DCAPS9 caps;
    // Also serves as the check of the adapter and the device type, so its error codes become those
    // of CreateDevice. The output pointer is already null by now, and a failure here or below
    // leaves the caller without a stale device.
    HRESULT hr = GetDeviceCaps(adapter, type, &caps);
    if (FAILED(hr)) {
        return hr;
    }
    DWORD processing =
        behaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                         D3DCREATE_MIXED_VERTEXPROCESSING);
    // Exactly one of the three processing flags must be set. None leaves 0 and two together leave
    // a sum, and neither equals a single flag. The other behaviour flags are not tested here and
    // go on to the device.
    if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING &&
        processing != D3DCREATE_HARDWARE_VERTEXPROCESSING && processing != D3DCREATE_MIXED_VERTEXPROCESSING) {
        return D3DERR_INVALIDCALL;
    }
    return Device::Create(this, adapter, focusWindow, behaviorFlags, params, caps, device);
}

} // namespace plat::d3d

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
    // A caller built against another header version gets null before OpenGL or SDL is touched.
    if (sdkVersion != D3D_SDK_VERSION) {
        return nullptr;
    }
    static std::once_flag once;
    static int maxTextureSize = 0;
    // Threads that arrive during the probe wait for it, so the limit is complete before anyone
    // reads it. A failed probe is not repeated: the limit stays 0, and every later call returns
    // null as well.
    std::call_once(once, [] {
        // One probe for the process: the limits of the OpenGL that every device will get. It stays
        // for the life of the process so that the driver stays loaded between devices.
        static plat::d3d::gl::Context* probe = plat::d3d::gl::Context::Create().release();
        if (probe) {
            maxTextureSize = probe->Info().maxTextureSize;
        }
    });
    if (maxTextureSize <= 0) {
        return nullptr;
    }
    // Read on each call, unlike the probed limit, so a test can change it between objects. It can
    // only lower the result: 2048 against a driver's 16384 gives 2048, while 32768 gives 16384.
    int limit = plat::d3d::SimulatedMaxTextureSize();
    return new plat::d3d::Direct3D(plat::d3d::CurrentDisplays(),
                                   limit > 0 ? std::min(limit, maxTextureSize) : maxTextureSize);
}
