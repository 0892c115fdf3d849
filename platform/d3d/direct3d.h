// The Direct3D object: one adapter per display (or per simulated display), the modes each reports,
// the capabilities of the one hardware device type, and the format checks.
#pragma once

#include "platform/d3d/d3d9.h"
#include "platform/d3d/object.h"
#include "platform/d3d/simulation.h"

#include <vector>

namespace plat::d3d {

// The displays as the layer reports them now (simulated ones when set).
std::vector<SimulatedDisplay> CurrentDisplays();
// A display with the modes the window system lists for it. Devices never switch the monitor's mode (a
// full-screen device is shown in a window as large as the desktop), so every standard size up to the
// desktop is offered as well: a desktop whose list names only its own mode (a virtual X server, most
// remote desktops) still has the small sizes that windowed devices and the resolution options ask for.
SimulatedDisplay ReportedDisplay(const D3DDISPLAYMODE& desktop, std::vector<D3DDISPLAYMODE> listed);
// The limit set by SimulateMaxTextureSize, 0 when none.
int SimulatedMaxTextureSize();

class Direct3D final : public IDirect3D9, public Counted {
public:
    Direct3D(std::vector<SimulatedDisplay> displays, int maxTextureSize);
    ULONG AddRef() override { return AddPublic(); }
    ULONG Release() override { return ReleasePublic(); }

    UINT GetAdapterCount() override;
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* id) override;
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                            D3DFORMAT backBufferFormat, BOOL windowed) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT format) override;
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthFormat) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override;

    const SimulatedDisplay& Display(UINT adapter) const { return displays_[adapter]; }

private:
    ~Direct3D() override = default;
    bool Valid(UINT adapter, D3DDEVTYPE type) const;
    std::vector<SimulatedDisplay> displays_;
    int maxTextureSize_;
};

} // namespace plat::d3d
