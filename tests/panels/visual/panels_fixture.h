// The three visual panels built in a headless top-level window, with services that record what the
// panels ask of the player: texts, timers, preset changes, output switches and engine restarts.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/effects/visual_effect.h"
#include "engine/engine_globals.h"
#include "engine/osd/osd_globals.h"
#include "panels/visual/visual_panels.h"
#include "platform/win/test_hooks.h"
#include "platform/win/windows.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"
#include "shell/info_settings.h"
#include "shell/shell_globals.h"
#include "tests/support/program_state.h"

namespace vtest {

// Answers the panels' questions from plain fields a test can set and records their requests in
// counters, lists and a timer map. The fixture passes its one instance to `CVisualPanels`, so a
// key command runs through the real panel code and ends in a record the test can read. Before each
// test `SetUp` resets shared engine and shell globals, lets `Configure` adjust them and the
// services, then builds the window, the panels and their children, in that order.
struct FakeServices : CVisualServices {
    std::vector<int> osd;
    int typedClears = 0;
    int nexts = 0, randoms = 0;
    bool paused = false;
    int playState = Playing;
    std::vector<int> selection;
    // Keeps the indices passed to SelectShape even after ClearShapeSelection has emptied
    // `selection`, so a clear followed by a reselect stays visible.
    std::vector<int> reselected;
    int adapters = 1;
    int outputMode = 5;
    int voutResult = 1, bothResult = 1;
    int vouts = 0, boths = 0, fallbacks = 0, fullScreens = 0, previews = 0;
    bool alpha = true;
    std::vector<DisplayModeRow> modes;
    DisplayModeRow selectedMode{-1, -1};
    float minHandle = 40.0f, maxHandle = 22050.0f;
    int tipHidden = 0;
    std::map<UINT_PTR, UINT> timers; // running window timers and their periods
    std::vector<int> restarts;
    bool realEngine = false;
    YImage background;

    FakeServices() {
        background.Create(40, 30, 32);
        background.Fill(RGB(30, 30, 30));
    }
    void ShowOsd(int code) override {
        osd.push_back(code);
        // The global code is set as well as the list, so code that reads the current code sees the
        // same one the test finds last in `osd`.
        SetOsdCode(code);
    }
    int LastOsd() const { return osd.empty() ? 0 : osd.back(); }
    void ClearTypedNumber() override { ++typedClears; }
    void PresetNext() override { ++nexts; }
    void PresetRandom() override { ++randoms; }
    bool RenderPaused() override { return paused; }
    int CurrentPlayState() override { return playState; }
    std::vector<int> ShapeSelection() override { return selection; }
    void ClearShapeSelection() override { selection.clear(); }
    void SelectShape(int index) override {
        reselected.push_back(index);
        selection.push_back(index);
    }
    int AdapterCount() override { return adapters; }
    int OutputMode() override { return outputMode; }
    int EnterFullScreen() override { return ++fullScreens, 1; }
    // The comma counts the attempt first and then returns the preset result, so a refused switch
    // (`voutResult` 0) is still counted.
    int EnterVOutMode() override { return ++vouts, voutResult; }
    int EnterBothMode() override { return ++boths, bothResult; }
    void FallBackToPreview() override { ++fallbacks; }
    void ReturnToPreview() override { ++previews; }
    bool AlphaTargetsSupported() override { return alpha; }
    std::vector<DisplayModeRow> DisplayModes() override { return modes; }
    bool SelectDisplayMode(int width, int height) override {
        // Stored before the search, so `selectedMode` holds the requested size even when no row
        // matches and the result is false.
        selectedMode = {width, height};
        for (const DisplayModeRow& m : modes) {
            if (m.width == width && m.height == height) {
                return true;
            }
        }
        return false;
    }
    float MinHandleFrequency() override { return minHandle; }
    float MaxHandleFrequency() override { return maxHandle; }
    void HideFrequencyTip() override { ++tipHidden; }
    // Keyed by id alone, with the window ignored: starting a running timer again replaces its
    // period, as when 90000 ms becomes 89000 under id 0.
    void StartTimer(HWND, UINT_PTR id, UINT ms) override { timers[id] = ms; }
    void StopTimer(HWND, UINT_PTR id) override { timers.erase(id); }
    void RestartCrossFade() override {}
    void RestartEngine(int fftSize) override {
        // Recorded before the branch and without comparing sizes, so choosing 512 twice leaves two
        // entries.
        restarts.push_back(fftSize);
        if (realEngine) {
            // The qualified name calls the base version directly; a plain call would come back to
            // this override without end.
            CVisualServices::RestartEngine(fftSize);
        } else {
            FftSize = fftSize;
        }
    }
    // Skin pieces by key, made on first use when `skinPieces` is on.
    bool skinPieces = false;
    std::map<std::string, YImage> pieces;
    YImage* SkinImage(const char* key) override {
        if (!skinPieces) {
            return nullptr;
        }
        // Map nodes do not move when other keys are added, so a pointer returned earlier stays
        // valid for as long as `pieces` keeps its entry.
        YImage& piece = pieces[key];
        if (!piece.HasPicture()) {
            piece.Create(2, 2, 32);
        }
        return &piece;
    }
    std::vector<std::uint8_t> ImageEntry(const char*) override {
        // The same 40x30 picture answers for whichever name is asked. Its bytes are copied into
        // the vector because `file` frees its buffer on return.
        std::unique_ptr<ImageBytes> file = background.ToBmpMemory();
        const auto* data = reinterpret_cast<const std::uint8_t*>(file->data.get());
        return std::vector<std::uint8_t>(data, data + file->size);
    }
};

// A top-level window standing for the main window.
struct MainStandIn : YUIWnd {
    BOOL Make() { return Create("Main", WS_POPUP | WS_VISIBLE, 0, 0, 1124, 768, nullptr, 0); }
};

class PanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The globals are reset before Configure runs, so values set by an override, such as a
        // frame rate of 45, survive and are what the panels are built with.
        HelpMode.store(0);
        FrequencyHandlesFlag.store(0);
        VolumeJumpThreshold.store(-1.0f);
        FftSize = 1024;
        InfoSettings = InfoSettingsRecord{};
        InfoSettings.Time = 90;
        InfoSettings.Mute = 200;
        InfoSettings.TransitionDelay = 2.0f;
        InfoSettings.Frame = 60;
        Configure(services);
        ASSERT_TRUE(main.Make());
        panels = std::make_unique<CVisualPanels>(&services);
        ASSERT_TRUE(panels->CreatePanels(main.m_hWnd));
        ASSERT_TRUE(panels->CreatePanelChildren());
        // Drops codes shown while the panels were being built, so a test counts only those it
        // causes itself.
        services.osd.clear();
    }
    // An override that ends the engine first must still call this one, so the panels go while
    // `services` and `main` exist.
    void TearDown() override { panels.reset(); }
    // Set-up a test needs before the panels are built.
    virtual void Configure(FakeServices&) {}

    // Applies a preset as the sequence does: the record of the effect, then the panels.
    void Apply(const std::string& effect, std::initializer_list<int> enabled = {}) {
        CurrentPreset.strEqualizer = effect;
        // Zeroed first, so only the entries listed in `enabled` are 1; `Apply("Spread")` passes a
        // record with none set.
        ControlEnableRecord caps{};
        for (int e : enabled) {
            caps.entries[e] = 1;
        }
        panels->PresetApplied(&caps, &CurrentPreset);
    }

    // These dereference `panels`, so they are usable only after SetUp has created it and before
    // TearDown resets it.
    UIControlFrame& Control() { return panels->Control(); }
    UIAddonFrame& Addon() { return panels->Addon(); }
    UIPreferFrame& Prefer() { return panels->Prefer(); }

    // The live preset fresh; the engine's and the shell's globals the panels write, as found.
    testsupport::ProgramState programState;
    FakeServices services;
    MainStandIn main;
    // Declared last and so destroyed first: the panels hold a pointer to `services` and live in
    // the window of `main`.
    std::unique_ptr<CVisualPanels> panels;
};

} // namespace vtest
