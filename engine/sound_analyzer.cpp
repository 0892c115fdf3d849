#include "engine/sound_analyzer.h"

#include <algorithm>
#include <cmath>

#include "engine/capture_request.h"
#include "engine/compositor/screen_compositor.h"
#include "engine/effects/visual_effect.h"
#include "engine/engine_globals.h"
#include "engine/engine_host.h"
#include "engine/frame_timer.h"
#include "engine/render_pause.h"
#include "engine/volume_jump.h"
#include "platform/base/clock.h"
#include "sound/audio_plugins.h"
#include "sound/midi/note_spectrum.h"

CSoundAnalyzer* Analyzer = nullptr;

namespace {

constexpr int kMidiChannels = 16;
constexpr int kMidiNotes = 128;
// Converts a channel's pan controller range to the spectra's pan scale.
constexpr float kMidiPanScale = 0.23809524f;

bool IsSet(const std::unique_ptr<plat::Event>& event) {
    return event && event->IsSet();
}

void SetEvent(const std::unique_ptr<plat::Event>& event) {
    if (event) {
        event->Set();
    }
}

bool UsesCaptureStream(int state) {
    return state == LineIn || state == MicIn;
}

unsigned ScreenCount() {
    return std::min(OutputCount, 2u);
}

} // namespace

CSoundAnalyzer::CSoundAnalyzer() : Analysis(std::make_unique<CSpectrumAnalysis>()) {}

CSoundAnalyzer::~CSoundAnalyzer() {
    // The thread uses the members below: stop it before they go.
    Destroy();
}

int CSoundAnalyzer::Init() {
    SetupBuffers();
    return 1;
}

int CSoundAnalyzer::SetupBuffers() {
    // An FFT size the engine cannot run leaves it without buffers: its frames then do nothing.
    const int n = Analysis->Setup(FftSize) ? FftSize : 0;
    FftPoints = n;
    HalfPoints = n / 2;
    SampleCount = 2 * n;
    FrameBytes = 4 * n;
    return 1;
}

void CSoundAnalyzer::Exit() {
    Analysis->Release();
    FftPoints = HalfPoints = SampleCount = FrameBytes = 0;
}

bool CSoundAnalyzer::StreamStarted() const {
    if (UsesCaptureStream(PlayState.load(std::memory_order_relaxed))) {
        return CurrentAudioIn && (CurrentAudioIn->isStart() & 0xFF);
    }
    return CurrentAudioOut && (CurrentAudioOut->isStart() & 0xFF);
}

CSoundAnalyzer::SourceFormat CSoundAnalyzer::StreamFormat() const {
    const int state = PlayState.load(std::memory_order_relaxed);
    const WAVEFORMATEX* format = nullptr;
    if (UsesCaptureStream(state) && CurrentAudioIn) {
        if (!(CurrentAudioIn->getFormat(&format) & 0xFF)) {
            format = nullptr;
        }
    } else if (state == Playing && CurrentAudioOut) {
        if (!(CurrentAudioOut->getFormat(&format) & 0xFF)) {
            format = nullptr;
        }
    }
    if (!format || format->nChannels == 0) {
        format = &BuiltInFormat;
    }
    return {format->nChannels, format->nSamplesPerSec};
}

void CSoundAnalyzer::IdleFrame(bool redraw) {
    // Idle turns keep to the frame period too: unpaced, they redrew the unchanging background about
    // 70 times a second.
    FrameTimer.Pace();
    if (redraw && Compositor) {
        Compositor->RedrawScreens();
    }
    SetEvent(FrameDoneEvent);
}

int CSoundAnalyzer::Run() {
    const std::uint64_t asked = WaitingScreenPicture();
    const int go = Turn();
    // A quick capture this turn drew nothing for (no sound to analyse, a screen not drawn) takes
    // the target as it stands, which is what its view shows; one asked while the turn ran waits for
    // the next turn's drawing.
    TakeWaitingScreenPicture(asked);
    return go;
}

int CSoundAnalyzer::Turn() {
    FrameLevel = 0.0;
    FrameTimer.CountFrame(FrameTimer.Elapsed());
    CEngineHost& host = EngineHost();
    host.SetMidiDecayTime(static_cast<float>(TargetFrameRate.load(std::memory_order_relaxed)), 1.0f);
    host.ApplyMidiInput();
    if (IsSet(StopEvent)) {
        return 0;
    }
    plat::Sleep(10);
    if (FrameDoneEvent) {
        FrameDoneEvent->Reset();
    }
    if (IsSet(HoldEvent)) {
        SetEvent(FrameDoneEvent);
        return 1;
    }
    const int state = PlayState.load(std::memory_order_relaxed);
    if (FftPoints == 0) {
        IdleFrame(state == Stopped);
        return 1;
    }
    const bool midiInput = host.MidiInputStarted();
    if (!StreamStarted() && !midiInput && host.MidiPlayerStopped()) {
        IdleFrame(state == Stopped);
        return 1;
    }
    if (SuspendAnalysis.load(std::memory_order_relaxed) == 1) {
        IdleFrame(state == Stopped);
        return 1;
    }
    if ((state == Stopped || state == Paused) && !midiInput) {
        IdleFrame(true);
        return 1;
    }
    if (midiInput || host.MidiFileMode()) {
        SetEffectFormats(2, 44100);
        PickPeaks();
        return 1;
    }
    if (!ReadFrame()) {
        SetEvent(FrameDoneEvent);
        return 1;
    }
    // One format query per frame serves the channel split and the effects alike.
    const SourceFormat format = StreamFormat();
    ReadSpectrum(Pcm.data(), format.channels);
    SetEffectFormats(stereoFrame_ ? 2 : 1, format.rate);
    PickPeaks();
    return 1;
}

bool CSoundAnalyzer::ReadFrame() {
    const int state = PlayState.load(std::memory_order_relaxed);
    DWORD got = 0;
    PluginWord ok = 0;
    if (UsesCaptureStream(state)) {
        ok = CurrentAudioIn ? CurrentAudioIn->getFrame(Pcm.data(), FrameBytes, &got) : 0;
    } else if (state != MidiIn) {
        ok = CurrentAudioOut ? CurrentAudioOut->getFrame(Pcm.data(), FrameBytes, &got) : 0;
    }
    // A short frame is never analysed.
    return (ok & 0xFF) && got == static_cast<DWORD>(FrameBytes);
}

void CSoundAnalyzer::SetEffectFormats(std::uint16_t channels, std::uint32_t rate) {
    const bool crossFade = CrossFadeActive.load(std::memory_order_relaxed) != 0;
    for (unsigned i = 0; i < ScreenCount(); ++i) {
        if (CurrentEffect[i]) {
            CurrentEffect[i]->SetSampleFormat(channels, rate);
        }
        if (crossFade && PreviousEffect[i]) {
            PreviousEffect[i]->SetSampleFormat(channels, rate);
        }
    }
}

int CSoundAnalyzer::ReadSpectrum(const std::uint8_t* pcm, std::uint16_t streamChannels) {
    const int state = PlayState.load(std::memory_order_relaxed);
    bool stereo = true;
    if (state == MicIn) {
        // The microphone is analysed as one channel. The capture stream delivers stereo frames, though:
        // taking its first N samples as one channel would read the two sides in turn, at twice the
        // rate, and put every tone an octave low. Its frames are mixed to one channel instead.
        stereo = false;
    } else if (state == Playing) {
        stereo = streamChannels == 2;
    }
    stereoFrame_ = stereo;
    if (state == MicIn && streamChannels == 2) {
        FrameLevel = Analysis->LoadPcmMixedToMono(pcm);
    } else {
        FrameLevel = Analysis->LoadPcm(pcm, stereo);
    }
    Analysis->ComputeSpectra(stereo);
    return 1;
}

void CSoundAnalyzer::PickPeaks() {
    CEngineHost& host = EngineHost();
    if (!host.MidiSource()) {
        // The right channel takes part only when this frame read one: a mono frame's RightDb still
        // holds an older frame.
        if (VoiceAnalysisMode.load(std::memory_order_relaxed) != 0) {
            Voice.Analyse(Analysis->VoiceMagnitudes.data(), HalfPoints, FftPoints);
        }
        Analysis->DetectPeaks(CurrentAthTable, CurrentContrastTable.load(std::memory_order_relaxed),
                              stereoFrame_);
    }
    FrameTimer.Pace();
    AnalyzeAndDispatch();
    SetEvent(FrameDoneEvent);
    const int rate = TargetFrameRate.load(std::memory_order_relaxed);
    if (rate != AppliedFrameRate) {
        AppliedFrameRate = rate;
        FrameTimer.ApplyFrameRate(rate);
    }
    if (IsVolumeJump(PreviousFrameLevel, FrameLevel, VolumeJumpThreshold.load(std::memory_order_relaxed))) {
        PostVolumeJump();
    }
    PreviousFrameLevel = FrameLevel;
}

void CSoundAnalyzer::AddMidiRecord(const AnalyzerInputRecord& record, int& count) {
    if (count < Analysis->InputCapacity()) {
        Analysis->AnalyzerInput[count++] = record;
        return;
    }
    // Full: the new note replaces the weakest when it is louder.
    auto weakest = std::min_element(Analysis->AnalyzerInput.begin(), Analysis->AnalyzerInput.begin() + count,
                                    [](const auto& a, const auto& b) { return a.level < b.level; });
    if (record.level > weakest->level) {
        *weakest = record;
    }
}

int CSoundAnalyzer::BuildMidiInput() {
    CEngineHost& host = EngineHost();
    const float hzPerBin =
        CurrentEffect[0] && CurrentEffect[0]->HzPerBin > 0.0f ? CurrentEffect[0]->HzPerBin : 1.0f;
    int count = 0;
    for (int channel = 0; channel < kMidiChannels; ++channel) {
        for (int note = 0; note < kMidiNotes; ++note) {
            const float level = host.MidiLevel(channel, note);
            if (!(level > 0.0f)) {
                continue;
            }
            if (note / 12 > 0) {
                double frequency = 0.0;
                CVeltane::GetNoteToFreq(static_cast<unsigned char>(note / 12),
                                        static_cast<unsigned char>(note % 12), &frequency);
                const double bins = frequency / hzPerBin;
                const int bin = std::isfinite(bins) ? static_cast<int>(std::clamp(bins, 0.0, 1e9)) : 0;
                const float pan = host.MidiPan(channel) * kMidiPanScale;
                AddMidiRecord({bin, level, std::isfinite(pan) ? pan : 0.0f}, count);
                // A note above the spectra's last bin has no place there: its pan is not carried.
                sound::WriteNotePan(Analysis->LeftDb, Analysis->RightDb, bin, pan);
            }
            host.DecayMidiNote(channel, note);
        }
    }
    return count;
}

void CSoundAnalyzer::RunAnalyzer(CNoteAnalyzer& analyzer, const NoteSettings& settings, int count,
                                 std::uint32_t rate, std::uint32_t points) {
    analyzer.Clear();
    analyzer.SetMixColorMode(settings.mixShape);
    analyzer.SetWaveMode(settings.waveMode);
    analyzer.SetMainToneMode(settings.mainTone);
    analyzer.SetMainAxisNumber(settings.mainAxis);
    analyzer.SetTotalShapeNumber(settings.totalShape);
    analyzer.SetAxisInternalNumber(static_cast<float>(settings.axisInternal));
    analyzer.SetVeltane(&ColorLib);
    analyzer.SetSampleFormat(rate, points);
    analyzer.SetInput(Analysis->AnalyzerInput.data(), count);
    analyzer.Analyze();
}

void CSoundAnalyzer::BuildShapes(CVisualEffect* const (&effects)[2], CNoteAnalyzer& notes) {
    for (unsigned i = 0; i < ScreenCount(); ++i) {
        if (CVisualEffect* effect = effects[i]) {
            effect->SetSpectra(Analysis->LeftDb.data(), Analysis->RightDb.data());
            effect->SetSamples(Analysis->LeftSamples.data());
            effect->SetFftSize(FftSize);
            effect->SetAnalyzer(&notes);
            effect->BuildShapes();
        }
    }
}

void CSoundAnalyzer::AnalyzeAndDispatch() {
    CEngineHost& host = EngineHost();
    int count = 0;
    if (host.MidiInputStarted()) {
        count = BuildMidiInput();
    } else if (host.MidiFileMode()) {
        if (host.MidiPlayerPlaying()) {
            host.ApplyMidiEvents(host.MidiPlayerPosition());
            count = BuildMidiInput();
        }
    } else {
        count = Analysis->BuildAudioInput(host.CurrentNoteSettings().shapeNumber, stereoFrame_);
    }
    Analysis->InputCount = count;

    // Both analysers of a cross-fade read the one format of this frame.
    const bool midi = host.MidiSource();
    const std::uint32_t rate = midi ? 44100 : StreamFormat().rate;
    const std::uint32_t points = midi ? 44100 : static_cast<std::uint32_t>(FftPoints);
    RunAnalyzer(CurrentAnalyzer, host.CurrentNoteSettings(), count, rate, points);
    BuildShapes(CurrentEffect, CurrentAnalyzer);
    if (CrossFadeActive.load(std::memory_order_relaxed) != 0) {
        RunAnalyzer(OutgoingAnalyzer, host.PreviousNoteSettings(), count, rate, points);
        BuildShapes(PreviousEffect, OutgoingAnalyzer);
    }
    if (Compositor) {
        Compositor->RenderScreens();
    }
}
