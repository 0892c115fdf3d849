// A view that nobody can see (under the help or the start page) is not drawn, yet a quick capture of
// it must hold what the view would show. Every built-in preset plays the same generated chord through
// the engine's analysis, the real compositor and display outputs on a real window, with the preset's
// own images; the frames are stepped one by one on a clock of their own, so that each run sees the
// same sound at the same moments however slowly the machine goes. The view covered all along gives a
// capture as bright as the one of the view shown all along, not a black or bare-background picture;
// a preset that keeps a trail gives one within a few percent of it, while its trail, whose moving
// and fading is the costly part of a covered frame, is moved and faded in fewer passes than frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/image/yimage.h"
#include "core/infi/infi_archive.h"
#include "core/settings/ini_file.h"
#include "engine/analysis/analysis_tables.h"
#include "engine/capture_request.h"
#include "engine/effects/effect_globals.h"
#include "engine/effects/effect_host.h"
#include "engine/effects/original_effect.h"
#include "engine/sequence/preset_sequence.h"
#include "platform/win/present.h"
#include "platform/win/window.h"
#include "platform/win/window_pos.h"
#include "presets/library/preset_image_library.h"
#include "presets/record/preset_options.h"
#include "presets/store/preset_options_text.h"
#include "presets/store/preset_store.h"
#include "tests/engine/frame/engine_fakes.h"
#include "tests/engine/outputs/output_fakes.h"
#include "tests/support/preset_state.h"
#include "tools/render-frames/frame_driver.h"

using namespace enginetest;

namespace {

constexpr int kRate = 44100;
constexpr int kFramesPerSecond = 60;
// Two and a half seconds: longer than any built-in preset's shapes live, so the picture holds all the
// shapes it can hold at once.
constexpr int kFrames = 150;
constexpr int kViewWidth = 400, kViewHeight = 300;
constexpr int kBuiltInPresets = 20;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The effects' clock and measured rate follow the frames stepped, not the wall clock.
class FrameClock : public CEffectHost {
public:
    double Now() override { return now; }
    float MeasuredFrameRate() override { return static_cast<float>(kFramesPerSecond); }
    double now = 0.0;
};

// The outputs' preview is a real window, so that whether its view can be seen is the window layer's
// answer, as in the player.
class RealPreviewHost : public outputtest::FakeOutputHost {
public:
    HWND PreviewWindow() override { return view; }
    HWND view = nullptr;
};

HWND MakeView() {
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "CoveredViewTest";
        return RegisterClass(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    // Made hidden: nothing shows it until a run does.
    return CreateWindow("CoveredViewTest", "", WS_POPUP, 0, 0, kViewWidth, kViewHeight, nullptr, nullptr,
                        nullptr, nullptr);
}

// The mean of every colour channel of the picture, 0..255.
double MeanLevel(const YImage& picture) {
    const BYTE* bits = picture.Bits();
    const std::size_t pixels = static_cast<std::size_t>(picture.Width()) * picture.Height();
    double sum = 0.0;
    for (std::size_t i = 0; i < pixels; ++i) {
        sum += bits[4 * i] + bits[4 * i + 1] + bits[4 * i + 2];
    }
    return pixels ? sum / (3.0 * static_cast<double>(pixels)) : 0.0;
}

class CoveredView : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_FALSE(Env("KALEVO_APP_DIR").empty());
        const std::string data = Env("KALEVO_APP_DIR") + "/Kalevo/dat";
        ASSERT_EQ(LoadAnalysisTables(data.c_str()), 1);
        plat::d3d::SimulatedDisplay display;
        display.desktop = outputtest::Mode(1024, 768);
        display.modes = {outputtest::Mode(640, 480), outputtest::Mode(1024, 768)};
        plat::d3d::SimulateDisplays({display});
        screens.view = MakeView();
        ASSERT_NE(screens.view, nullptr);
        screens.dataFolder = outputtest::MakeDataFolder("covered");
        outputs = std::make_unique<CDisplayOutputs>(screens);
        DisplayOutputs = outputs.get();
        ASSERT_EQ(outputs->InitGraphics(), 1);
        ASSERT_EQ(outputs->CreateEffectInstances(0), 1);
        Compositor = &compositorOfScreens;
        CurrentEffect[0] = PreviousEffect[0] = nullptr;

        const std::string presets = ReadFile(Env("KALEVO_SOURCE_DIR") + "/data/presets/preset_config.ini");
        ASSERT_EQ(PresetStore.Parse(presets.data(), static_cast<unsigned>(presets.size())), 1);
        const std::string extra = ReadFile(Env("KALEVO_SOURCE_DIR") + "/data/presets/preset_extraConfig.ini");
        CIniFile options;
        ASSERT_TRUE(options.LoadFromMemory(extra.data(), static_cast<unsigned>(extra.size()), 0));
        for (int n = 1; n <= kBuiltInPresets; ++n) {
            const std::string name = "Preset" + std::to_string(n);
            PutPresetOptions(name, ReadPresetOptionsSection(options, name.c_str()));
        }
        ASSERT_NO_FATAL_FAILURE(LoadImages(data + "/Shape128.dat"));

        FftSize = 2048;
        // The player's trails move at the rate it aims at over the rate it measures: one step a frame
        // when it keeps up, as here.
        TargetFrameRate = kFramesPerSecond;
        CurrentAthTable = AthTableFor(FftSize);
        CurrentContrastTable = ContrastCurve(kContrast100);
        engine->Init();
        SetEffectHost(&clock);
        sound = ChordFrames(kRate, static_cast<double>(kFrames + 1) / kFramesPerSecond + 0.1);
    }
    void TearDown() override {
        if (images) {
            images->ReleaseTextures();
            images.reset();
        }
        if (outputs) {
            outputs->DeleteEffectInstances(0);
            outputs->ReleaseGraphics();
            outputs.reset();
        }
        if (screens.view) {
            DestroyWindow(screens.view);
        }
        plat::d3d::SimulateDisplays({});
        EngineFixture::TearDown();
    }

    // Every shape and background image a built-in preset names, from the shape package, on screen 0.
    void LoadImages(const std::string& package) {
        CInFiArchive shapes;
        ASSERT_TRUE(shapes.Open(package.c_str())) << package;
        images = std::make_unique<CPresetImageLibrary>();
        std::set<std::string> loaded;
        auto add = [&](const std::string& name, int filter, int levels) {
            InFiStream* entry = loaded.insert(name).second ? shapes.OpenEntry(name.c_str()) : nullptr;
            if (!entry) {
                return;
            }
            auto image = std::make_unique<ImageBytes>();
            image->size = static_cast<int>(entry->GetSize());
            image->data = std::make_unique<char[]>(static_cast<std::size_t>(image->size));
            const bool read =
                entry->Read(image->data.get(), static_cast<unsigned>(image->size)) == image->size;
            shapes.CloseEntry(entry);
            if (read) {
                images->AddCommonImage(name, std::move(image), CPresetImageLibrary::kCommonPreviewWidth,
                                       CPresetImageLibrary::kCommonPreviewHeight);
                images->LoadCommonTexture(name, filter, ScreenDevices[0].GetDevice(), 0, levels);
            }
        };
        for (int n = 1; n <= kBuiltInPresets; ++n) {
            const PresetData* preset = PresetStore.FindPreset(("Preset" + std::to_string(n)).c_str());
            ASSERT_NE(preset, nullptr) << n;
            for (int i = 0; i < std::clamp(preset->nShapeCnt, 0, kPresetListSlots); ++i) {
                add(preset->aStrShape[static_cast<std::size_t>(i)], kShapeTextureFilter, kShapeTextureLevels);
            }
            for (int i = 0; i < std::clamp(preset->nBgCnt, 0, kPresetListSlots); ++i) {
                add(preset->aStrBg[static_cast<std::size_t>(i)], kBackgroundTextureFilter,
                    kBackgroundTextureLevels);
            }
        }
        for (const char* fill : {"51w-b.bmp", "51b-w-b.bmp"}) {
            add(fill, kShapeTextureFilter, kShapeTextureLevels);
        }
    }

    // Applies a built-in preset afresh, as a cut: its effect starts without shapes. The analysers take
    // its note settings, as the player's engine host gives them.
    void Apply(int number) {
        PresetSequence.Clear();
        PresetSequence.Add(number, "Preset" + std::to_string(number));
        PresetSequence.Start(number);
        CurrentPreset.fTransitionTime = 0.0f;
        host.current.shapeNumber = CurrentPreset.nShapeNumber;
        host.current.mixShape = CurrentPreset.bMixShape;
        host.current.waveMode = CurrentPresetOptions.waveType != -1;
        host.current.mainTone = CurrentPresetOptions.bMainTone;
        host.current.mainAxis = CurrentPresetOptions.nMainAxis;
        host.current.totalShape = CurrentPresetOptions.nTotalShape;
        host.current.axisInternal = CurrentPresetOptions.nAxisInternal;
    }

    // Frame `i` of the sound at 60 frames a second: the engine's analysis of the FFT's window of the
    // chord from there, its shapes and the compositor's drawing of the screens.
    void Frame(int i) {
        clock.now = i * 1000.0 / kFramesPerSecond;
        const std::size_t offset = 2 * static_cast<std::size_t>(i) * kRate / kFramesPerSecond;
        ASSERT_LE(offset + 2 * static_cast<std::size_t>(FftSize), sound.size());
        // The stream's format, which the engine hands the effects with every frame it reads.
        for (CVisualEffect* effect : {CurrentEffect[0], PreviousEffect[0]}) {
            if (effect) {
                effect->SetSampleFormat(2, kRate);
            }
        }
        engine->ReadSpectrum(reinterpret_cast<const std::uint8_t*>(sound.data() + offset), 2);
        engine->PickPeaks();
    }

    // The quick capture's picture of screen 0 after the preset has played from the start with its view
    // covered or shown all along: asked for before the last frame, which draws it.
    std::unique_ptr<YImage> PlayAndCapture(int number, bool covered) {
        Apply(number);
        trailMoves = Trail() ? Trail()->TrailMoves : 0;
        ShowWindow(screens.view, covered ? SW_HIDE : SW_SHOW);
        EXPECT_EQ(plat::win::ShowsPixels(screens.view), !covered);
        for (int i = 0; i < kFrames; ++i) {
            Frame(i);
        }
        const TargetGrab grab{
            RECT{0, 0, static_cast<LONG>(ScreenTargetWidth[0]), static_cast<LONG>(ScreenTargetHeight[0])},
            kViewWidth, kViewHeight, CurrentPreset.bInvertColor == 1};
        AskScreenPicture(0, grab);
        const std::uint64_t asked = WaitingScreenPicture();
        Frame(kFrames);
        TakeWaitingScreenPicture(asked);
        std::unique_ptr<YImage> picture = AwaitScreenPicture(std::chrono::milliseconds(0));
        trailMoves = Trail() ? Trail()->TrailMoves - trailMoves : 0;
        return picture;
    }

    // The current effect when it is the kind that keeps a trail (in its stay and flow modes).
    static COriginalEffect* Trail() { return dynamic_cast<COriginalEffect*>(CurrentEffect[0]); }

    testsupport::PresetState presetState;
    RealPreviewHost screens;
    std::unique_ptr<CDisplayOutputs> outputs;
    CScreenCompositor compositorOfScreens;
    std::unique_ptr<CPresetImageLibrary> images;
    FrameClock clock;
    std::vector<std::int16_t> sound;
    // The trail's moves over the last PlayAndCapture.
    std::uint64_t trailMoves = 0;
};

class EveryBuiltInPresetCovered : public CoveredView, public ::testing::WithParamInterface<int> {};

TEST_P(EveryBuiltInPresetCovered, CapturesWhatTheViewWouldShow) {
    const int number = GetParam();
    const std::unique_ptr<YImage> shown = PlayAndCapture(number, false);
    const std::uint64_t shownMoves = trailMoves;
    const std::unique_ptr<YImage> covered = PlayAndCapture(number, true);
    const std::uint64_t coveredMoves = trailMoves;
    ASSERT_TRUE(shown);
    ASSERT_TRUE(covered);
    const std::string what = "Preset" + std::to_string(number) + " (" + CurrentPreset.strEqualizer + ")";
    const double shownLevel = MeanLevel(*shown), coveredLevel = MeanLevel(*covered);
    EXPECT_GE(coveredLevel, 1.0) << what << ": the covered view's capture is black";
    EXPECT_GE(coveredLevel, shownLevel / 2)
        << what << ": covered " << coveredLevel << ", shown " << shownLevel;
    if (shownMoves == 0) {
        return;
    }
    // A trail: moved once a frame when shown, in under a third of the passes covered, and a capture
    // within a few percent of the shown one.
    EXPECT_EQ(shownMoves, static_cast<std::uint64_t>(kFrames + 1)) << what;
    EXPECT_LE(coveredMoves * 3, shownMoves)
        << what << ": the trail moved " << coveredMoves << " times covered";
    EXPECT_NEAR(coveredLevel, shownLevel, shownLevel * 0.03)
        << what << ": covered " << coveredLevel << ", shown " << shownLevel;
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, EveryBuiltInPresetCovered, ::testing::Range(1, kBuiltInPresets + 1));

// The cross-fade from one trail to another runs on while the view is covered, both trails moving
// unseen, and ends on time: the outgoing effect then stops and keeps nothing of the frames it did not
// yet put into its trail.
TEST_F(CoveredView, ACrossFadeEndsOnTimeUnseen) {
    Apply(2);
    ShowWindow(screens.view, SW_HIDE);
    for (int i = 0; i < 10; ++i) {
        Frame(i);
    }
    Apply(4);
    COriginalEffect* outgoing = dynamic_cast<COriginalEffect*>(PreviousEffect[0]);
    ASSERT_NE(outgoing, nullptr);
    ASSERT_NE(Trail(), nullptr);
    ASSERT_NE(static_cast<CVisualEffect*>(outgoing), CurrentEffect[0]);
    // A fade long enough that no machine ends it meanwhile, so that both effects keep moving.
    CurrentPreset.fTransitionTime = 1000.0f;
    CrossFadeActive = 1;
    CrossFadeStartTime = static_cast<float>(TransitionTimer.Elapsed());
    const std::uint64_t outgoingBefore = outgoing->TrailMoves, incomingBefore = Trail()->TrailMoves;
    for (int i = 10; i < 30; ++i) {
        Frame(i);
    }
    EXPECT_EQ(CrossFadeActive.load(), 1);
    EXPECT_GT(outgoing->TrailMoves, outgoingBefore);
    EXPECT_GT(Trail()->TrailMoves, incomingBefore);

    // A 2 s fade begun 2.1 s ago ends with the next frame, its time being up.
    CurrentPreset.fTransitionTime = 2.0f;
    CrossFadeStartTime = static_cast<float>(TransitionTimer.Elapsed() - 2100.0);
    Frame(30);
    EXPECT_EQ(CrossFadeActive.load(), 0);
    EXPECT_TRUE(outgoing->LiveShapes().empty());
    const std::uint64_t outgoingEnded = outgoing->TrailMoves, incomingEnded = Trail()->TrailMoves;
    for (int i = 31; i < 40; ++i) {
        Frame(i);
    }
    EXPECT_EQ(outgoing->TrailMoves, outgoingEnded);
    EXPECT_GT(Trail()->TrailMoves, incomingEnded);
}

// A preset that keeps a trail draws it unseen and presents nothing. The engine thread, held by a render
// pause right after such frames, makes no call to the device; the user-interface thread's calls inside
// the pause (a preset's textures, a capture) must not wait for it.
TEST_F(CoveredView, UnseenFramesLeaveTheDeviceToTheUserInterfaceThread) {
    Apply(2);
    ASSERT_EQ(CurrentPreset.eDelayMode, kDelayFlow) << "a preset that keeps a trail";
    ShowWindow(screens.view, SW_HIDE);
    std::promise<void> played, resumed;
    std::thread engineThread([&] {
        for (int i = 0; i < 10; ++i) {
            Frame(i);
        }
        played.set_value();
        resumed.get_future().wait();
        // The next turn's call to the device, which frees one the frames above left held.
        ScreenDevices[0].GetDevice()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 0.0f, 0);
    });
    played.get_future().wait();
    // On a thread of its own, so that a device that never comes free fails the test, not hangs it.
    std::future<bool> texture = std::async(std::launch::async, [] {
        YDXTexture made;
        return made.Create(ScreenDevices[0].GetDevice(), 64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED) == 1;
    });
    const bool answered = texture.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    resumed.set_value();
    engineThread.join();
    EXPECT_TRUE(answered) << "the user-interface thread waited for the held engine's next call";
    EXPECT_TRUE(texture.get());
}

} // namespace

// A capture asked while a turn runs may come after that turn drew its screens: the turn's end leaves
// it waiting for the next turn's drawing, where taking the target as it stood gave a covered view's
// black. One asked before the turn began is answered at its end.
TEST(CaptureRequest, OnlyARequestWaitingAsTheTurnBeganIsAnsweredAtItsEnd) {
    const TargetGrab grab{RECT{0, 0, 8, 8}, 8, 8, false};
    ASSERT_EQ(WaitingScreenPicture(), 0u);
    const std::uint64_t askedBefore = WaitingScreenPicture();
    AskScreenPicture(0, grab);
    TakeWaitingScreenPicture(askedBefore);
    const std::uint64_t next = WaitingScreenPicture();
    EXPECT_NE(next, 0u) << "a request asked during the turn was answered at its end";
    // Withdrawn unanswered, as a user-interface thread whose wait ran out withdraws it.
    EXPECT_EQ(AwaitScreenPicture(std::chrono::milliseconds(0)), nullptr);
    EXPECT_EQ(WaitingScreenPicture(), 0u);
    // A request answered or withdrawn since the turn began is no longer the one it saw.
    AskScreenPicture(0, grab);
    EXPECT_NE(WaitingScreenPicture(), next);
    TakeWaitingScreenPicture(next);
    EXPECT_NE(WaitingScreenPicture(), 0u);
    EXPECT_EQ(AwaitScreenPicture(std::chrono::milliseconds(0)), nullptr);
}
