// The engine: one object, one worker thread. Each turn of the thread is one frame: decide from the
// play state whether there is sound, read one block of 16-bit PCM from the current stream (or take
// the MIDI note state), analyse it into spectra, peaks and note records, pace to the target frame
// rate, let every screen's effect build its shapes and ask the compositor to draw and present.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/thread/nthread.h"
#include "engine/analysis/note_analyzer.h"
#include "engine/analysis/spectrum_analysis.h"
#include "engine/engine_host.h"
#include "engine/voice/voice_analysis.h"
#include "libs/veltane/veltane.h"
#include "sound/plugin_api/audio_plugin.h"

class CVisualEffect;

class CSoundAnalyzer : public nThread {
public:
    CSoundAnalyzer();
    ~CSoundAnalyzer() override;

    // On the engine thread, before the first frame: sizes everything for FftSize. Always 1.
    int Init();
    // One frame; 0 only when StopEvent is signalled, which ends the thread.
    int Run() override;
    // On the engine thread, after the last frame: frees the frame buffers.
    void Exit();

    int SetupBuffers();
    // Splits and transforms one frame of PCM; a playing stream is stereo when streamChannels is 2.
    // Always 1.
    int ReadSpectrum(const std::uint8_t* pcm, std::uint16_t streamChannels);
    // Peaks, pacing, note analysis and drawing of an analysed (or MIDI) frame.
    void PickPeaks();
    void AnalyzeAndDispatch();

    CVeltane ColorLib;
    int FftPoints = 0, HalfPoints = 0, SampleCount = 0, FrameBytes = 0;
    std::array<std::uint8_t, kPcmBufferBytes> Pcm{};
    // Spectra, peaks and the analyser input of the frame (large: kept on the heap).
    std::unique_ptr<CSpectrumAnalysis> Analysis;
    // While 1 the engine reads no sound and only redraws (the player bar opens an entry or captures).
    std::atomic<int> SuspendAnalysis{0};
    CNoteAnalyzer CurrentAnalyzer, OutgoingAnalyzer;
    // The voice's pitch and statistics while VoiceAnalysisMode is on.
    CVoiceAnalysis Voice;
    // The largest signed sample of the previous and of this frame.
    double PreviousFrameLevel = -1.0, FrameLevel = -1.0;

protected:
    void OnBegin() override { Init(); }
    void OnEnd() override { Exit(); }

private:
    struct SourceFormat {
        std::uint16_t channels;
        std::uint32_t rate;
    };
    SourceFormat StreamFormat() const;
    // The frame's work; Run adds what every turn does after it.
    int Turn();
    bool StreamStarted() const;
    bool ReadFrame();
    void SetEffectFormats(std::uint16_t channels, std::uint32_t rate);
    int BuildMidiInput();
    void AddMidiRecord(const AnalyzerInputRecord& record, int& count);
    void RunAnalyzer(CNoteAnalyzer& analyzer, const NoteSettings& settings, int count, std::uint32_t rate,
                     std::uint32_t points);
    void IdleFrame(bool redraw);
    // Hands the frame to each screen's effect of one preset and lets it build its shapes.
    void BuildShapes(CVisualEffect* const (&effects)[2], CNoteAnalyzer& notes);

    // The channel layout of the frame last read (true: stereo), used by its peaks and pans.
    bool stereoFrame_ = true;
};

// The one engine, made by the main window; null before and after.
extern CSoundAnalyzer* Analyzer;
