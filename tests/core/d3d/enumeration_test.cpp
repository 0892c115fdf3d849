/*
 * Checks how simulated displays become the table of adapters, devices and modes, and how a
 * selection from that table behaves. Most tests describe one or more displays, call Enumerate,
 * then read the table or create a device from it. Displays must be simulated before Enumerate,
 * because the table is built from what is reported at that moment. Some tests use their own table;
 * those that create a device or rely on the default display use the shared AdapterTable, which the
 * fixture clears.
 */
#include "core/d3d/enumeration.h"
#include "platform/d3d/direct3d.h"
#include "tests/core/d3d/d3d_env.h"

namespace d3dcore {
namespace {

using EnumerationTest = GraphicsTest;

// Seven reported modes become four: 320 x 240 is too small, and the second refresh rates of 640 x
// 400 and 640 x 480 are merged with the first. The result is sorted, so 800 x 600 comes before
// 1024 x 768 although it was reported after it.
TEST_F(EnumerationTest, HardwareDeviceWithPureDeviceGetsBehaviour0x54AndD16OnEveryMode) {
    plat::d3d::SimulatedDisplay display;
    display.desktop = Mode(1024, 768);
    // Several refresh rates and one mode below 640 x 400.
    display.modes = {Mode(320, 240),     Mode(640, 400, 60),  Mode(640, 400, 75), Mode(640, 480, 60),
                     Mode(640, 480, 85), Mode(1024, 768, 60), Mode(800, 600, 60)};
    plat::d3d::SimulateDisplays({display});
    YDXEnumeration table;
    ASSERT_EQ(table.Enumerate(1), 1);
    ASSERT_EQ(table.GetAdapterCount(), 1u);
    const YDXDeviceInfo& device = table.GetDevices()[table.GetDeviceIndex()];
    EXPECT_EQ(device.type, D3DDEVTYPE_HAL);
    EXPECT_STREQ(device.typeName, "HAL");
    EXPECT_EQ(device.usable, 1);
    EXPECT_NE(device.caps.Caps2, 0u);
    ASSERT_EQ(device.modeCount, 4u);
    const UINT sizes[4][2] = {{640, 400}, {640, 480}, {800, 600}, {1024, 768}};
    for (UINT i = 0; i < 4; ++i) {
        EXPECT_EQ(device.modes[i].width, sizes[i][0]);
        EXPECT_EQ(device.modes[i].height, sizes[i][1]);
        EXPECT_EQ(device.modes[i].behaviour, 0x54u);
        EXPECT_EQ(device.modes[i].depthFormat, D3DFMT_D16);
    }
    // The mode selected at first is 640 x 480, not simply the first entry, which is 640 x 400.
    EXPECT_EQ(table.GetModes()[table.GetModeIndex()].width, 640u);
    EXPECT_EQ(table.GetModes()[table.GetModeIndex()].height, 480u);
}

TEST_F(EnumerationTest, DesktopListingOnlyItsOwnModeStillOffersTheWindowedSize) {
    // A virtual X server at 1280 x 1024 x 24 lists one mode, at refresh rate 0: the standard sizes up
    // to the desktop join it, none larger, and the desktop size stays listed once.
    const D3DDISPLAYMODE desktop = Mode(1280, 1024, 0);
    plat::d3d::SimulateDisplays({plat::d3d::ReportedDisplay(desktop, {desktop})});
    ASSERT_EQ(AdapterTable.Enumerate(1), 1);
    const YDXDeviceInfo& device = AdapterTable.GetDevices()[AdapterTable.GetDeviceIndex()];
    EXPECT_EQ(device.usable, 1);
    ASSERT_EQ(device.modeCount, 11u);
    EXPECT_EQ(device.modes[0].width, 640u);
    EXPECT_EQ(device.modes[10].width, 1280u);
    EXPECT_EQ(device.modes[10].height, 1024u);
    // The display itself never reported this size. Selecting it works only because the standard
    // sizes were added, and the windowed device below depends on that.
    const YDXDisplayMode windowed{640, 480, D3DFMT_X8R8G8B8, 0, D3DFMT_D16};
    EXPECT_EQ(AdapterTable.SelectMode(&windowed), 1);
    YDXDevice created;
    EXPECT_EQ(created.Create(&AdapterTable, FakeWindow(1), 1), 1);
}

// Each of the 12 displays reports 20 widths x 10 heights, 200 modes in all, so both table limits
// are exceeded and the surplus must be dropped without an error.
TEST_F(EnumerationTest, TablesAreBounded) {
    plat::d3d::SimulatedDisplay display;
    display.desktop = Mode(4000, 4000);
    for (UINT w = 0; w < 20; ++w) {
        for (UINT h = 0; h < 10; ++h) {
            display.modes.push_back(Mode(640 + 8 * w, 480 + 8 * h));
        }
    }
    plat::d3d::SimulateDisplays(std::vector<plat::d3d::SimulatedDisplay>(12, display));
    YDXEnumeration table;
    ASSERT_EQ(table.Enumerate(1), 1);
    EXPECT_EQ(table.GetAdapterCount(), kMaxAdapters);
    const YDXDeviceInfo& device = table.GetDevices()[0];
    ASSERT_EQ(device.modeCount, kMaxModesPerDevice);
    // Width ascending, then height: the first 150 of 200 end in the 15th width.
    EXPECT_EQ(device.modes[0].width, 640u);
    // Ten heights per width put entry 149 at the last height of the 15th width: 640 + 8 * 14 = 752
    // by 480 + 8 * 9 = 552.
    EXPECT_EQ(device.modes[149].width, 640u + 8 * 14);
    EXPECT_EQ(device.modes[149].height, 480u + 8 * 9);
}

// The first display has no mode that is large enough and gets no entry. The second then sits at
// table index 0 but keeps ordinal 1, so a device must be created with the stored ordinal; the
// index would open the wrong display.
TEST_F(EnumerationTest, SkippedAdapterKeepsTheDeviceOnItsOwnAdapter) {
    plat::d3d::SimulatedDisplay small;
    small.desktop = Mode(320, 240);
    small.modes = {Mode(320, 240)};
    plat::d3d::SimulatedDisplay normal;
    normal.desktop = Mode(1024, 768);
    normal.modes = {Mode(640, 480), Mode(1024, 768)};
    plat::d3d::SimulateDisplays({small, normal});
    ASSERT_EQ(AdapterTable.Enumerate(1), 1);
    ASSERT_EQ(AdapterTable.GetAdapterCount(), 1u);
    EXPECT_EQ(AdapterTable.GetAdapter(0)->ordinal, 1u);
    YDXDevice device;
    ASSERT_EQ(device.Create(&AdapterTable, nullptr, 1), 1);
    EXPECT_EQ(device.caps.AdapterOrdinal, 1u);
}

// An adapter can be listed with its modes and still be unusable. Selection passes over it to
// adapter 1, and an explicit SelectDevice(0, 0) is refused without moving the current choice.
TEST_F(EnumerationTest, RefusedDesktopFormatKeepsTheModesButIsNeverSelected) {
    // The first display runs its desktop in a format no device accepts; its 32-bit modes still work.
    plat::d3d::SimulatedDisplay refused;
    refused.desktop = {1024, 768, 60, D3DFMT_R5G6B5};
    refused.modes = {Mode(640, 480), Mode(1024, 768)};
    plat::d3d::SimulatedDisplay normal;
    normal.desktop = Mode(800, 600);
    normal.modes = {Mode(640, 480), Mode(800, 600)};
    plat::d3d::SimulateDisplays({refused, normal});
    YDXEnumeration table;
    ASSERT_EQ(table.Enumerate(1), 1);
    ASSERT_EQ(table.GetAdapterCount(), 2u);
    const YDXDeviceInfo& kept = table.GetAdapter(0)->devices[0];
    EXPECT_EQ(kept.modeCount, 2u);
    EXPECT_EQ(kept.usable, 0);
    EXPECT_EQ(kept.windowedCapable, 0);
    EXPECT_EQ(table.GetAdapterIndex(), 1u);
    EXPECT_EQ(table.SelectDevice(0, 0), 0);
    EXPECT_EQ(table.GetAdapterIndex(), 1u);

    plat::d3d::SimulateDisplays({refused});
    // Enumerate reports whether a usable device was found, not whether the table has entries: here
    // it returns 0 with one adapter listed.
    EXPECT_EQ(table.Enumerate(1), 0);
    EXPECT_EQ(table.GetAdapterCount(), 1u);
}

// The fixture's display gives one adapter with one usable device, so adapter 1 and device 3 are
// out of range.
TEST_F(EnumerationTest, SelectionChecksItsArguments) {
    ASSERT_EQ(AdapterTable.Enumerate(1), 1);
    EXPECT_EQ(AdapterTable.SelectDevice(1, 0), 0);
    EXPECT_EQ(AdapterTable.SelectDevice(0, 3), 0);
    EXPECT_EQ(AdapterTable.SelectDevice(0, 0), 1);
    EXPECT_EQ(AdapterTable.SelectMode(nullptr), 0);
    // The size and colour format exist, but the depth format differs from the enumerated D16, and
    // that alone makes the mode fail to match.
    YDXDisplayMode wanted{800, 600, D3DFMT_X8R8G8B8, 0, D3DFMT_D24S8};
    EXPECT_EQ(AdapterTable.SelectMode(&wanted), 0);
    wanted.depthFormat = D3DFMT_D16;
    EXPECT_EQ(AdapterTable.SelectMode(&wanted), 1);
    EXPECT_EQ(AdapterTable.GetModes()[AdapterTable.GetModeIndex()].width, 800u);
    // No mode is 1600 wide. The failed call must leave the earlier 800 x 600 selected.
    wanted.width = 1600;
    EXPECT_EQ(AdapterTable.SelectMode(&wanted), 0);
    EXPECT_EQ(AdapterTable.GetModes()[AdapterTable.GetModeIndex()].width, 800u);
}

TEST_F(EnumerationTest, RefusingCallbackLeavesNothingUsable) {
    YDXEnumeration table;
    // Set before Enumerate, which consults it for the devices it finds. With each one refused, the
    // adapter is not listed either, unlike one whose desktop format is refused.
    table.SetConfirmDeviceCallback([](const D3DCAPS9*, DWORD, D3DFORMAT) { return false; });
    EXPECT_EQ(table.Enumerate(1), 0);
    EXPECT_EQ(table.GetAdapterCount(), 0u);
}

// Both 32-bit formats are accepted as render targets and the 16-bit A4R4G4B4 is not. A null
// interface gives false rather than a crash.
TEST_F(EnumerationTest, RenderTargetFormats) {
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    EXPECT_TRUE(CheckRenderTargetFormat(d3d, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8));
    EXPECT_TRUE(CheckRenderTargetFormat(d3d, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8));
    EXPECT_FALSE(CheckRenderTargetFormat(d3d, D3DFMT_A4R4G4B4, D3DFMT_X8R8G8B8));
    EXPECT_FALSE(CheckRenderTargetFormat(nullptr, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8));
    d3d->Release();
}

} // namespace
} // namespace d3dcore
