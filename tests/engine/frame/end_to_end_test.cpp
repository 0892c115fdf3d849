/*
 * Follows sound from a file through a decoder and the analysis to the engine's note records. A
 * generated WAV goes to a temporary file, the decoder found in the registry opens it, and the fake
 * output's source hands decoded samples to the engine whenever a frame asks for them. The frames
 * run on the test thread, so nothing has to be awaited.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/analysis/analysis_tables.h"
#include "platform/base/paths.h"
#include "sound/plugin_host/decoder_registry.h"
#include "tests/engine/frame/engine_fakes.h"
#include "tests/plugins/decoders/wav_maker.h"

using namespace enginetest;

namespace {

class EndToEnd : public EngineFixture {};

std::string AppDir() {
    const char* app = std::getenv("KALEVO_APP_DIR");
    return app ? app : "";
}

} // namespace

// A WAV of A4 (440 Hz) and E5 (660 Hz), decoded by our WAV decoder plug-in and played through the
// engine with the real tables: the two strongest note records are A4 and E5.
TEST_F(EndToEnd, ToneFileGivesItsTwoNotes) {
    ASSERT_FALSE(AppDir().empty());
    ASSERT_EQ(LoadAnalysisTables((AppDir() + "/Kalevo/dat").c_str()), 1);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kalevo-engine-" + std::to_string(::getpid()) + ".wav"))
            .string();
    std::vector<std::int16_t> samples;
    for (int i = 0; i < 44100; ++i) {
        const double t = i / 44100.0;
        // The two sines sum to at most 12000, well inside 16 bits, so no clipping adds tones of
        // its own.
        const auto v = static_cast<std::int16_t>(6000.0 * std::sin(2 * M_PI * 440.0 * t) +
                                                 6000.0 * std::sin(2 * M_PI * 660.0 * t));
        samples.push_back(v);
        samples.push_back(v);
    }
    ASSERT_TRUE(wavtest::WriteFile(path, wavtest::MakeWav(2, 16, 44100, samples)));

    plat::OverrideProgramFolder(AppDir());
    {
        CDecoderRegistry decoders;
        ASSERT_TRUE(decoders.EnumerateFileDecoders());
        quor::IManageFile* wav = decoders.FindFileDecoder("WAV");
        ASSERT_NE(wav, nullptr);
        ASSERT_EQ(wav->openFile(path.c_str()), 1u);
        // The source keeps the bare decoder pointer beyond this block, so no frame may run after
        // the close below.
        out.s.source = [wav](int bytes) {
            std::vector<std::int16_t> frame(bytes / 2);
            DWORD got = 0;
            wav->read(frame.data(), static_cast<PluginWord>(bytes), &got);
            return frame;
        };

        FftSize = 2048;
        CurrentAthTable = AthTableFor(FftSize);
        CurrentContrastTable = ContrastCurve(kContrast100);
        engine->Init();
        // At 4 bytes a stereo sample, three frames of 2048 points take 24576 of the file's 176400
        // bytes, so its end is not reached.
        Frames(3);
        wav->close();
    }
    plat::OverrideProgramFolder("");
    std::filesystem::remove(path);

    const CNoteAnalyzer& notes = engine->CurrentAnalyzer;
    ASSERT_GE(notes.NoteCount, 2);
    int found[2][2];
    for (int i = 0; i < 2; ++i) {
        CVeltane::GetFreqToNote(notes.NoteRecords[i].frequency, &found[i][0], &found[i][1], 12);
    }
    // Octave and pitch class as MIDI counts them: A4 is note 69, E5 note 76.
    EXPECT_EQ(found[0][0] * 12 + found[0][1], 69);
    // A4 above is 5 * 12 + 9 = 69, E5 here 6 * 12 + 4 = 76.
    EXPECT_EQ(found[1][0] * 12 + found[1][1], 76);
    for (int i = 2; i < notes.NoteCount; ++i) {
        EXPECT_LT(notes.NoteRecords[i].level, notes.NoteRecords[1].level);
    }
}
