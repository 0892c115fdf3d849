// Shared set-up for the graphics wrapper tests: simulated displays, a pretend window, and the
// driver allocations that live for the whole process.
#pragma once

#include "core/d3d/dx_device.h"
#include "platform/d3d/simulation.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace d3dcore {

inline HWND FakeWindow(std::uintptr_t id) {
    return reinterpret_cast<HWND>(id);
}

inline D3DDISPLAYMODE Mode(UINT w, UINT h, UINT rate = 60) {
    return {w, h, rate, D3DFMT_X8R8G8B8};
}

// One display of 1024 x 768 with a small mode list, unless a test sets its own.
class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::d3d::SimulatedDisplay display;
        display.desktop = Mode(1024, 768);
        display.modes = {Mode(640, 400), Mode(640, 480), Mode(800, 600), Mode(1024, 768)};
        plat::d3d::SimulateDisplays({display});
    }
    void TearDown() override {
        AdapterTable.Clear();
        plat::d3d::SimulateDisplays({});
        plat::d3d::SimulateMaxTextureSize(0);
    }
};

} // namespace d3dcore
