// Fakes of the main window side of the display outputs, simulated displays, and a data folder with
// the engine's texture package.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/d3d/enumeration.h"
#include "core/infi/infi_writer.h"
#include "engine/compositor/screen_compositor.h"
#include "engine/effects/effect_globals.h"
#include "engine/engine_globals.h"
#include "engine/outputs/display_outputs.h"
#include "engine/outputs/effect_maker.h"
#include "engine/outputs/output_globals.h"
#include "engine/render_pause.h"
#include "engine/sequence/preset_sequence.h"
#include "platform/d3d/simulation.h"
#include "platform/win/message_box.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"
#include "tests/engine/outputs/fake_effect.h"
#include "tests/support/engine_state.h"
#include "tests/support/preset_state.h"

namespace outputtest {

// Handles here are plain numbers, compared with each other and passed to the simulation. No window
// stands behind them.
inline HWND Window(std::uintptr_t id) {
    return reinterpret_cast<HWND>(id);
}

// Answers the outputs from its public fields and logs what they ask for. A test sets the fields
// (answer, chosen size, failures) before a call and reads the logs after it; a log keeps growing
// until the test clears it.
class FakeOutputHost : public COutputHost {
public:
    HWND MainWindow() override { return Window(0x9100); }
    HWND PreviewWindow() override {
        events.push_back("preview");
        return Window(0x9200);
    }
    HWND FullScreenWindow() override { return Window(0x9300); }
    HWND CreateSecondScreenWindow() override {
        events.push_back("second window");
        ++secondWindows;
        return failSecondWindow ? nullptr : Window(0x9400);
    }
    void DestroySecondScreenWindow() override {}
    RECT WindowRect(HWND window) override {
        // The comparison calls PreviewWindow() and so adds a "preview" event of its own, whichever
        // window is asked about.
        if (window == PreviewWindow()) {
            return RECT{0, 0, previewWidth, previewHeight};
        }
        return RECT{100, 50, 1224, 818};
    }
    bool IsIconic(HWND) override { return false; }
    void ShowWindow(HWND window, int command) override { shows.emplace_back(window, command); }
    void UpdateWindow(HWND) override {}
    void SetWindowPos(HWND window, HWND, int, int, int width, int height, UINT) override {
        // A call that gives no size must not reach the simulation, where 0 would replace the
        // client size already set for the window.
        if (width > 0 && height > 0) {
            plat::d3d::SetWindowClientSize(window, width, height);
        }
    }
    void SetForegroundWindow(HWND window) override { foreground = window; }
    void SetFocus(HWND) override {}
    void ShowCursor(bool show) override { cursor.push_back(show); }
    void SetFullScreenCursorHiding(int hide) override { cursorHiding = hide; }
    int MessageBox(const std::string& text, UINT) override {
        messages.push_back(text);
        return answer;
    }
    void SetTimer(unsigned id, unsigned ms) override { timers.emplace_back(id, ms); }
    void KillTimer(unsigned id) override { kills.push_back(id); }
    void PostClose() override { ++closes; }
    int NtFamily() override { return ntFamily; }
    std::string DataFolder() override {
        // Counts down, so that a test can let the first attempts fail and a later one succeed:
        // with 1, the first call gets the missing folder and the second the good one.
        if (badDataFolders > 0) {
            --badDataFolders;
            return "/nonexistent";
        }
        return dataFolder;
    }
    bool PreviewLayoutRect(RECT* rect) override {
        *rect = RECT{0, 0, previewWidth, previewHeight};
        return true;
    }
    POINT StoredWindowPosition() override { return POINT{10, 20}; }
    void ResumePlayback() override { ++resumes; }
    bool SimpleScaleShown() override { return simpleScale; }
    void ApplyResolution() override {
        const YDXDisplayMode want{static_cast<UINT>(chosenWidth), static_cast<UINT>(chosenHeight),
                                  D3DFMT_X8R8G8B8, 0, D3DFMT_D16};
        if (!AdapterTable.SelectMode(&want)) {
            // The box's entry the display lacks: its largest mode.
            YDXDeviceInfo& device = AdapterTable.GetDevices()[AdapterTable.GetDeviceIndex()];
            // The fixture lists modes from small to large, so the last is the largest: 1280 x 1024
            // asked of the second display ends at 1024 x 768.
            device.currentMode = device.modeCount - 1;
        }
    }
    void ChosenResolution(int* width, int* height) override {
        *width = chosenWidth;
        *height = chosenHeight;
    }
    void SetOutputButtons(OutputButtons state) override { buttons.push_back(state); }
    void ResetOutputSelection() override { ++selectionResets; }
    void EnableFullScreenButton() override { ++fullScreenEnables; }
    void ReleaseImageTextures() override { ++textureReleases; }
    void LoadCommonTexture(const char* name, int screen, IDirect3DDevice9*, DWORD, unsigned) override {
        common.push_back(std::string(name) + "@" + std::to_string(screen));
    }

    int previewWidth = 400, previewHeight = 300;
    int chosenWidth = 800, chosenHeight = 600;
    int answer = IDYES;
    int ntFamily = 1;
    bool simpleScale = false, failSecondWindow = false;
    int badDataFolders = 0;
    std::string dataFolder;
    int secondWindows = 0, resumes = 0, closes = 0, selectionResets = 0, fullScreenEnables = 0;
    // cursorHiding starts at -1 so that a call with 0 can be told from no call at all.
    int textureReleases = 0, cursorHiding = -1;
    HWND foreground = nullptr;
    std::vector<std::string> messages, events, common;
    std::vector<std::pair<unsigned, unsigned>> timers;
    std::vector<unsigned> kills;
    std::vector<bool> cursor;
    std::vector<std::pair<HWND, int>> shows;
    std::vector<OutputButtons> buttons;
};

inline D3DDISPLAYMODE Mode(UINT w, UINT h) {
    return {w, h, 60, D3DFMT_X8R8G8B8};
}

// A 64 x 32 24-bit BMP of one colour.
inline std::vector<unsigned char> HandleBitmap() {
    // BMP rows are padded to a multiple of four bytes. 64 * 3 = 192 already is one, so the file
    // takes 54 + 192 * 32 = 6198 bytes; a width that is not a multiple of four would need padding
    // added here.
    const int w = 64, h = 32, row = w * 3;
    std::vector<unsigned char> bmp(54 + row * h, 0);
    // Stores the low byte first, as BMP requires: 6198 (0x1836) becomes 36 18 00 00.
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bmp[at + i] = static_cast<unsigned char>(v >> (8 * i));
        }
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, static_cast<std::uint32_t>(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    bmp[26] = 1;
    bmp[28] = 24;
    for (size_t i = 54; i < bmp.size(); ++i) {
        bmp[i] = 0x80;
    }
    return bmp;
}

// Writes "tex.dat" (with or without the handle picture) into a folder of its own.
inline std::string MakeDataFolder(const std::string& tag, bool withHandle = true) {
    // The process id keeps test programs running side by side apart, and the tag keeps the
    // packages of one program apart.
    const auto folder =
        std::filesystem::temp_directory_path() / ("kalevo-outputs-" + tag + "-" + std::to_string(::getpid()));
    // An existing folder is no error: each fixture set-up comes through here again and writes its
    // package anew.
    std::filesystem::create_directories(folder);
    static const std::vector<unsigned char> bitmap = HandleBitmap();
    static const char other[] = "not the handle";
    CInFiWriter writer(16);
    if (withHandle) {
        writer.AddEntry(0, nullptr, "FreButton.bmp", "FreButton.bmp", 0, 0, 0, 0, nullptr,
                        static_cast<unsigned>(bitmap.size()), bitmap.data());
    }
    // Added in both cases, so that without the handle there is still a package to open and the
    // lookup of the picture is what fails.
    writer.AddEntry(0, nullptr, "Other.bin", "Other.bin", 0, 0, 0, 0, nullptr, sizeof other, other);
    EXPECT_EQ(writer.Write((folder / "tex.dat").c_str()), 1);
    return folder.string();
}

inline std::unique_ptr<CVisualEffect> MakeFill(int type) {
    return std::make_unique<FillEffect>(type == 0 ? 0xFFFF0000 : 0xFF00FF00);
}

// Two simulated displays, the outputs on a fake main window, fill effects, and a current preset.
class OutputsFixture : public ::testing::Test {
protected:
    // Displays, memory and the preview's client size are in place before InitGraphics can look at
    // them, and the pause events exist before the first CRenderPause.
    void SetUp() override {
        plat::d3d::SimulatedDisplay first, second;
        first.desktop = Mode(1280, 1024);
        first.modes = {Mode(640, 480), Mode(800, 600), Mode(1024, 768), Mode(1280, 1024)};
        second.desktop = Mode(1024, 768);
        second.modes = {Mode(640, 480), Mode(800, 600), Mode(1024, 768)};
        plat::d3d::SimulateDisplays({first, second});
        plat::d3d::SetVideoMemoryTotal(256u * 1024 * 1024);
        plat::d3d::SetWindowClientSize(host.PreviewWindow(), host.previewWidth, host.previewHeight);
        host.dataFolder = MakeDataFolder("fixture");
        CreatePauseEvents();
        MakeEffect = MakeFill;
        // Start() applies this record as it stands, so it needs an effect name that resolves to a
        // type.
        CurrentPreset.strEqualizer = "Original";
        CurrentPreset.fTransitionTime = 2.0f;
        outputs = std::make_unique<CDisplayOutputs>(host);
        DisplayOutputs = outputs.get();
    }
    void TearDown() override {
        {
            // Effects are deleted before the graphics they were made on are released. The block
            // ends the pause before the outputs themselves are destroyed.
            const CRenderPause pause("teardown");
            for (int s = 0; s < 2; ++s) {
                outputs->DeleteEffectInstances(s);
            }
            // A test may leave the count at 1 or 2; setting it makes the release independent of
            // that.
            OutputCount = 2;
            outputs->ReleaseGraphics();
        }
        outputs.reset();
        // The simulation is shared by the whole test program, so displays, sizes and frames left
        // in it would reach the next test.
        plat::d3d::SetVideoMemoryTotal(0);
        plat::d3d::SimulateMaxTextureSize(0);
        plat::d3d::SimulateDisplays({});
        for (HWND w : {host.PreviewWindow(), host.FullScreenWindow(), host.MainWindow(), Window(0x9400)}) {
            plat::d3d::SetWindowClientSize(w, 0, 0);
        }
        plat::d3d::ForgetPresentedFrames();
    }
    // The start-up: graphics, effect instances of screen 0, the first preset.
    void Start() {
        // The order matters: the instances are made for the device that InitGraphics creates, and
        // the preset then picks its effect from those instances.
        ASSERT_EQ(outputs->InitGraphics(), 1);
        ASSERT_EQ(outputs->CreateEffectInstances(0), 1);
        PresetSequence.ApplyPreset(CPresetSequence::kCurrentIndex, 1, &CurrentPreset, &CurrentPresetOptions);
        ASSERT_NE(CurrentEffect[0], nullptr);
    }
    // What holds after every switch, whichever way it went out.
    void ExpectSettled() {
        // Call this outside any CRenderPause, since a pause held by the test itself would count as
        // busy.
        EXPECT_EQ(outputs->ModeSwitching, 0);
        EXPECT_EQ(RenderPauseBusy.load(), 0);
    }

    // The outputs' globals, the pause, the effects, the sequence and the live preset: as found.
    testsupport::EngineState engineState;
    // Like engineState, declared before the host and the outputs and so destroyed after them: the
    // saved state is put back last.
    testsupport::PresetState presetState;
    FakeOutputHost host;
    std::unique_ptr<CDisplayOutputs> outputs;
};

} // namespace outputtest
