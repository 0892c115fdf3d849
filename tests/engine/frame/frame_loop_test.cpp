#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/frame_timer.h"
#include "tests/engine/frame/engine_fakes.h"

using namespace enginetest;

namespace {

class FrameLoop : public EngineFixture {};

} // namespace

TEST_F(FrameLoop, IdleAndHeldFramesDoNoAnalysis) {
    engine->Init();
    // Stopped with nothing started: every frame redraws and never reads.
    PlayState = Stopped;
    out.s.started = false;
    Frames(3);
    EXPECT_EQ(compositor.redraws.Get(), 3);
    EXPECT_EQ(out.s.reads.Get(), 0);
    EXPECT_TRUE(FrameDoneEvent->IsSet());
    // Paused: redraws too, still no read.
    out.s.started = true;
    PlayState = Paused;
    Frames(1);
    EXPECT_EQ(compositor.redraws.Get(), 4);
    // Suspended while playing: no redraw, no read.
    PlayState = Playing;
    engine->SuspendAnalysis = 1;
    Frames(1);
    engine->SuspendAnalysis = 0;
    // Held: nothing at all.
    HoldEvent->Set();
    Frames(2);
    HoldEvent->Reset();
    EXPECT_EQ(out.s.reads.Get(), 0);
    EXPECT_EQ(compositor.renders.Get(), 0);
    EXPECT_EQ(compositor.redraws.Get(), 4);
    // Playing: read, analyse, draw.
    Frames(1);
    EXPECT_EQ(out.s.reads.Get(), 1);
    EXPECT_EQ(out.s.lastRequest, 4 * 512);
    EXPECT_EQ(compositor.renders.Get(), 1);
    EXPECT_EQ(effect.builds.Get(), 1);
    EXPECT_GT(effect.noteCount, 0);
    // A stop request ends the loop.
    StopEvent->Set();
    EXPECT_EQ(engine->Run(), 0);
}

TEST_F(FrameLoop, ShortReadIsDroppedWhole) {
    engine->Init();
    out.s.shortBy = 4;
    Frames(2);
    EXPECT_EQ(out.s.reads.Get(), 2);
    EXPECT_EQ(compositor.renders.Get(), 0);
    EXPECT_EQ(effect.builds.Get(), 0);
    EXPECT_TRUE(FrameDoneEvent->IsSet());
    out.s.shortBy = 0;
    Frames(1);
    EXPECT_EQ(compositor.renders.Get(), 1);
}

TEST_F(FrameLoop, MonoFramesUseTheFirstSamplesAndKeepTheRightSpectrum) {
    engine->Init();
    Frames(1); // stereo: 1 kHz left, 3 kHz right
    const auto rightBefore = engine->Analysis->RightDb;
    const int bin1k = static_cast<int>(std::lround(1000.0 * 512 / 44100));
    // A mono stream: the block holds 2N samples of one channel; only the first N are analysed.
    out.s.format.nChannels = 1;
    out.s.source = [](int bytes) {
        std::vector<std::int16_t> v(bytes / 2);
        for (size_t i = 0; i < v.size(); ++i) {
            v[i] =
                i < 512 ? static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 5000.0 * i / 44100)) : 30000;
        }
        return v;
    };
    Frames(1);
    EXPECT_EQ(engine->Analysis->RightDb, rightBefore);
    EXPECT_LT(engine->FrameLevel, 8001.0); // the loud second half is not read
    const int bin5k = static_cast<int>(std::lround(5000.0 * 512 / 44100));
    EXPECT_GT(engine->Analysis->LeftDb[bin5k], engine->Analysis->LeftDb[bin1k] + 20.0);
    EXPECT_EQ(effect.Channels, 1);
    // Peaks of a mono frame come from its own channel only: nothing at the right channel's 3 kHz.
    for (int i = 0; i < engine->Analysis->PeakCount; ++i) {
        EXPECT_NE(engine->Analysis->Peaks[i].bin, static_cast<int>(std::lround(3000.0 * 512 / 44100)));
    }
}

TEST_F(FrameLoop, CaptureStatesReadTheInputStreamWithItsLayout) {
    engine->Init();
    in.s.format.nSamplesPerSec = 96000; // kept whole: 32 bits
    PlayState = LineIn;
    Frames(1);
    EXPECT_EQ(in.s.reads.Get(), 1);
    EXPECT_EQ(out.s.reads.Get(), 0);
    EXPECT_EQ(effect.Channels, 2);
    EXPECT_EQ(effect.SampleRate, 96000u);
    EXPECT_FLOAT_EQ(effect.HzPerBin, 96000.0f / 512.0f);
    EXPECT_FLOAT_EQ(engine->CurrentAnalyzer.HzPerBin(), 96000.0f / 512.0f);
    PlayState = MicIn;
    Frames(1);
    EXPECT_EQ(in.s.reads.Get(), 2);
    EXPECT_EQ(effect.Channels, 1);
}

// The microphone is analysed as one channel made from the capture's stereo frames: its tones keep
// their frequency whether the sound arrives on both sides or on one.
TEST_F(FrameLoop, MicrophoneFramesMixTheCapturedPairsToOneChannel) {
    engine->Init();
    PlayState = MicIn;
    const int bin1k = static_cast<int>(std::lround(1000.0 * 512 / 44100));
    for (bool bothSides : {true, false}) {
        SCOPED_TRACE(bothSides ? "both sides" : "left only");
        in.s.source = [bothSides](int bytes) {
            std::vector<std::int16_t> v(bytes / 2);
            for (size_t i = 0; i + 1 < v.size(); i += 2) {
                v[i] = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 1000.0 * double(i / 2) / 44100));
                v[i + 1] = bothSides ? v[i] : 0;
            }
            return v;
        };
        Frames(1);
        const auto& db = engine->Analysis->LeftDb;
        const int loudest = static_cast<int>(std::max_element(db.begin(), db.begin() + 256) - db.begin());
        EXPECT_NEAR(loudest, bin1k, 1);
        EXPECT_EQ(effect.Channels, 1);
        EXPECT_NEAR(engine->FrameLevel, 8000.0, 1.0);
    }
}

TEST_F(FrameLoop, ShapeNumberLimitsTheAnalyserInputToOneHundred) {
    FftSize = 4096;
    engine->Init();
    // A comb of tones on exact bin centres, every 7th bin: some 280 peaks, with silence between.
    out.s.source = [](int bytes) {
        std::vector<std::int16_t> v(bytes / 2);
        for (size_t i = 0; i + 1 < v.size(); i += 2) {
            double s = 0;
            for (int bin = 21; bin < 1987; bin += 7) {
                s += std::sin(2 * M_PI * bin * static_cast<double>(i / 2) / 4096.0 + bin);
            }
            v[i] = v[i + 1] = static_cast<std::int16_t>(40.0 * s);
        }
        return v;
    };
    struct Case {
        int shapeNumber, expectedAtMost;
    } cases[] = {{3, 3}, {250, 100}, {0, 0}, {-7, 0}};
    for (const Case& c : cases) {
        host.current.shapeNumber = c.shapeNumber;
        Frames(1);
        EXPECT_LE(engine->Analysis->InputCount, c.expectedAtMost) << c.shapeNumber;
        if (c.shapeNumber == 3) {
            EXPECT_EQ(engine->Analysis->InputCount, 3);
        }
    }
    EXPECT_GT(engine->Analysis->PeakCount, 100);
}

TEST_F(FrameLoop, CrossFadeFeedsBothAnalysersTheSameInput) {
    engine->Init();
    host.current.mixShape = 1;
    CrossFadeActive = 1;
    Frames(1);
    EXPECT_EQ(effect.builds.Get(), 1);
    EXPECT_EQ(outgoing.builds.Get(), 1);
    EXPECT_EQ(effect.noteCount, 1); // mixed into one note
    EXPECT_GT(outgoing.noteCount, 1);
    EXPECT_EQ(engine->OutgoingAnalyzer.NoteRecords[0].bin, engine->CurrentAnalyzer.NoteRecords[0].bin);
}

TEST_F(FrameLoop, MidiNotesBecomeRecordsPanAndDecay) {
    engine->Init();
    host.midiInput = true;
    PlayState = MidiIn;
    out.s.started = false;
    host.levels[{0, 69}] = 80.0f;  // A4: 440 Hz, bin 440
    host.levels[{0, 11}] = 50.0f;  // octave 0: no record, still decays
    host.levels[{1, 127}] = 60.0f; // 12544 Hz: beyond the spectra, its pan not carried
    host.levels[{2, 60}] = 0.0f;   // silent: neither record nor decay
    host.pan[0] = -42.0f;
    host.pan[1] = 21.0f;
    Frames(1);
    EXPECT_EQ(out.s.reads.Get(), 0);
    EXPECT_EQ(effect.SampleRate, 44100u);
    EXPECT_FLOAT_EQ(effect.HzPerBin, 1.0f);
    ASSERT_EQ(engine->Analysis->InputCount, 2);
    const auto& input = engine->Analysis->AnalyzerInput;
    EXPECT_EQ(input[0].bin, 440);
    EXPECT_FLOAT_EQ(input[0].pan, -42.0f * 0.23809524f);
    EXPECT_EQ(input[1].bin, 12543);
    EXPECT_NEAR(engine->Analysis->LeftDb[440], 42.0 * 0.23809524, 1e-5);
    EXPECT_EQ(engine->Analysis->RightDb[440], 0.0);
    EXPECT_EQ(engine->Analysis->RightDb[4095], 0.0);
    const std::vector<std::pair<int, int>> decayed = {{0, 11}, {0, 69}, {1, 127}};
    EXPECT_EQ(host.decayed, decayed);
    EXPECT_EQ(engine->CurrentAnalyzer.NoteCount, 2);
    EXPECT_FLOAT_EQ(engine->CurrentAnalyzer.NoteRecords[0].frequency, 440.0f);
}

TEST_F(FrameLoop, MidiInputKeepsTheLoudestHundredNotes) {
    engine->Init();
    host.midiInput = true;
    PlayState = MidiIn;
    for (int channel = 0; channel < 16; ++channel) {
        for (int note = 12; note < 128; ++note) {
            host.levels[{channel, note}] = (channel == 15 && note >= 28) ? 90.0f : 10.0f;
        }
    }
    Frames(1);
    ASSERT_EQ(engine->Analysis->InputCount, 100);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(engine->Analysis->AnalyzerInput[i].level, 90.0f);
    }
    EXPECT_EQ(host.decayed.size(), 16u * 116u);
}

TEST_F(FrameLoop, MidiFileAppliesEventsOnlyWhilePlaying) {
    engine->Init();
    host.midiFile = true;
    host.playerPlaying = false;
    PlayState = Playing;
    out.s.started = false;
    host.levels[{0, 69}] = 80.0f;
    // isStop answers false while the file is merely not playing this frame; the player says stopped
    // here, so the frame is idle.
    Frames(1);
    EXPECT_EQ(compositor.renders.Get(), 0);
    host.playerPlaying = true;
    host.position = 1234;
    Frames(1);
    EXPECT_EQ(host.appliedPositions, std::vector<std::uint32_t>{1234});
    EXPECT_EQ(engine->Analysis->InputCount, 1);
    EXPECT_EQ(compositor.renders.Get(), 1);
}

namespace {

// A held clock for the pacing: every sleep moves it on by `sleepMs` (a real 1 ms sleep overshoots),
// every frame's work by `workMs`. Returns the clock at the start of each of `frames` paced frames.
struct PacedRun {
    double start = 0.0;
    double sleepMs = 1.0;
    std::vector<double> workMs = {5.0};
    int sleeps = 0;

    std::vector<double> Run(CFrameTimer& timer, int frames) {
        double now = start;
        timer.NextDeadline = now;
        std::vector<double> starts;
        for (int i = 0; i < frames; ++i) {
            timer.PaceWith([&] { return now; },
                           [&] {
                               ++sleeps;
                               now += sleepMs;
                           });
            starts.push_back(now);
            now += workMs[static_cast<std::size_t>(i) % workMs.size()];
        }
        return starts;
    }
};

} // namespace

TEST(FramePacing, KeepsTheSetRateWhateverTheSleepsOvershoot) {
    // Frame = 60 with sleeps of 1 ms that take 1.0 to 1.9 ms, and frames whose work fits the period:
    // 600 frames take ten seconds (less one period), not the 11 an extra millisecond a frame made.
    for (const double sleepMs : {1.0, 1.1, 1.5, 1.9}) {
        CFrameTimer timer(60);
        PacedRun run;
        run.sleepMs = sleepMs;
        run.workMs = {5.0, 12.0, 0.5};
        const std::vector<double> starts = run.Run(timer, 601);
        EXPECT_NEAR(starts.back() - starts.front(), 10000.0, sleepMs) << sleepMs;
        // No frame starts before its deadline, nor later than one sleep after it.
        for (std::size_t i = 1; i < starts.size(); ++i) {
            const double due = starts.front() + static_cast<double>(i) * (1000.0 / 60.0);
            ASSERT_GE(starts[i], due - 1e-3) << sleepMs << " frame " << i;
            ASSERT_LT(starts[i], due + sleepMs + 1e-3) << sleepMs << " frame " << i;
        }
    }
}

TEST(FramePacing, ALateFrameIsNotMadeUpWithABurst) {
    CFrameTimer timer(50); // 20 ms period
    struct Case {
        double work; // the first frame's work
        double gap;  // between the two frames after it
    };
    // A frame late by less than a period is followed by one that keeps to the grid (due at 40 ms);
    // one late past the next deadline too starts the grid again, a whole period on.
    for (const Case c : {Case{25.0, 15.0}, Case{45.0, 20.0}, Case{130.0, 20.0}}) {
        PacedRun run;
        run.workMs = {c.work, 1.0, 1.0, 1.0};
        const std::vector<double> starts = run.Run(timer, 4);
        EXPECT_DOUBLE_EQ(starts[1], c.work) << c.work; // due already: no sleep
        EXPECT_DOUBLE_EQ(starts[2] - starts[1], c.gap) << c.work;
        EXPECT_DOUBLE_EQ(starts[3] - starts[2], 20.0) << c.work;
    }
    // A frame due now does not sleep; a deadline that is no number starts the grid again.
    PacedRun run;
    timer.NextDeadline = 0.0;
    timer.PaceWith([] { return 7.0; }, [&] { ++run.sleeps; });
    EXPECT_EQ(run.sleeps, 0);
    EXPECT_DOUBLE_EQ(timer.NextDeadline, 20.0);
    timer.NextDeadline = std::numeric_limits<double>::quiet_NaN();
    timer.PaceWith([] { return 7.0; }, [&] { ++run.sleeps; });
    EXPECT_EQ(run.sleeps, 0);
    EXPECT_DOUBLE_EQ(timer.NextDeadline, 27.0);
}

TEST(FramePacing, ANewRateTakesEffectFromTheNextFrame) {
    CFrameTimer timer(10); // 100 ms
    double now = 0.0;
    timer.NextDeadline = 0.0;
    auto clock = [&] { return now; };
    auto sleep = [&] { now += 1.0; };
    timer.PaceWith(clock, sleep);
    EXPECT_DOUBLE_EQ(timer.NextDeadline, 100.0);
    timer.ApplyFrameRate(50);
    EXPECT_DOUBLE_EQ(timer.NextDeadline, 20.0);
    timer.PaceWith(clock, sleep);
    EXPECT_DOUBLE_EQ(now, 20.0);
    // Rates are kept within 1..1000 frames per second.
    timer.ApplyFrameRate(0);
    EXPECT_FLOAT_EQ(timer.FramePeriod, 1000.0f);
    timer.ApplyFrameRate(5000);
    EXPECT_FLOAT_EQ(timer.FramePeriod, 1.0f);
}

TEST(FramePacing, MeasuresTheRateOncePerSecond) {
    // Just started, and after 40 hours of running (where a float clock has 16 ms steps).
    for (double start : {0.0, 40 * 3600e3}) {
        CFrameTimer timer(60);
        timer.LastRateTime = start;
        for (int i = 0; i < 30; ++i) {
            timer.CountFrame(start + 10.0 * i);
        }
        EXPECT_EQ(timer.MeasuredFrameRate, 0.0f);
        timer.CountFrame(start + 1500.0);
        EXPECT_NEAR(timer.MeasuredFrameRate, 30 * 1000.0 / 1500.0, 1e-3) << start;
        EXPECT_EQ(timer.FrameCount, 1);
    }
}

TEST(FramePacing, KeepsMillisecondStepsAfterLongRuns) {
    // A frame due one period after the last waits the same whether the player has run for a second or
    // for 40 hours.
    int waits[2] = {};
    const double starts[2] = {1000.0, 40 * 3600e3};
    for (int i = 0; i < 2; ++i) {
        CFrameTimer timer(60);
        PacedRun run;
        run.start = starts[i];
        run.workMs = {0.0};
        const std::vector<double> frames = run.Run(timer, 2);
        EXPECT_DOUBLE_EQ(frames[1] - frames[0], 17.0) << starts[i];
        waits[i] = run.sleeps;
    }
    EXPECT_EQ(waits[0], 17);
    EXPECT_EQ(waits[1], waits[0]);
}
