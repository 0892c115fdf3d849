/*
 * Takes the display outputs through start-up, preview, full screen, the second display alone and
 * both screens at once, on simulated displays without a real window. A switching case calls
 * Start(), asks for another mode, then compares the engine's globals (devices, view sizes,
 * effects, output count) and the host's logs with what that mode must leave. Failures are planted
 * in the host or the simulation before the call, so that return codes and fall-backs can be
 * checked. ExpectSettled() holds only when no pause is open around it.
 */
#include <gtest/gtest.h>

#include "platform/d3d/direct3d.h"
#include "tests/engine/outputs/output_fakes.h"

using namespace outputtest;

namespace {

class DisplayOutputs : public OutputsFixture {};

// A target side is the view's side raised to a power of two, no less than 512 and no more than the
// card's largest texture. So 1124 x 768 becomes 2048 x 1024, 300 x 200 becomes 512 x 512 although
// 256 would hold the 200, and 1280 x 1024 on a card limited to 1024 is cut to 1024 x 1024.
TEST_F(DisplayOutputs, TargetSizesAndVideoMemory) {
    struct Case {
        int maxTexture;
        float viewWidth, viewHeight;
        float width, height;
        long long needed;
    };
    // The need is 16333568 fixed bytes plus 38 for each target pixel: 1024 x 1024 gives 39845888 +
    // 16333568 = 56179456, and 2048 x 1024 gives 79691776 + 16333568 = 96025344.
    const Case cases[] = {
        {2048, 1024, 600, 1024, 1024, 56179456},
        {2048, 1124, 768, 2048, 1024, 96025344},
        {1024, 1280, 1024, 1024, 1024, 56179456},
        {2048, 300, 200, 512, 512, 16333568 + 38LL * 512 * 512},
    };
    for (const Case& c : cases) {
        plat::d3d::SimulateMaxTextureSize(c.maxTexture);
        AdapterTable.Clear();
        ASSERT_EQ(AdapterTable.Enumerate(1), 1);
        float w = 0, h = 0;
        TargetSize(c.viewWidth, c.viewHeight, &w, &h);
        EXPECT_FLOAT_EQ(w, c.width) << c.viewWidth;
        EXPECT_FLOAT_EQ(h, c.height) << c.viewWidth;
        EXPECT_EQ(NeededVideoMemory(static_cast<long long>(w), static_cast<long long>(h)), c.needed);
    }
    // Mode 7: the second screen's share counts 0x200000 where the first counts 0x211000.
    EXPECT_EQ(NeededVideoMemory(1024, 1024) + NeededVideoMemory(512, 512, true),
              32527872 + 38LL * (1024 * 1024 + 512 * 512));
}

TEST_F(DisplayOutputs, InitGraphicsMakesThePreviewScreen) {
    ASSERT_EQ(outputs->InitGraphics(), 1);
    EXPECT_EQ(AdapterCount, 2);
    EXPECT_NE(ScreenDevices[0].GetDevice(), nullptr);
    EXPECT_EQ(ScreenDevices[0].windowed, 1);
    EXPECT_FLOAT_EQ(ScreenViewWidth[0], 400.0f);
    EXPECT_FLOAT_EQ(ScreenTargetWidth[0], 512.0f);
    EXPECT_EQ(TargetFormat, D3DFMT_A8R8G8B8);
    EXPECT_NE(CurrentTargets[0].GetInterface(), nullptr);
    EXPECT_NE(HandleTexture.GetInterface(), nullptr);
    // 64 is the width of the picture that MakeDataFolder packs as FreButton.bmp, so the texture
    // came from the package.
    EXPECT_EQ(HandleTexture.width, 64u);
    EXPECT_NE(OsdFont[0], nullptr);
    EXPECT_EQ(VideoMemoryTotal.load(), 256u * 1024 * 1024);
    EXPECT_EQ(VideoMemoryNeeded.load(), 16333568 + 38 * 512 * 512);
}

TEST_F(DisplayOutputs, InitGraphicsCodesOfInjectedFailures) {
    plat::d3d::SimulatedDisplay small;
    small.desktop = Mode(800, 600);
    small.modes = {Mode(800, 600)};
    plat::d3d::SimulateDisplays({small});
    EXPECT_EQ(outputs->InitGraphics(), -3);

    plat::d3d::SimulatedDisplay plain;
    plain.desktop = Mode(1024, 768);
    plat::d3d::SimulateDisplays({plain});
    // One bad answer, spent by the next DataFolder() call. The last InitGraphics therefore gets a
    // real folder again and fails with the same code for another reason: the package there has no
    // handle picture.
    host.badDataFolders = 1;
    EXPECT_EQ(outputs->InitGraphics(), -7);
    host.dataFolder = MakeDataFolder("nohandle", false);
    EXPECT_EQ(outputs->InitGraphics(), -7);
}

TEST_F(DisplayOutputs, InitGraphicsOnADesktopListingOnlyItsOwnMode) {
    // What a 24-bit X server without mode switching reports: the desktop and nothing else.
    const D3DDISPLAYMODE desktop = Mode(1280, 1024);
    plat::d3d::SimulateDisplays({plat::d3d::ReportedDisplay(desktop, {desktop})});
    EXPECT_EQ(outputs->InitGraphics(), 1);
    EXPECT_NE(ScreenDevices[0].GetDevice(), nullptr);
}

TEST_F(DisplayOutputs, FullScreenAndBack) {
    Start();
    FillEffect* before = static_cast<FillEffect*>(CurrentEffect[0]);
    ASSERT_EQ(outputs->EnterFullScreen(1, 1), 1);
    ExpectSettled();
    EXPECT_EQ(OutputMode.load(), kOutputFullScreen);
    EXPECT_EQ(ScreenDevices[0].windowed, 0);
    EXPECT_FLOAT_EQ(ScreenViewWidth[0], 800.0f);
    EXPECT_FLOAT_EQ(ScreenTargetWidth[0], 1024.0f);
    // The display keeps its 1280 x 1024: the window covers it and the 800 x 600 picture is stretched.
    int windowWidth = 0, windowHeight = 0;
    ASSERT_TRUE(plat::d3d::GetWindowClientSize(host.FullScreenWindow(), &windowWidth, &windowHeight));
    EXPECT_EQ(windowWidth, 1280);
    EXPECT_EQ(windowHeight, 1024);
    EXPECT_NE(CurrentEffect[0], nullptr);
    EXPECT_NE(CurrentEffect[0], before);
    EXPECT_EQ(PreviousEffect[0], nullptr);
    EXPECT_EQ(CrossFadeActive.load(), 0);
    // The log gets one entry per switch, false on the way out and true on the way back, so a
    // doubled call would show.
    EXPECT_EQ(host.cursor, std::vector<bool>{false});
    EXPECT_EQ(host.foreground, host.FullScreenWindow());
    EXPECT_EQ(host.common, (std::vector<std::string>{"51b-w-b.bmp@0", "51w-b.bmp@0"}));
    EXPECT_EQ(host.textureReleases, 1);

    ASSERT_EQ(outputs->EnterPreviewMode(1), 1);
    ExpectSettled();
    EXPECT_EQ(OutputMode.load(), kOutputPreview);
    EXPECT_EQ(ScreenDevices[0].windowed, 1);
    EXPECT_FLOAT_EQ(ScreenViewWidth[0], 400.0f);
    EXPECT_EQ(host.cursor, (std::vector<bool>{false, true}));
}

TEST_F(DisplayOutputs, FullScreenKeyIsIgnoredInTheSimpleScale) {
    Start();
    host.simpleScale = true;
    outputs->ToggleFullScreen();
    EXPECT_EQ(OutputMode.load(), kOutputPreview);
    host.simpleScale = false;
    outputs->ToggleFullScreen();
    EXPECT_EQ(OutputMode.load(), kOutputFullScreen);
    outputs->ToggleFullScreen();
    EXPECT_EQ(OutputMode.load(), kOutputPreview);
    ExpectSettled();
}

// Full screen at 800 x 600 needs a 1024 x 1024 target and so 56179456 bytes, against the 20971520
// simulated here. ToggleFullScreen must then show the message and keep the preview's very device,
// not just its mode.
TEST_F(DisplayOutputs, NotEnoughMemoryKeepsThePreview) {
    Start();
    IDirect3DDevice9* device = ScreenDevices[0].GetDevice();
    plat::d3d::SetVideoMemoryTotal(20 * 1024 * 1024);
    // The outputs keep their own total, so it has to be queried again after the simulated card
    // changes.
    ASSERT_TRUE(outputs->QueryVideoMemory());
    outputs->ToggleFullScreen();
    ExpectSettled();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0],
              "Current screen resolution takes up more the memory space than the memory space "
              "the your graphic card supports. ");
    EXPECT_EQ(OutputMode.load(), kOutputPreview);
    EXPECT_EQ(ScreenDevices[0].GetDevice(), device);
    EXPECT_FLOAT_EQ(ScreenViewWidth[0], 400.0f);
    // Unasked (a rebuild), the switch goes on with the larger need.
    EXPECT_EQ(outputs->EnterFullScreen(0, 0), 1);
}

// The second display lists the chosen 800 x 600, so no question is asked. Screen 0 itself moves to
// adapter 1, unlike in EnterBothMode, which keeps the preview on screen 0 and adds screen 1.
TEST_F(DisplayOutputs, SecondDisplayAloneAndBack) {
    Start();
    ASSERT_EQ(outputs->EnterVOutMode(1), 1);
    ExpectSettled();
    EXPECT_EQ(OutputMode.load(), kOutputVOut);
    EXPECT_EQ(host.buttons, std::vector<OutputButtons>{OutputButtons::VOutStarts});
    EXPECT_EQ(AdapterTable.GetAdapterIndex(), 1u);
    EXPECT_EQ(ScreenDevices[0].windowed, 0);
    EXPECT_EQ(host.cursorHiding, 1);
    EXPECT_TRUE(host.messages.empty());

    outputs->PreviewButton();
    ExpectSettled();
    EXPECT_EQ(OutputMode.load(), kOutputPreview);
    EXPECT_EQ(AdapterTable.GetAdapterIndex(), 0u);
    EXPECT_EQ(ScreenDevices[0].windowed, 1);
    EXPECT_NE(CurrentEffect[0], nullptr);
}

// The second display has no 1280 x 1024, so the fake host settles on its largest mode, 1024 x 768,
// and the outputs ask before using it. After IDNO the switch returns 0 with the preview's device
// untouched, and FallBackToPreview keeps that device while it sets the buttons and the selection
// back.
TEST_F(DisplayOutputs, AnsweringNoToTheResolutionLeavesThePreview) {
    Start();
    IDirect3DDevice9* device = ScreenDevices[0].GetDevice();
    host.chosenWidth = 1280;
    host.chosenHeight = 1024;
    host.answer = IDNO;
    EXPECT_EQ(outputs->EnterVOutMode(1), 0);
    ExpectSettled();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0],
              "Current screen resolution is out of the range supporting your pc video output "
              "device. It will be output at 1024 * 768 resolution. Do you want to continue? ");
    EXPECT_EQ(outputs->FallBackToPreview(), 1);
    EXPECT_EQ(OutputMode.load(), kOutputPreview);
    EXPECT_EQ(ScreenDevices[0].GetDevice(), device);
    EXPECT_EQ(AdapterTable.GetAdapterIndex(), 0u);
    EXPECT_EQ(host.buttons, (std::vector<OutputButtons>{OutputButtons::VOutStarts, OutputButtons::Preview}));
    EXPECT_EQ(host.selectionResets, 1);
    EXPECT_EQ(host.fullScreenEnables, 1);

    // The mode-7 question has no final blank.
    EXPECT_EQ(outputs->EnterBothMode(1), 0);
    EXPECT_EQ(host.messages.back().back(), '?');
    ExpectSettled();
}

// Screen 0 stays windowed while screen 1 goes full screen on a window made for it. PreviewButton
// must then take away the second screen's device and effect and bring the count back to 1.
TEST_F(DisplayOutputs, BothScreensAndBack) {
    Start();
    ASSERT_EQ(outputs->EnterBothMode(1), 1);
    ExpectSettled();
    EXPECT_EQ(OutputMode.load(), kOutputBoth);
    EXPECT_EQ(OutputCount, 2u);
    EXPECT_EQ(SecondScreenActive.load(), 1);
    EXPECT_EQ(ScreenDevices[0].windowed, 1);
    EXPECT_EQ(ScreenDevices[1].windowed, 0);
    EXPECT_NE(CurrentEffect[0], nullptr);
    EXPECT_NE(CurrentEffect[1], nullptr);
    EXPECT_NE(OsdFont[1], nullptr);
    EXPECT_FLOAT_EQ(ScreenViewWidth[1], 800.0f);
    EXPECT_EQ(host.secondWindows, 1);
    EXPECT_EQ(host.foreground, host.MainWindow());

    outputs->PreviewButton();
    ExpectSettled();
    EXPECT_EQ(OutputMode.load(), kOutputPreview);
    EXPECT_EQ(OutputCount, 1u);
    EXPECT_EQ(SecondScreenActive.load(), 0);
    EXPECT_EQ(ScreenDevices[1].GetDevice(), nullptr);
    EXPECT_EQ(CurrentEffect[1], nullptr);
}

TEST_F(DisplayOutputs, TheNtFamilyMakesTheSecondDisplaysDeviceFirst) {
    Start();
    for (int nt : {1, 0}) {
        host.ntFamily = nt;
        host.events.clear();
        ASSERT_EQ(outputs->EnterBothMode(1), 1);
        // After the view is read, the two devices in the family's order.
        ASSERT_GE(host.events.size(), 2u);
        // Just the tail is compared, because the fake logs "preview" whenever PreviewWindow() is
        // asked for, its own WindowRect() included. The entries before the last two may be such
        // reads of the view.
        const std::vector<std::string> last(host.events.end() - 2, host.events.end());
        const std::vector<std::string> ntOrder{"second window", "preview"};
        const std::vector<std::string> otherOrder{"preview", "second window"};
        EXPECT_EQ(last, nt == 1 ? ntOrder : otherOrder);
        outputs->PreviewButton();
        ExpectSettled();
    }
}

TEST_F(DisplayOutputs, AFailedSwitchFallsBackToARebuiltPreview) {
    Start();
    host.failSecondWindow = true;
    {
        // As the preference panel does: one pause over the switch and its fall-back, which end none.
        const CRenderPause caller("output choice");
        EXPECT_EQ(outputs->EnterBothMode(1), 0);
        // Has to be 0 after a failure too: the sequence refuses Next, Previous and Random while
        // its host reports a mode switch.
        EXPECT_EQ(outputs->ModeSwitching, 0);
        EXPECT_STREQ(RenderPauseHolder(), "output choice");
        EXPECT_EQ(outputs->FallBackToPreview(), 1);
        EXPECT_STREQ(RenderPauseHolder(), "output choice");
    }
    ExpectSettled();
    EXPECT_EQ(OutputMode.load(), kOutputPreview);
    EXPECT_EQ(OutputCount, 1u);
    EXPECT_NE(ScreenDevices[0].GetDevice(), nullptr);
    EXPECT_NE(CurrentEffect[0], nullptr);
    EXPECT_EQ(host.closes, 0);
}

// The fake records timers and never fires them, so the test plays the timer's part by calling
// ReapplyOutputMode itself. Only screen 1 loses its device, yet both are replaced, which the two
// saved pointers show.
TEST_F(DisplayOutputs, LostDeviceRebuildsBothScreensOnceAfter100Ms) {
    Start();
    ASSERT_EQ(outputs->EnterBothMode(1), 1);
    CScreenCompositor compositor;
    IDirect3DDevice9* lost = ScreenDevices[1].GetDevice();
    IDirect3DDevice9* other = ScreenDevices[0].GetDevice();
    plat::d3d::SimulateDeviceLost(lost);
    host.timers.clear();
    for (int frame = 0; frame < 3; ++frame) {
        compositor.RenderScreens();
    }
    EXPECT_EQ(DeviceLostFlag.load(), 1);
    // Armed once, on the first failure: frames that keep failing do not push it back.
    EXPECT_EQ(host.timers, (std::vector<std::pair<unsigned, unsigned>>{{0, 100}}));

    outputs->ReapplyOutputMode();
    ExpectSettled();
    EXPECT_EQ(DeviceLostFlag.load(), 0);
    EXPECT_EQ(OutputMode.load(), kOutputBoth);
    EXPECT_EQ(OutputCount, 2u);
    EXPECT_NE(ScreenDevices[1].GetDevice(), nullptr);
    EXPECT_NE(ScreenDevices[1].GetDevice(), lost);
    EXPECT_NE(ScreenDevices[0].GetDevice(), other);
    EXPECT_EQ(host.kills.back(), 0u);
    host.timers.clear();
    compositor.RenderScreens();
    EXPECT_EQ(DeviceLostFlag.load(), 0);
    EXPECT_TRUE(host.timers.empty());
}

// The one bad folder fails the re-entry. The next request gets the good folder, so the preview can
// be rebuilt and the program stays open.
TEST_F(DisplayOutputs, AFailedPreviewReentryRebuildsThePreview) {
    Start();
    host.badDataFolders = 1;
    outputs->ReapplyOutputMode();
    ExpectSettled();
    EXPECT_EQ(OutputMode.load(), kOutputPreview);
    EXPECT_NE(ScreenDevices[0].GetDevice(), nullptr);
    EXPECT_NE(CurrentEffect[0], nullptr);
    EXPECT_EQ(host.closes, 0);
}

TEST_F(DisplayOutputs, WhenNothingCanBeRebuiltTheProgramCloses) {
    Start();
    ASSERT_EQ(outputs->EnterFullScreen(1, 1), 1);
    // Three bad answers in a row outlast both the full-screen re-entry and the fall-back to the
    // preview, so no device is left to go on with.
    host.badDataFolders = 3;
    outputs->ReapplyOutputMode();
    ExpectSettled();
    EXPECT_EQ(host.closes, 1);
    // The engine, let go before the close arrives, finds nothing to draw with.
    EXPECT_EQ(ScreenDevices[0].GetDevice(), nullptr);
    EXPECT_EQ(CurrentEffect[0], nullptr);
}

TEST_F(DisplayOutputs, EffectsThatCannotBeMadeFailTheRebuildInsteadOfRecursing) {
    Start();
    // Each instance made from here on refuses its resources. The sequence answers such a refusal
    // by asking for ReapplyOutputMode, the very call under way, so the failure has to end in a
    // single close and not in another round.
    MakeEffect = [](int) -> std::unique_ptr<CVisualEffect> {
        auto effect = std::make_unique<FillEffect>();
        effect->createSucceeds = false;
        return effect;
    };
    outputs->ReapplyOutputMode();
    EXPECT_EQ(outputs->ModeSwitching, 0);
    EXPECT_EQ(host.closes, 1);
}

} // namespace
