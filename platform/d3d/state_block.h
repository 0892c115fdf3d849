// A recorded or captured set of device states; Apply sets them again, Capture refreshes them from
// the device. Textures and buffers in the block are held by it.
#pragma once

#include "platform/d3d/device.h"

namespace plat::d3d {

class StateBlock final : public IDirect3DStateBlock9, public Counted {
public:
    explicit StateBlock(Device* device);
    ULONG AddRef() override { return AddPublic(); }
    ULONG Release() override { return ReleasePublic(); }
    HRESULT Capture() override;
    HRESULT Apply() override;

    StateMask mask;
    DeviceState values;

private:
    ~StateBlock() override;
    Device* device_;
};

// Puts `value` into `slot`, holding the new object and letting go of the old one.
template <class T>
void Rebind(T*& slot, T* value) {
    if (value) {
        value->Hold();
    }
    if (slot) {
        slot->Unhold();
    }
    slot = value;
}

// Copies the masked part of `from` into `to`, keeping the holds right.
void CopyState(const StateMask& mask, const DeviceState& from, DeviceState* to);
// Lets go of every object `state` holds.
void DropHolds(DeviceState* state);

} // namespace plat::d3d
