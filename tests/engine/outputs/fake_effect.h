// An effect that fills its screen's target with one colour, counting what is asked of it.
#pragma once

#include "engine/effects/visual_effect.h"
#include "platform/d3d/d3d9.h"

namespace outputtest {

// The counters show which instance was asked for what, and createSucceeds lets a test make one
// instance refuse its resources.
class FillEffect : public CVisualEffect {
public:
    explicit FillEffect(D3DCOLOR colour = 0xFFFF0000) : fill(colour) {}

    ControlEnableRecord* GetCaps(ControlEnableRecord* rec, const PresetData*) override {
        // Finding this mark in EffectControls tells a test that the record was filled by an
        // effect.
        rec->entries[0] = capsMark;
        ++capsCalls;
        return rec;
    }
    bool CreateResources(IDirect3DDevice9* d) override {
        ++creates;
        // Kept without a reference of its own, and also when the result is false.
        device = d;
        return createSucceeds;
    }
    void ReleaseResources() override { ++releases; }
    void BuildShapes() override {}
    bool Render() override {
        ++renders;
        // Before CreateResources there is no target to clear; the call is counted and still
        // succeeds.
        if (device) {
            device->Clear(0, nullptr, D3DCLEAR_TARGET, fill, 1.0f, 0);
        }
        return true;
    }
    ShapeRecord* GetNewShapes() override { return nullptr; }
    YDXVB* GetBackgroundVB() override { return nullptr; }
    YDXIB* GetBackgroundIB() override { return nullptr; }
    void ResetTargets() override { ++resets; }

    D3DCOLOR fill;
    IDirect3DDevice9* device = nullptr;
    bool createSucceeds = true;
    int capsMark = 7;
    int creates = 0, releases = 0, renders = 0, resets = 0, capsCalls = 0;
};

} // namespace outputtest
