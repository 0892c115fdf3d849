// The capture of the player bar in the whole player started headless: the view's picture is frozen
// while the save dialog is open and saved as a 32-bit BMP file of the view's size, in the colours
// the screen shows; a cancel writes nothing; the engine is handed back as it was held.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/compositor/screen_compositor.h"
#include "engine/effects/effect_globals.h"
#include "engine/engine_globals.h"
#include "engine/osd/osd_codes.h"
#include "engine/outputs/output_globals.h"
#include "engine/render_pause.h"
#include "engine/sequence/sequence_host.h"
#include "panels/player/capture.h"
#include "panels/player/player_bar.h"
#include "panels/player/player_panels.h"
#include "platform/base/paths.h"
#include "platform/media/play_sound.h"
#include "platform/win/resource.h"
#include "platform/win/test_hooks.h"
#include "platform/win/windows.h"
#include "presets/record/preset_record.h"
#include "resources/player/player_resources.h"
#include "shell/main_window.h"
#include "shell/quick_capture.h"
#include "shell/render_windows.h"
#include "shell/shell_globals.h"
#include "tests/engine/outputs/fake_effect.h"
#include "tests/panels/player/target_clears.h"
#include "tests/shell/app_folder.h"
#include "tests/support/kept.h"
#include "tests/support/message_loop.h"
#include "tests/support/modal_steps.h"
#include "tests/support/program_state.h"
#include "tests/support/scoped_environment.h"
#include "widgets/intro_wnd.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Press;
using testsupport::Type;
using testsupport::WithSteps;

constexpr std::uint32_t kTop = 0x204080, kBottom = 0x80C040;

// A BMP file's size and the colour (0xRRGGBB) of its pixel (x, y) counted from the top.
struct Bmp {
    explicit Bmp(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::int32_t At(std::size_t offset) const {
        return static_cast<std::int32_t>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                                         static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
    }
    int Width() const { return At(18); }
    int Height() const { return At(22); }
    int Bits() const { return bytes[28]; }
    std::uint32_t Pixel(int x, int y) const {
        const int row = Height() > 0 ? Height() - 1 - y : y;
        const std::size_t at =
            static_cast<std::size_t>(At(10)) + (static_cast<std::size_t>(row) * Width() + x) * 4;
        return static_cast<std::uint32_t>(bytes[at + 2] << 16 | bytes[at + 1] << 8 | bytes[at]);
    }
    std::vector<unsigned char> bytes;
};

// Counts the output mode's re-entries and who held the engine then.
class RecordingHost : public CSequenceHost {
public:
    void ReapplyOutputMode() override {
        ++reapplies;
        holder = RenderPauseHolder();
    }
    int reapplies = 0;
    const char* holder = nullptr;
};

class PlayerCapture : public ::testing::Test {
protected:
    void SetUp() override {
        plat::win::InstallResources(&res::PlayerResources());
        home_ = fs::path(folder_.Path()) / "home";
        fs::create_directories(home_ / ".config");
        fs::create_directories(home_ / "Papers");
        std::ofstream(home_ / ".config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
        env_.Set("HOME", home_.string());
        env_.Unset("XDG_CONFIG_HOME");
        plat::OverrideProgramFolder(folder_.Path());
        main_ = std::make_unique<CKLV>();
        main_->SetPanelHost(&panels_);
        main_->Switches.updater = false;
        ASSERT_TRUE(main_->Create());
        // The view stands where the start page was.
        panels_.Bar().TogglePlayListPart();
        panels_.Bar().TogglePlayListPart();
        ASSERT_EQ(RenderViewShown, 1);
        ASSERT_NE(ScreenDevices[0].GetDevice(), nullptr);
    }
    void TearDown() override {
        if (main_ && main_->Window()) {
            testsupport::CloseMainWindow(main_->Window());
        }
        main_.reset();
        // The capture's click plays on a sound device of its own; left open, it would hold the output
        // that the next test's stream opens.
        sndPlaySoundA(nullptr, 0);
    }
    UIMainFrame& Bar() { return panels_.Bar(); }
    fs::path Captures() const { return home_ / "Papers" / "Veltanix"; }
    HWND View() const { return RenderSurfaceWindow->Window(); }
    // Screen 0's target in place of the engine's: its top half kTop, its bottom half kBottom.
    void UseKnownTarget() {
        ASSERT_EQ(known_.Create(ScreenDevices[0].GetDevice(), 512, 512, 1, D3DUSAGE_RENDERTARGET,
                                D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT),
                  1);
        ASSERT_NO_FATAL_FAILURE(
            ClearTargetRects(known_, 512, 512, {{{0, 0, 512, 256}, kTop}, {{0, 256, 512, 512}, kBottom}}));
        std::swap(CurrentTargets[0].resource, known_.resource);
    }
    void RestoreTarget() { std::swap(CurrentTargets[0].resource, known_.resource); }

    testsupport::ProgramState programState_;
    AppFolder folder_;
    fs::path home_;
    testsupport::ScopedEnvironment env_;
    CPlayerPanels panels_;
    std::unique_ptr<CKLV> main_;
    YDXTexture known_;
};

// A figure whose place the picture shows: a disc round on the view (so stretched on the target like
// every shape an effect draws) at its centre, and a mark of its own colour in the middle of each edge.
constexpr std::uint32_t kDisc = 0xF0F0F0, kLeftMark = 0xFF0000, kRightMark = 0x00FF00, kTopMark = 0x0000FF,
                        kBottomMark = 0xFFFF00;
constexpr int kDiscRadius = 60; // view pixels
constexpr int kMark = 16;       // target pixels

// Where a colour lies in a picture: its pixels' bounding box, empty when it has none.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    bool Empty() const { return right < left; }
};

Box Find(const Bmp& picture, std::uint32_t colour) {
    Box box;
    const int height = std::abs(picture.Height());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const std::uint32_t p = picture.Pixel(x, y);
            int distance = 0;
            for (int shift : {0, 8, 16}) {
                distance += std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                     static_cast<int>((colour >> shift) & 0xFF));
            }
            if (distance <= 24) {
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                       std::max(box.bottom, y)};
            }
        }
    }
    return box;
}

TEST(CaptureName, TheLocalTimeInTwoDigitFields) {
    std::tm local{};
    local.tm_year = 107;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 14;
    local.tm_min = 3;
    local.tm_sec = 9;
    EXPECT_EQ(CaptureFileName(local), "070305140309.bmp");
}

TEST_F(PlayerCapture, NothingHappensBeforeTheFirstSongOrInTheMiniScale) {
    struct Case {
        const char* what;
        void (*arrange)(UIMainFrame&);
    } cases[] = {
        {"the start page stands", [](UIMainFrame&) { RenderViewShown = 0; }},
        {"the mini scale",
         [](UIMainFrame& bar) {
             RenderViewShown = 1;
             bar.ToggleMiniScale();
         }},
    };
    for (const Case& c : cases) {
        c.arrange(Bar());
        WithSteps({}, [this] { panels_.Act(PanelAction::CaptureScreen); });
        EXPECT_FALSE(fs::exists(Captures())) << c.what << ": no save dialog";
        EXPECT_EQ(RenderPauseBusy.load(), 0) << c.what;
    }
}

TEST_F(PlayerCapture, TheSavedPictureIsTheFrozenViewInTheColoursShown) {
    for (int invert : {0, 1}) {
        SCOPED_TRACE(invert);
        // An operation that holds the engine already keeps its pause through the capture.
        const CRenderPause hold("known target");
        UseKnownTarget();
        CurrentPreset.bInvertColor = invert;
        const std::string name = invert ? "inverted" : "plain";
        WithSteps({[&] {
                      ASSERT_TRUE(main_->CacheWindow) << "the frozen picture stands in the view";
                      EXPECT_TRUE(IsWindowVisible(main_->CacheWindow->m_hWnd));
                      EXPECT_FALSE(IsWindowVisible(View()));
                      Type(name.c_str());
                      Press(VK_RETURN);
                  }},
                  [this] { panels_.Act(PanelAction::CaptureScreen); });
        RestoreTarget();
        EXPECT_FALSE(main_->CacheWindow);
        EXPECT_TRUE(IsWindowVisible(View()));
        EXPECT_EQ(GetOsdCode(), kOsdCapture);
        EXPECT_EQ(RenderPauseBusy.load(), 1) << "the holder ends its own pause";

        const Bmp file(Captures() / (name + ".bmp"));
        ASSERT_FALSE(file.bytes.empty());
        EXPECT_EQ(file.Width(), static_cast<int>(ScreenViewWidth[0]));
        EXPECT_EQ(std::abs(file.Height()), static_cast<int>(ScreenViewHeight[0]));
        EXPECT_EQ(file.Bits(), 32);
        const std::uint32_t mask = invert ? 0xFFFFFF : 0;
        EXPECT_EQ(file.Pixel(5, 5), kTop ^ mask);
        EXPECT_EQ(file.Pixel(file.Width() - 5, std::abs(file.Height()) - 5), kBottom ^ mask);
    }
}

// The compositor stretches the whole target over the view, whatever the two shapes: both captures
// take the target the same way, so the disc stays round and every edge's mark is in the picture.
TEST_F(PlayerCapture, BothCapturesTakeTheWholeTargetAsTheViewShowsIt) {
    const struct Case {
        const char* what;
        int viewWidth, viewHeight, targetWidth, targetHeight;
    } cases[] = {
        {"the preview", 400, 300, 512, 512},
        {"a view wider than the target's first 512 pixels", 800, 450, 1024, 512},
    };
    const testsupport::Kept<float> viewWidth(ScreenViewWidth[0]), viewHeight(ScreenViewHeight[0]),
        targetWidth(ScreenTargetWidth[0]), targetHeight(ScreenTargetHeight[0]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Nothing draws into the target or reads the sizes while the engine is held.
        const CRenderPause hold("known figure");
        ScreenViewWidth[0] = static_cast<float>(c.viewWidth);
        ScreenViewHeight[0] = static_cast<float>(c.viewHeight);
        ScreenTargetWidth[0] = static_cast<float>(c.targetWidth);
        ScreenTargetHeight[0] = static_cast<float>(c.targetHeight);
        YDXTexture figure;
        ASSERT_EQ(figure.Create(ScreenDevices[0].GetDevice(), static_cast<UINT>(c.targetWidth),
                                static_cast<UINT>(c.targetHeight), 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                D3DPOOL_DEFAULT),
                  1);
        const double rx = static_cast<double>(kDiscRadius) * c.targetWidth / c.viewWidth;
        const double ry = static_cast<double>(kDiscRadius) * c.targetHeight / c.viewHeight;
        const int cx = c.targetWidth / 2, cy = c.targetHeight / 2;
        std::vector<std::pair<D3DRECT, D3DCOLOR>> rects = {
            {{0, 0, c.targetWidth, c.targetHeight}, 0xFF000000},
            {{0, cy - kMark / 2, kMark, cy + kMark / 2}, 0xFF000000 | kLeftMark},
            {{c.targetWidth - kMark, cy - kMark / 2, c.targetWidth, cy + kMark / 2}, 0xFF000000 | kRightMark},
            {{cx - kMark / 2, 0, cx + kMark / 2, kMark}, 0xFF000000 | kTopMark},
            {{cx - kMark / 2, c.targetHeight - kMark, cx + kMark / 2, c.targetHeight},
             0xFF000000 | kBottomMark}};
        for (int y = static_cast<int>(cy - ry); y <= static_cast<int>(cy + ry); ++y) {
            const double d = (y + 0.5 - cy) / ry;
            const auto half = static_cast<LONG>(rx * std::sqrt(std::max(0.0, 1.0 - d * d)));
            if (half > 0) {
                rects.push_back({{cx - half, y, cx + half, y + 1}, 0xFF000000 | kDisc});
            }
        }
        ASSERT_NO_FATAL_FAILURE(ClearTargetRects(figure, c.targetWidth, c.targetHeight, rects));
        std::swap(CurrentTargets[0].resource, figure.resource);
        const fs::path quick = Captures() / "quick.bmp";
        const bool saved = SaveScreenCapture(quick.string());
        Bar().GrabRenderTarget();
        std::swap(CurrentTargets[0].resource, figure.resource);
        ASSERT_TRUE(saved);
        ASSERT_TRUE(CaptureImage);
        const fs::path button = Captures() / "button.bmp";
        ASSERT_NE(CaptureImage->SaveBmp(button.string()), 0);

        for (const fs::path& file : {quick, button}) {
            SCOPED_TRACE(file.filename().string());
            const Bmp picture(file);
            ASSERT_EQ(picture.Width(), c.viewWidth);
            ASSERT_EQ(std::abs(picture.Height()), c.viewHeight);
            const Box disc = Find(picture, kDisc);
            EXPECT_NEAR(disc.Width(), 2 * kDiscRadius, 4);
            EXPECT_NEAR(disc.Height(), 2 * kDiscRadius, 4) << "the disc is not round";
            EXPECT_NEAR((disc.left + disc.right) / 2, c.viewWidth / 2, 2);
            EXPECT_NEAR((disc.top + disc.bottom) / 2, c.viewHeight / 2, 2);
            const Box left = Find(picture, kLeftMark), right = Find(picture, kRightMark);
            const Box top = Find(picture, kTopMark), bottom = Find(picture, kBottomMark);
            ASSERT_FALSE(left.Empty() || right.Empty() || top.Empty() || bottom.Empty())
                << "an edge is cut off";
            EXPECT_EQ(left.left, 0);
            EXPECT_EQ(right.right, c.viewWidth - 1);
            EXPECT_EQ(top.top, 0);
            EXPECT_EQ(bottom.bottom, c.viewHeight - 1);
        }
    }
}

TEST_F(PlayerCapture, ACancelledCaptureWritesNothingAndHandsTheEngineBack) {
    CurrentPreset.nColorIndex = 2;
    CrossFadeActive.store(0);
    YUIEventRecord click;
    click.sender = &Bar().Buttons[UIMainFrame::CaptureButton];
    WithSteps({[] {
                  // The engine is held while the dialog stands.
                  EXPECT_STREQ(RenderPauseHolder(), "capture");
                  Press(VK_ESCAPE);
              }},
              [&] { UIMainFrame::MainFrameEventProc(&click, YUIN_BTN_DOWN); });
    EXPECT_TRUE(fs::is_directory(Captures()));
    EXPECT_TRUE(fs::is_empty(Captures()));
    EXPECT_EQ(RenderPauseBusy.load(), 0);
    EXPECT_EQ(CrossFadeActive.load(), 1) << "the effects come back with a cross-fade";
    EXPECT_EQ(CurrentPreset.nColorIndex, -1);
    EXPECT_TRUE(IsWindowVisible(View()));
}

// A grab that makes no picture shows none; effects that cannot be made again re-enter the output
// mode, as the lists do.
TEST_F(PlayerCapture, AFailedGrabShowsNothingAndFailedEffectsReenterTheOutputMode) {
    // Held over the swaps of what the engine draws with; the capture joins it and ends nothing.
    const CRenderPause hold("failing effects");
    std::swap(CurrentTargets[0].resource, known_.resource);
    std::vector<std::unique_ptr<outputtest::FillEffect>> failing;
    CVisualEffect* saved[kEffectTypeCount][2]{};
    for (int t = 0; t < kEffectTypeCount; ++t) {
        for (int cell = 0; cell < 2; ++cell) {
            failing.push_back(std::make_unique<outputtest::FillEffect>());
            failing.back()->createSucceeds = false;
            saved[t][cell] = EffectInstances[t][0][cell];
            EffectInstances[t][0][cell] = failing.back().get();
        }
    }
    CSequenceHost* own = &SequenceHost();
    RecordingHost recording;
    SetSequenceHost(&recording);
    WithSteps({[this] {
                  EXPECT_FALSE(main_->CacheWindow);
                  Press(VK_RETURN);
              }},
              [this] { Bar().CaptureScreen(); });
    SetSequenceHost(own);
    for (int t = 0; t < kEffectTypeCount; ++t) {
        for (int cell = 0; cell < 2; ++cell) {
            EffectInstances[t][0][cell] = saved[t][cell];
        }
    }
    std::swap(CurrentTargets[0].resource, known_.resource);
    EXPECT_EQ(CaptureImage, nullptr);
    EXPECT_EQ(recording.reapplies, 1);
    EXPECT_STREQ(recording.holder, "failing effects");
    EXPECT_STREQ(RenderPauseHolder(), "failing effects") << "the holder ends its own pause";
    EXPECT_TRUE(fs::is_empty(Captures())) << "no picture, no file";
}

} // namespace
