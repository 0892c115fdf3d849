// The adapter and mode table: every display adapter with its usable device types and, per device
// type, the full-screen modes with the behaviour flags and depth format to create them with; and the
// current choice from which a device is made.
#pragma once

#include "platform/d3d/d3d9.h"

struct YDXDisplayMode {
    UINT width = 0;
    UINT height = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    DWORD behaviour = 0;
    D3DFORMAT depthFormat = D3DFMT_UNKNOWN;
};

constexpr UINT kMaxAdapters = 10;
constexpr UINT kMaxDevicesPerAdapter = 5;
constexpr UINT kMaxModesPerDevice = 150;

struct YDXDeviceInfo {
    D3DDEVTYPE type = D3DDEVTYPE_HAL;
    D3DCAPS9 caps;
    const char* typeName = nullptr;
    int windowedCapable = 0;
    UINT modeCount = 0;
    YDXDisplayMode modes[kMaxModesPerDevice];
    UINT currentMode = 0;
    int usable = 0;
    int windowedMultiSample = 0;
    int fullScreenMultiSample = 0;
};

struct YDXAdapterInfo {
    D3DADAPTER_IDENTIFIER9 identifier;
    D3DDISPLAYMODE desktopMode;
    UINT deviceCount = 0;
    YDXDeviceInfo devices[kMaxDevicesPerAdapter];
    UINT currentDevice = 0;
    // The Direct3D adapter number: table indices and adapter numbers part once an adapter is
    // skipped, and devices must be made on the adapter the record describes.
    UINT ordinal = 0;
};

using ConfirmDeviceCallback = bool (*)(const D3DCAPS9* caps, DWORD behaviour, D3DFORMAT adapterFormat);

// Accepts every device.
bool ReturnTrue(const D3DCAPS9* caps, DWORD behaviour, D3DFORMAT adapterFormat);

class YDXEnumeration {
public:
    YDXEnumeration();
    virtual ~YDXEnumeration();
    YDXEnumeration(const YDXEnumeration&) = delete;
    YDXEnumeration& operator=(const YDXEnumeration&) = delete;

    void Clear();
    // 1 when a usable device was found and made current, else 0 (also without Direct3D).
    int Enumerate(int depthWanted);

    UINT GetAdapterCount() const { return adapterCount; }
    UINT GetAdapterIndex() const { return currentAdapter; }
    UINT GetDeviceIndex() const;
    YDXDeviceInfo* GetDevices();
    UINT GetModeIndex() const;
    YDXDisplayMode* GetModes();
    YDXAdapterInfo* GetAdapter(UINT index) { return index < adapterCount ? &adapters[index] : nullptr; }

    int SelectDevice(UINT adapter, UINT device);
    int SelectMode(const YDXDisplayMode* mode);
    void SetConfirmDeviceCallback(ConfirmDeviceCallback callback) { confirm = callback; }
    int DepthWanted() const { return depthWanted; }

    // The first depth format allowed by the minimum bits that the adapter accepts with `format`;
    // D3DFMT_UNKNOWN when none.
    D3DFORMAT FindDepthStencilFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT format) const;

    IDirect3D9* d3d = nullptr;
    YDXAdapterInfo adapters[kMaxAdapters];
    UINT adapterCount = 0;
    UINT currentAdapter = 0;
    int depthWanted = 0;
    UINT minDepthBits = 16;
    UINT minStencilBits = 0;
    ConfirmDeviceCallback confirm = ReturnTrue;

private:
    bool EnumerateDevices(UINT ordinal, YDXAdapterInfo* adapter);
};

// The one table of the program, filled at graphics start-up.
extern YDXEnumeration AdapterTable;

// Whether adapter 0's hardware device takes `format` as a render-target surface over `adapterFormat`.
bool CheckRenderTargetFormat(IDirect3D9* d3d, D3DFORMAT format, D3DFORMAT adapterFormat);
