// What the panels' own services answer about the graphics, asked of the running display outputs.
#include "panels/visual/visual_services.h"
#include "tests/engine/outputs/output_fakes.h"

namespace {

using ServicesOnGraphics = outputtest::OutputsFixture;

// The display control panel turns a preset's opacity mode on where the targets have no alpha; asked
// of the adapter table (which lets its Direct3D object go after listing the adapters) the answer was
// always no, and built-in preset 8 drew its shapes additively onto white: a black view once inverted.
TEST_F(ServicesOnGraphics, AlphaTargetsAreAnsweredByTheRunningDevice) {
    CVisualServices services;
    ASSERT_EQ(outputs->InitGraphics(), 1);
    EXPECT_TRUE(services.AlphaTargetsSupported());
}

} // namespace
