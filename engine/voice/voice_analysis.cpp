/*
 * Turns magnitude spectra into a voice pitch, statistics and panel texts. Analyse learns a
 * loudness baseline, then passes frames at least that loud to EstimatePitch, which sums harmonics
 * per bin and refines the strongest with RefinementOffset. UpdateStatistics samples the resulting
 * VoicePitch, and BuildResult, which belongs after it, turns a fresh average into a colour.
 * FormatVoicePanel only reads these fields.
 */
#include "engine/voice/voice_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "libs/veltane/veltane.h"

namespace {

constexpr int kBaselineFrames = 4;
constexpr int kHarmonics = 8;
constexpr float kPeakRatio = 2.24f;
constexpr std::array<float, kHarmonics + 1> kWeights = {0.0f, 1.0f, 0.95f, 0.95f, 0.9f,
                                                        0.9f, 0.9f, 0.9f,  0.9f};

// The octave table: below `limit` the octave is `octave`, counted from `base`.
struct OctaveRow {
    double limit;
    unsigned char octave;
    double base;
};
// Rows rise by limit and the first match wins, so a frequency equal to a limit belongs to the next
// row: 254.4 gives octave 5, class 0.
constexpr std::array<OctaveRow, 9> kOctaveRows = {{{31.9, 1, 15.92},
                                                   {63.7, 2, 31.83},
                                                   {127.3, 3, 63.65},
                                                   {254.4, 4, 127.3},
                                                   {508.7, 5, 254.4},
                                                   {1017.4, 6, 508.7},
                                                   {2034.8, 7, 1017.4},
                                                   {4069.6, 8, 2034.8},
                                                   {8139.2, 9, 4069.6}}};

constexpr std::array<const char*, 12> kNotes = {"C",  "C#", "D",  "D#", "E",  "F",
                                                "F#", "G",  "G#", "A",  "A#", "B"};
constexpr int kNoteNames = 108;

} // namespace

int CVoiceAnalysis::Analyse(double* magnitudes, int halfPoints, int fftPoints) {
    const int h = std::clamp(halfPoints, 0, kHarmonicSums);
    double loudness = 0.0;
    for (int i = 0; i < h; ++i) {
        magnitudes[i] = std::fabs(magnitudes[i]);
        loudness += magnitudes[i];
    }
    VoiceLoudness = loudness;
    if (VoiceBaselineFrames < kBaselineFrames) {
        // Four quarters add up to the mean: loudness 100, 200, 300 and 400 give a baseline of 250.
        VoiceBaseline += 0.25 * loudness;
        ++VoiceBaselineFrames;
        return 0;
    }
    if (loudness < VoiceBaseline) {
        return 0; // a quiet frame keeps the last pitch
    }
    // EstimatePitch returns without writing when it finds no usable bin, so the old pitch must be
    // cleared first.
    VoicePitch = 0.0;
    EstimatePitch(magnitudes, h, fftPoints);
    return VoicePitch >= kLowestVoicePitch ? 1 : 0;
}

void CVoiceAnalysis::EstimatePitch(double* m, int halfPoints, int fftPoints) {
    // Two entries stay spare because the refinement reads HarmonicSum up to b + 2.
    const int h = std::clamp(halfPoints, 0, kHarmonicSums - 2);
    // Isolated peaks keep only themselves: their four neighbours go to 0.
    for (int k = 2; k < h - 2; ++k) {
        // In 1, 3, 10, 4, 2 the 10 passes (2.24 * 2 is 4.48) and leaves 0, 0, 10, 0, 0. The scan
        // works in place, so later bins meet neighbours already cleared.
        if (m[k] >= m[k - 1] && m[k] >= m[k + 1] && m[k] >= kPeakRatio * m[k - 2] &&
            m[k] >= kPeakRatio * m[k + 2]) {
            m[k - 2] = m[k - 1] = m[k + 1] = m[k + 2] = 0.0;
        }
    }
    // Scales the band limits to the transform: 4096 points give q = 8, t1 = 504 and t2 = 1016.
    const int q = fftPoints / 512;
    const int t1 = 63 * q, t2 = 127 * q;
    HarmonicSum.fill(0.0);
    for (int harmonic = 1; harmonic <= kHarmonics; ++harmonic) {
        int j = 0;
        // Stepping k by the harmonic number while j counts by one adds the window around bin j *
        // harmonic to entry j. Entry 20 thus gathers from bins 20, 40, 60 up to 160, as far as the
        // spectrum reaches.
        for (int k = 0; k <= h - 3; k += harmonic) {
            // The window widens towards high bins; it never reaches below bin 0 (small transforms
            // have no narrow band at all).
            const int reach = k == 0 ? 0 : k <= t1 ? 1 : k <= t2 ? 2 : 3;
            const int lo = std::max(k - reach, 0);
            const int hi = k == 0 ? 1 : k + reach;
            double v = m[lo];
            for (int i = lo + 1; i <= hi; ++i) {
                v = std::max(v, m[i]);
            }
            HarmonicSum[static_cast<std::size_t>(j)] += kWeights[static_cast<std::size_t>(harmonic)] * v;
            ++j;
        }
    }
    int b = 0;
    for (int j = 1; j < h; ++j) {
        if (HarmonicSum[static_cast<std::size_t>(j)] > HarmonicSum[static_cast<std::size_t>(b)]) {
            b = j;
        }
    }
    if (b < 2 || fftPoints <= 0) {
        return;
    }
    const double x = RefinementOffset(
        HarmonicSum[static_cast<std::size_t>(b - 1)], HarmonicSum[static_cast<std::size_t>(b)],
        HarmonicSum[static_cast<std::size_t>(b + 1)], HarmonicSum[static_cast<std::size_t>(b + 2)]);
    // With 4096 points a bin is 10.77 Hz wide; b = 20 and x = 0.25 give 212.6, stored as 212.
    VoicePitch = std::fabs(std::trunc(44100.0 / fftPoints * (b - x)));
}

double RefinementOffset(double a, double b, double c, double d) {
    const double c3 = 3.0 * (1.115 * b - 0.885 * a - 1.115 * c + 0.885 * d);
    const double c2 = 1.23 * c - 2.115 * b + 2.0 * 0.885 * a - 0.885 * d;
    const double c1 = 0.885 * (c - a);
    double x = 0.0;
    if (c3 == 0.0) {
        x = 0.5 * c1 * c2;
    } else {
        // The cubic through b and c, with end slopes that also use a and d, has its maximum at
        // this root; a negative s means it has no turning point. Sums 1, 2, 1.5, 1 give x of about
        // -0.16, so the larger right neighbour moves the pitch up to b + 0.16.
        const double s = c2 * c2 - c1 * c3;
        x = s < 0.0 ? 0.0 : (std::sqrt(s) + c2) / c3;
    }
    // An offset beyond the four bins (a nearly flat fit divides by almost nothing) says nothing
    // about the pitch: the strongest bin stands.
    if (!std::isfinite(x) || x > 1.0 || x < -2.0) {
        return 0.0;
    }
    return x;
}

int CVoiceAnalysis::UpdateStatistics() {
    const double p = VoicePitch;
    // VoicePitch holds whole Hz, so 83 is the lowest value that passes.
    if (!(p >= kLowestVoicePitch)) {
        return 0;
    }
    // Two qualifying calls are only counted and the third goes on; a low pitch between them does
    // not reset the count.
    if (VoiceSampleCount < 2) {
        ++VoiceSampleCount;
        return 0;
    }
    ++VoiceUpdateCount;
    VoiceUpdated = 1;
    const int whole = static_cast<int>(std::min(std::trunc(p), 2147483647.0));
    if (p < VoiceMinPitch) {
        VoiceMinPitch = whole;
    }
    if (p > VoiceMaxPitch) {
        VoiceMaxPitch = whole;
    }
    // The newest pitch weighs half, unlike in a plain mean: 200, 300, 100 give 200, 250, 175.
    VoiceAveragePitch =
        VoiceAveragePitch == 0 ? whole : static_cast<int>(std::trunc((VoiceAveragePitch + p) / 2.0));
    VoiceSampleCount = 0;
    return 1;
}

void CVoiceAnalysis::BuildResult(CVeltane& colours) {
    if (VoiceUpdated != 0 && VoiceUpdateCount > 0) {
        colours.GetRGB(static_cast<double>(VoiceAveragePitch), &VoiceRed, &VoiceGreen, &VoiceBlue);
    }
    // Cleared so that the colour is looked up once per update, not on every call.
    VoiceUpdated = 0;
}

void FrequencyToOctavePitch(double f, unsigned char* octave, unsigned char* pitchClass) {
    if (!(f > 0.0)) {
        *octave = 1;
        *pitchClass = 0;
        return;
    }
    for (const OctaveRow& row : kOctaveRows) {
        if (f < row.limit) {
            *octave = row.octave;
            // Below the first row's base the class would be negative: it is the row's C.
            const double steps = std::trunc(12.0 * std::log2(f / row.base));
            *pitchClass = static_cast<unsigned char>(std::clamp(steps, 0.0, 12.0));
            return;
        }
    }
    *octave = 0;
    *pitchClass = 0;
}

std::string VoiceNoteName(double f) {
    unsigned char octave = 0, pitch = 0;
    FrequencyToOctavePitch(f, &octave, &pitch);
    // A class of 12 names the next octave's C; the ninth octave's top has no name beyond "9B".
    const int index = std::min(std::min<int>(octave, 8) * 12 + pitch, kNoteNames - 1);
    // 220 Hz has octave 4 and class 9, so index 57, which reads 5A.
    return std::to_string(index / 12 + 1) + kNotes[static_cast<std::size_t>(index % 12)];
}

std::string GroupedDigits(int value) {
    if (value == 0) {
        return {};
    }
    // Widened before negation, since the lowest int has no positive counterpart.
    const std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // 1234567 gets commas at i = 1 and i = 4, where 6 and 3 digits remain.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

VoicePanelTexts FormatVoicePanel(const CVoiceAnalysis& voice) {
    char line[160];
    VoicePanelTexts texts;
    const std::string maxDigits = GroupedDigits(voice.VoiceMaxPitch);
    const std::string maxName = VoiceNoteName(voice.VoiceMaxPitch);
    // 10000 is the field's starting value and marks that no lowest pitch has been recorded.
    if (voice.VoiceMinPitch == 10000) {
        std::snprintf(line, sizeof line, "Voice Dynamic Range : 0 ~ %sHz(1C ~ %s)", maxDigits.c_str(),
                      maxName.c_str());
    } else {
        std::snprintf(line, sizeof line, "Voice dynamic range : %d ~ %sHz(%s ~ %s)", voice.VoiceMinPitch,
                      maxDigits.c_str(), VoiceNoteName(voice.VoiceMinPitch).c_str(), maxName.c_str());
    }
    texts.range = line;
    std::snprintf(line, sizeof line, "Average Pitch : %dHz(%s)", voice.VoiceAveragePitch,
                  VoiceNoteName(voice.VoiceAveragePitch).c_str());
    texts.average = line;
    std::snprintf(line, sizeof line, "Voice Average Color : (R%d, G%d, B%d)", voice.VoiceRed,
                  voice.VoiceGreen, voice.VoiceBlue);
    texts.colour = line;
    return texts;
}
