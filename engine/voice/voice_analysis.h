// The pitch of a singing voice: a harmonic-sum estimate from the left magnitude spectrum of every
// loud frame, and the statistics shown beside the picture (lowest, highest and average pitch and
// the colour of the average). Everything runs on the engine thread; the statistics only grow.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class CVeltane;

// The pitch the panel counts: the E of the lowest guitar string.
inline constexpr float kLowestVoicePitch = 82.4f;
inline constexpr int kHarmonicSums = 8192;

class CVoiceAnalysis {
public:
    // One frame's left magnitudes (at least `halfPoints` of them, made absolute in place) for a
    // transform of `fftPoints`: the first four frames build the loudness baseline; later frames at
    // least as loud as it are estimated. 1 when the frame gave a pitch of at least 82.4 Hz.
    int Analyse(double* magnitudes, int halfPoints, int fftPoints);
    // Sets VoicePitch (0 when the strongest sum lies at bin 0 or 1) and HarmonicSum.
    void EstimatePitch(double* magnitudes, int halfPoints, int fftPoints);
    // Every third call with a pitch of at least 82.4 Hz updates the range and the average; 1 then.
    int UpdateStatistics();
    // The colour of the average pitch after an update.
    void BuildResult(CVeltane& colours);

    std::array<double, kHarmonicSums> HarmonicSum{};
    double VoicePitch = 0.0;
    double VoiceLoudness = 0.0;
    double VoiceBaseline = 0.0;
    int VoiceBaselineFrames = 0;
    int VoiceSampleCount = 0;
    int VoiceUpdateCount = 0;
    int VoiceUpdated = 0;
    int VoiceMinPitch = 10000;
    int VoiceMaxPitch = 0;
    int VoiceAveragePitch = 0;
    std::uint8_t VoiceRed = 0, VoiceGreen = 0, VoiceBlue = 0;
};

// Where between bins b - 1 and b + 2 the strongest harmonic sum lies, as an offset x from b (the
// pitch is at b - x), from the sums a, b, c, d at those four bins; 0 when the fit does not place it
// within them.
double RefinementOffset(double a, double b, double c, double d);
// Octave (1..9, 0 above 8139.2 Hz) and pitch class of a frequency by the octave table; 0 Hz (and
// anything not above 0) gives octave 1, pitch class 0.
void FrequencyToOctavePitch(double f, unsigned char* octave, unsigned char* pitchClass);
// "1C" .. "9B": the octave digit and the note; 220 Hz is "5A", 0 Hz "2C".
std::string VoiceNoteName(double f);
// Decimal with a comma between groups of three from the right; 0 gives an empty text.
std::string GroupedDigits(int value);

// The three lines of the panel, top to bottom.
struct VoicePanelTexts {
    std::string range, average, colour;
};
VoicePanelTexts FormatVoicePanel(const CVoiceAnalysis& voice);
