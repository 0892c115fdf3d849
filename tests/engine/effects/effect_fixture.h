// A device drawing into a small window-sized back buffer, a host whose clock, frame rate and
// textures the test sets, and a plain shape effect that puts each note where its record says.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/d3d/dx_resources.h"
#include "engine/analysis/note_analyzer.h"
#include "engine/effects/effect_host.h"
#include "engine/effects/shape_effect.h"
#include "platform/d3d/d3d9.h"
#include "platform/d3d/simulation.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"
#include "tests/platform/d3d/fixture.h"
#include "tests/support/engine_state.h"

namespace effecttest {

class FakeEffectHost : public CEffectHost {
public:
    double Now() override { return now; }
    float MeasuredFrameRate() override { return frameRate; }
    YDXTexture* GetTexture(const std::string& name, int screen) override {
        (void)screen;
        auto it = textures.find(name);
        return it == textures.end() ? nullptr : it->second;
    }

    double now = 0.0;
    float frameRate = 60.0f;
    std::map<std::string, YDXTexture*> textures;
};

// Places a shape at the note's (pan, frequency) with a size of bin / 1000, so a test writes the
// shape it wants straight into the note record.
class PlainShapeEffect : public CShapeEffect {
public:
    ControlEnableRecord* GetCaps(ControlEnableRecord* rec, const PresetData*) override { return rec; }
    static inline std::uint8_t counter = 0;

protected:
    void PlaceShape(ShapeRecord& shape, const NoteRecord& note) override {
        shape.level = note.level;
        shape.x = note.pan;
        shape.y = note.frequency;
        shape.size = static_cast<float>(note.bin) / 1000.0f;
    }
    std::uint8_t& GroupCounter() override { return counter; }
};

class EffectDeviceTest : public ::testing::Test {
protected:
    static constexpr int kSize = 128;

    void SetUp() override {
        SetEffectHost(&host);
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        window = d3dtest::FakeWindow(0x6100);
        ASSERT_EQ(d3dtest::CreateWindowedDevice(d3d, window, kSize, &device), D3D_OK);
        preset.fFoTime = 100.0f;
        preset.nFoStartValue = 100;
        preset.nFoEndValue = 100;
        options.fFadeInTime = 0.0f;
    }

    void TearDown() override {
        ReleaseTextures();
        if (device) {
            device->Release();
        }
        if (d3d) {
            d3d->Release();
        }
        plat::d3d::SetWindowClientSize(window, 0, 0);
    }

    void Attach(CVisualEffect& effect) {
        effect.SetPreset(&preset);
        effect.SetOptions(&options);
        effect.SetScreenMetrics(kSize, kSize, kSize, kSize);
        effect.SetSampleFormat(2, 44100);
        effect.SetAnalyzer(&notes);
    }

    // A texture of the library under `name` from A8R8G8B8 words, top row first.
    YDXTexture* AddTexture(const std::string& name, UINT w, UINT h, const std::vector<std::uint32_t>& argb) {
        auto* texture = new YDXTexture;
        EXPECT_TRUE(texture->Create(device, w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
        D3DLOCKED_RECT locked;
        EXPECT_EQ(texture->resource->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < h; ++y) {
            std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * static_cast<UINT>(locked.Pitch),
                        &argb[y * w], w * 4);
        }
        texture->resource->UnlockRect(0);
        host.textures[name] = texture;
        return texture;
    }

    void ReleaseTextures() {
        for (auto& [name, texture] : host.textures) {
            delete texture;
        }
        host.textures.clear();
    }

    std::vector<std::uint32_t> ReadTarget() { return d3dtest::ReadRenderTarget(device); }

    static std::uint32_t Rgb(std::uint32_t pixel) { return pixel & 0x00FFFFFFu; }

    // One note record per shape: x, y in normalised space, size, colour.
    void SetNotes(const std::vector<NoteRecord>& records) {
        ASSERT_LE(records.size(), notes.NoteRecords.size());
        notes.NoteCount = static_cast<int>(records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            notes.NoteRecords[i] = records[i];
        }
    }

    // The effect host and the engine's settings the effects read: as found.
    testsupport::EngineState engineState;
    FakeEffectHost host;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    HWND window = nullptr;
    PresetData preset;
    PresetOptions options;
    CNoteAnalyzer notes;
};

} // namespace effecttest
