/*
 * Builds a table of adapters, their devices and the display modes each device accepts, and keeps
 * the current choice at every level. Enumerate clears the table, opens a temporary Direct3D
 * object, has EnumerateDevices fill one adapter slot at a time and then selects the first usable
 * device. SelectDevice and SelectMode change that choice afterwards without asking Direct3D again.
 * The confirm callback and the minimum depth and stencil bits must be set before Enumerate, which
 * carries them across its own Clear.
 */
#include "core/d3d/enumeration.h"

#include <algorithm>
#include <vector>

// The shared table; RoundTextureSize reads the texture limits of its current device.
YDXEnumeration AdapterTable;

// The default confirm callback: it accepts every combination, so the first behaviour tried is
// taken.
bool ReturnTrue(const D3DCAPS9*, DWORD, D3DFORMAT) {
    return true;
}

// Asks about the first adapter's HAL device only, whatever is selected in the table.
bool CheckRenderTargetFormat(IDirect3D9* d3d, D3DFORMAT format, D3DFORMAT adapterFormat) {
    return d3d && d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, adapterFormat, D3DUSAGE_RENDERTARGET,
                                         D3DRTYPE_SURFACE, format) == D3D_OK;
}

YDXEnumeration::YDXEnumeration() {
    Clear();
}

YDXEnumeration::~YDXEnumeration() {
    Clear();
}

// Also puts the confirm callback and the minimum bits back to their defaults, so a caller's
// settings are lost unless saved first, as Enumerate does.
void YDXEnumeration::Clear() {
    if (d3d) {
        d3d->Release();
        d3d = nullptr;
    }
    for (YDXAdapterInfo& adapter : adapters) {
        adapter = YDXAdapterInfo{};
    }
    adapterCount = 0;
    currentAdapter = 0;
    depthWanted = 0;
    minDepthBits = 16;
    minStencilBits = 0;
    confirm = ReturnTrue;
}

UINT YDXEnumeration::GetDeviceIndex() const {
    return currentAdapter < kMaxAdapters ? adapters[currentAdapter].currentDevice : 0;
}

// The pointer leads into the table itself, so the next Clear or Enumerate overwrites what it
// shows.
YDXDeviceInfo* YDXEnumeration::GetDevices() {
    return currentAdapter < kMaxAdapters ? adapters[currentAdapter].devices : nullptr;
}

UINT YDXEnumeration::GetModeIndex() const {
    // Indices past the end are clamped to the last slot, so this reads inside the arrays even
    // without a valid selection.
    const YDXAdapterInfo& adapter = adapters[std::min(currentAdapter, kMaxAdapters - 1)];
    return adapter.devices[std::min(adapter.currentDevice, kMaxDevicesPerAdapter - 1)].currentMode;
}

YDXDisplayMode* YDXEnumeration::GetModes() {
    YDXAdapterInfo& adapter = adapters[std::min(currentAdapter, kMaxAdapters - 1)];
    return adapter.devices[std::min(adapter.currentDevice, kMaxDevicesPerAdapter - 1)].modes;
}

int YDXEnumeration::SelectDevice(UINT adapter, UINT device) {
    // The order of the tests matters: each index is checked before it is used to reach the next
    // level.
    if (adapter >= adapterCount || device >= adapters[adapter].deviceCount ||
        !adapters[adapter].devices[device].usable) {
        return 0;
    }
    currentAdapter = adapter;
    adapters[adapter].currentDevice = device;
    return 1;
}

// Selects within the current device, so SelectDevice comes first. The behaviour flags are not
// compared; the entry's own are used when the device is created.
int YDXEnumeration::SelectMode(const YDXDisplayMode* mode) {
    if (!mode || currentAdapter >= adapterCount) {
        return 0;
    }
    YDXAdapterInfo& adapter = adapters[currentAdapter];
    if (adapter.currentDevice >= adapter.deviceCount) {
        return 0;
    }
    YDXDeviceInfo& device = adapter.devices[adapter.currentDevice];
    for (UINT i = 0; i < device.modeCount; ++i) {
        const YDXDisplayMode& m = device.modes[i];
        // Without a depth buffer the stored depth format is D3DFMT_UNKNOWN, so comparing it would
        // reject a caller's mode for no reason.
        if (m.width == mode->width && m.height == mode->height && m.format == mode->format &&
            (!depthWanted || m.depthFormat == mode->depthFormat)) {
            device.currentMode = i;
            return 1;
        }
    }
    return 0;
}

// Returns the first candidate, in table order, that meets both minimums and that the device
// supports with this colour format. With 16 and 0 bits D16 is tried first; with 16 and 8 only
// D24S8 qualifies. It needs the open d3d object, so it works only while Enumerate is running.
D3DFORMAT YDXEnumeration::FindDepthStencilFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT format) const {
    struct Candidate {
        D3DFORMAT format;
        UINT depth, stencil;
    };
    const Candidate candidates[] = {{D3DFMT_D16, 16, 0},   {D3DFMT_D15S1, 15, 1},   {D3DFMT_D24X8, 24, 0},
                                    {D3DFMT_D24S8, 24, 8}, {D3DFMT_D24X4S4, 24, 4}, {D3DFMT_D32, 32, 0}};
    for (const Candidate& c : candidates) {
        if (minDepthBits > c.depth || minStencilBits > c.stencil) {
            continue;
        }
        if (d3d->CheckDeviceFormat(adapter, type, format, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                   c.format) == D3D_OK &&
            d3d->CheckDepthStencilMatch(adapter, type, format, format, c.format) == D3D_OK) {
            return c.format;
        }
    }
    return D3DFMT_UNKNOWN;
}

namespace {

struct ModeKey {
    UINT width, height;
    D3DFORMAT format;
};

bool IsSixteenBit(D3DFORMAT f) {
    return f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 || f == D3DFMT_A1R5G5B5;
}

} // namespace

// Fills the adapter's device list in three steps: collect the display modes, find the formats each
// device type accepts, then join the two. False when no device type ended up with a mode, in which
// case Enumerate reuses the slot.
bool YDXEnumeration::EnumerateDevices(UINT ordinal, YDXAdapterInfo* adapter) {
    // Distinct sizes of the adapter's modes; refresh rates do not matter here.
    std::vector<ModeKey> modes;
    // The desktop format goes in first, and the test for windowed use below relies on that
    // position.
    std::vector<D3DFORMAT> formats{adapter->desktopMode.Format};
    UINT count = d3d->GetAdapterModeCount(ordinal, D3DFMT_X8R8G8B8);
    for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE m;
        if (d3d->EnumAdapterModes(ordinal, D3DFMT_X8R8G8B8, i, &m) != D3D_OK || m.Width < 640 ||
            m.Height < 400) {
            continue;
        }
        // A size offered at 60 and at 75 Hz is listed twice by the driver and kept once here.
        bool known = std::any_of(modes.begin(), modes.end(), [&](const ModeKey& k) {
            return k.width == m.Width && k.height == m.Height && k.format == m.Format;
        });
        if (!known) {
            modes.push_back({m.Width, m.Height, m.Format});
        }
        if (std::find(formats.begin(), formats.end(), m.Format) == formats.end()) {
            formats.push_back(m.Format);
        }
    }
    // Groups the modes by format, the higher format value first, then by rising width and height.
    // When the table fills up, it is therefore the largest sizes of the last group that are
    // dropped.
    std::sort(modes.begin(), modes.end(), [](const ModeKey& a, const ModeKey& b) {
        if (a.format != b.format) {
            return a.format > b.format;
        }
        if (a.width != b.width) {
            return a.width < b.width;
        }
        return a.height < b.height;
    });

    // HAL comes first, so Enumerate, which takes the first usable device, prefers it to the
    // reference device.
    const D3DDEVTYPE types[] = {D3DDEVTYPE_HAL, D3DDEVTYPE_REF};
    for (D3DDEVTYPE type : types) {
        if (adapter->deviceCount >= kMaxDevicesPerAdapter) {
            break;
        }
        // The slot counts only once deviceCount is raised at the end of the pass. A type that is
        // turned down leaves its data behind, hence the reset before the next type uses the same
        // slot.
        YDXDeviceInfo& device = adapter->devices[adapter->deviceCount];
        device = YDXDeviceInfo{};
        device.type = type;
        if (d3d->GetDeviceCaps(ordinal, type, &device.caps) != D3D_OK) {
            continue;
        }
        device.typeName = type == D3DDEVTYPE_HAL ? "HAL" : "REF";
        struct Accepted {
            D3DFORMAT format;
            DWORD behaviour;
            D3DFORMAT depth;
        };
        std::vector<Accepted> accepted;
        for (D3DFORMAT format : formats) {
            if (d3d->CheckDeviceType(ordinal, type, format, format, FALSE) != D3D_OK) {
                continue;
            }
            // Behaviours run from the most hardware work to the least, and the first one confirm
            // accepts is taken. A device without hardware transform and lighting is offered
            // software processing only.
            std::vector<DWORD> tries;
            if (device.caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) {
                if (device.caps.DevCaps & D3DDEVCAPS_PUREDEVICE) {
                    tries.push_back(D3DCREATE_MULTITHREADED | D3DCREATE_PUREDEVICE |
                                    D3DCREATE_HARDWARE_VERTEXPROCESSING);
                }
                tries.push_back(D3DCREATE_MULTITHREADED | D3DCREATE_HARDWARE_VERTEXPROCESSING);
                tries.push_back(D3DCREATE_MULTITHREADED | D3DCREATE_MIXED_VERTEXPROCESSING);
            }
            tries.push_back(D3DCREATE_MULTITHREADED | D3DCREATE_SOFTWARE_VERTEXPROCESSING);
            auto behaviour = std::find_if(tries.begin(), tries.end(),
                                          [&](DWORD b) { return confirm(&device.caps, b, format); });
            if (behaviour == tries.end()) {
                continue;
            }
            D3DFORMAT depth = D3DFMT_UNKNOWN;
            if (depthWanted) {
                depth = FindDepthStencilFormat(ordinal, type, format);
                // When depth is wanted, a format with no matching depth buffer is left out
                // altogether, and its modes with it.
                if (depth == D3DFMT_UNKNOWN) {
                    continue;
                }
            }
            accepted.push_back({format, *behaviour, depth});
        }
        // A display with more modes than the table holds keeps the first ones in sort order.
        for (const ModeKey& m : modes) {
            // A format occurs at most once in accepted, so each mode yields at most one entry,
            // carrying the behaviour and depth format found for its format.
            for (const Accepted& a : accepted) {
                if (a.format == m.format && device.modeCount < kMaxModesPerDevice) {
                    device.modes[device.modeCount++] = {m.width, m.height, m.format, a.behaviour, a.depth};
                }
            }
        }
        // Picks 640 x 480 as the starting mode. A 16-bit one ends the search; otherwise the last
        // 640 x 480 entry stays chosen.
        for (UINT i = 0; i < device.modeCount; ++i) {
            if (device.modes[i].width == 640 && device.modes[i].height == 480) {
                device.currentMode = i;
                if (IsSixteenBit(device.modes[i].format)) {
                    break;
                }
            }
        }
        // accepted keeps the order of formats, so if the desktop format passed, it is at the
        // front. Only a device marked usable here can be chosen by SelectDevice or Enumerate.
        bool desktopAccepted = !accepted.empty() && accepted.front().format == formats.front();
        if (desktopAccepted && device.caps.Caps2 != 0) {
            device.windowedCapable = 1;
            device.usable = 1;
        }
        if (device.modeCount > 0) {
            ++adapter->deviceCount;
        }
    }
    return adapter->deviceCount > 0;
}

// Returns 1 with the first usable device selected, or 0 when there is none. After a 0 the table
// may still hold adapters, but SelectDevice refuses their devices.
int YDXEnumeration::Enumerate(int wanted) {
    // The confirm callback and the minimum bits are the caller's choice for this enumeration.
    ConfirmDeviceCallback keepConfirm = confirm;
    UINT keepDepth = minDepthBits, keepStencil = minStencilBits;
    Clear();
    confirm = keepConfirm;
    minDepthBits = keepDepth;
    minStencilBits = keepStencil;
    // Set after Clear, which zeroes it, and before EnumerateDevices, which reads it.
    depthWanted = wanted;
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) {
        return 0;
    }
    UINT count = d3d->GetAdapterCount();
    for (UINT ordinal = 0; ordinal < count && adapterCount < kMaxAdapters; ++ordinal) {
        YDXAdapterInfo& adapter = adapters[adapterCount];
        adapter = YDXAdapterInfo{};
        // Position and ordinal can differ: if adapter 0 yields no device, adapter 1 is stored at
        // position 0 with ordinal 1.
        adapter.ordinal = ordinal;
        d3d->GetAdapterIdentifier(ordinal, D3DENUM_WHQL_LEVEL, &adapter.identifier);
        d3d->GetAdapterDisplayMode(ordinal, &adapter.desktopMode);
        if (EnumerateDevices(ordinal, &adapter)) {
            ++adapterCount;
        }
    }
    // The table holds copies of the caps and modes, so the object is no longer needed;
    // YDXDevice::Create opens its own.
    d3d->Release();
    d3d = nullptr;
    for (UINT a = 0; a < adapterCount; ++a) {
        for (UINT d = 0; d < adapters[a].deviceCount; ++d) {
            if (adapters[a].devices[d].usable) {
                currentAdapter = a;
                adapters[a].currentDevice = d;
                return 1;
            }
        }
    }
    return 0;
}
