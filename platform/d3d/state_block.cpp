/*
 * Moves chosen parts of the device state between a device and a state block. A mask picks the
 * entries: Capture copies those from the device into the block, Apply hands them to the device
 * with the same mask, and CopyState leaves unmasked entries alone. Textures and buffers go through
 * Rebind, so a copied pointer carries a hold that DropHolds has to give back.
 */
#include "platform/d3d/state_block.h"

namespace plat::d3d {

void StateMask::SetAll() {
    renderStates.set();
    for (DWORD s = 0; s < kStages; ++s) {
        stageStates[s].set();
        samplerStates[s].set();
    }
    textures.set();
    world = view = projection = viewport = fvf = stream = indices = true;
}

namespace {

template <size_t N>
void CopyMasked(const std::bitset<N>& mask, const DWORD (&from)[N], DWORD (&to)[N]) {
    for (size_t i = 0; i < N; ++i) {
        if (mask[i]) {
            to[i] = from[i];
        }
    }
}

} // namespace

void CopyState(const StateMask& mask, const DeviceState& from, DeviceState* to) {
    CopyMasked(mask.renderStates, from.renderStates, to->renderStates);
    for (DWORD s = 0; s < kStages; ++s) {
        CopyMasked(mask.stageStates[s], from.stageStates[s], to->stageStates[s]);
        CopyMasked(mask.samplerStates[s], from.samplerStates[s], to->samplerStates[s]);
        if (mask.textures[s]) {
            // Rebind holds the new texture before it lets go of the old one, so copying a texture
            // over itself cannot bring its count to zero in between.
            Rebind(to->textures[s], from.textures[s]);
        }
    }
    if (mask.world) {
        to->world = from.world;
    }
    if (mask.view) {
        to->view = from.view;
    }
    if (mask.projection) {
        to->projection = from.projection;
    }
    if (mask.viewport) {
        to->viewport = from.viewport;
    }
    if (mask.fvf) {
        to->fvf = from.fvf;
    }
    if (mask.stream) {
        Rebind(to->stream, from.stream);
        to->streamOffset = from.streamOffset;
        to->streamStride = from.streamStride;
    }
    if (mask.indices) {
        Rebind(to->indices, from.indices);
    }
}

void DropHolds(DeviceState* state) {
    for (DWORD s = 0; s < kStages; ++s) {
        Rebind(state->textures[s], static_cast<Texture*>(nullptr));
    }
    Rebind(state->stream, static_cast<VertexBuffer*>(nullptr));
    Rebind(state->indices, static_cast<IndexBuffer*>(nullptr));
}

StateBlock::StateBlock(Device* device) : device_(device) {
    device_->Hold();
}

StateBlock::~StateBlock() {
    {
        // The lock ends with this inner block, before Unhold, because that may be the last hold on
        // the device the lock came from.
        DeviceLock lock(device_->Lock());
        DropHolds(&values);
    }
    device_->Unhold();
}

HRESULT StateBlock::Capture() {
    DeviceLock lock(device_->Lock());
    CopyState(mask, device_->State(), &values);
    return D3D_OK;
}

HRESULT StateBlock::Apply() {
    DeviceLock lock(device_->Lock());
    device_->ApplyState(mask, values);
    return D3D_OK;
}

} // namespace plat::d3d
