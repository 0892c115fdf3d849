/*
 * Each frame runs from SetInput through Analyze to the public NoteRecords and the outline getters.
 * Analyze first has ColorNotes filter the input and give each note a frequency and colour, then
 * either copies or blends those notes, or passes them to AnalyzeMainTone for grouping, thinning
 * and pairing. Settings persist between frames, while the note and outline counts restart with
 * each Analyze. The fixed arrays need no further bounds checks because no stage yields more than
 * the 100 records SetInput admits.
 */
#include "engine/analysis/note_analyzer.h"

#include <algorithm>
#include <cmath>

#include "libs/veltane/veltane.h"

namespace {

constexpr double kNoKey = -9999.0;

// Stereo-position key of a pan: the nearest multiple of `step` (sign kept), or kNoKey beyond 250.
double PanKey(float pan, double step) {
    const double a = std::fabs(static_cast<double>(pan));
    if (!std::isfinite(a)) {
        return kNoKey;
    }
    // Halves round toward zero: with step 10, a pan of 15 gives k = 1 and key 10, while 16 gives k
    // = 2 and key 20.
    const double k = std::max(0.0, std::ceil((a - step / 2) / step));
    // The limit applies to the upper edge of the step, not to the pan: with step 10, pan 246 gives
    // k = 25 and edge 255, hence no key.
    if (k * step + step / 2 > 250.0) {
        return kNoKey;
    }
    // A small negative pan yields -0.0, which compares equal to 0.0 and so still falls in the
    // centre group.
    return (pan < 0 ? -1.0 : 1.0) * k * step;
}

// True when `ratio` lies within 0.02 of an even integer of at least 2.
bool NearEvenHarmonic(double ratio) {
    // A reference of 0 Hz makes the ratio infinite or NaN; such a note is not treated as a
    // harmonic.
    if (!std::isfinite(ratio)) {
        return false;
    }
    // A ratio of 3.99 rounds to 4 and matches; 1.0 rounds to 2 and misses by 1, so a note at the
    // same frequency is no harmonic.
    const double even = 2.0 * std::round(ratio / 2.0);
    return even >= 2.0 && std::fabs(ratio - even) <= 0.02;
}

} // namespace

CNoteAnalyzer::CNoteAnalyzer() {
    for (int i = 0; i < static_cast<int>(sine_.size()); ++i) {
        // 441 steps make one turn, so the last of the 442 entries closes the cycle at the value of
        // entry 0.
        sine_[i] = std::sin(i * 6.2831855f / 441.0f);
    }
    sineTable_ = {sine_.data(), static_cast<int>(sine_.size())};
    for (CShapeWave& wave : outlines_) {
        wave.SetSineTable(&sineTable_);
    }
    primaries_.reserve(kMaxNoteRecords);
    secondaries_.reserve(kMaxNoteRecords);
    group_.reserve(kMaxNoteRecords);
    owner_.reserve(kMaxNoteRecords);
}

void CNoteAnalyzer::Clear() {
    inputCount_ = 0;
    outlineCount_ = 0;
    NoteCount = 0;
}

int CNoteAnalyzer::SetMainToneMode(int on) {
    MainToneMode = on;
    return 1;
}

int CNoteAnalyzer::SetMainAxisNumber(int number) {
    mainAxisNumber_ = std::clamp(number, 1, kMaxNoteRecords);
    return 1;
}

int CNoteAnalyzer::SetTotalShapeNumber(int number) {
    totalShapeNumber_ = std::clamp(number, 0, kMaxNoteRecords);
    return 1;
}

int CNoteAnalyzer::SetAxisInternalNumber(float number) {
    // Becomes the width of a stereo group: 5 gives steps of 0.5 in pan. AnalyzeMainTone replaces a
    // result that is not positive with 0.0001.
    levelStep_ = number * 0.1f;
    return 1;
}

void CNoteAnalyzer::SetSampleFormat(std::uint32_t rate, std::uint32_t points) {
    if (rate != 0 && points != 0) {
        // 44100 Hz over 4096 points gives about 10.77 Hz per bin, which puts bin 41 near 441.4 Hz.
        hzPerBin_ = static_cast<float>(rate) / static_cast<float>(points);
    }
}

void CNoteAnalyzer::SetInput(const AnalyzerInputRecord* records, int count) {
    inputCount_ = records ? std::clamp(count, 0, kMaxNoteRecords) : 0;
    std::copy(records, records + inputCount_, input_.begin());
}

// Packs the accepted notes to the front of `out`, which needs room for as many records as were
// input. Without a colour library the notes stay black.
int CNoteAnalyzer::ColorNotes(NoteRecord* out) const {
    int count = 0;
    for (int i = 0; i < inputCount_; ++i) {
        const AnalyzerInputRecord& in = input_[i];
        // Levels below 1 (and NaN) make no note.
        if (!(in.level >= 1.0f)) {
            continue;
        }
        NoteRecord& note = out[count++];
        note.bin = in.bin;
        note.level = std::min(in.level, 100.0f);
        note.pan = std::isfinite(in.pan) ? in.pan : 0.0f;
        note.frequency = static_cast<float>(in.bin) * hzPerBin_;
        note.red = note.green = note.blue = 0;
        if (colorLib_) {
            colorLib_->GetRGB(note.frequency, &note.red, &note.green, &note.blue);
        }
    }
    return count;
}

int CNoteAnalyzer::AverageColor(std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue,
                                const NoteRecord* records, int count) {
    if (!records || count <= 0) {
        return 0;
    }
    double sum = 0, r = 0, g = 0, b = 0;
    for (int i = 0; i < count; ++i) {
        // The factor cancels in the divisions below, so only level ratios count: reds 200 and 100
        // at levels 75 and 25 average to about 175. The final cast drops the fraction.
        const double w = records[i].level * 0.012592593;
        sum += w;
        r += w * records[i].red;
        g += w * records[i].green;
        b += w * records[i].blue;
    }
    if (!(sum > 0.0)) {
        return 0;
    }
    *red = static_cast<std::uint8_t>(std::clamp(r / sum, 0.0, 255.0));
    *green = static_cast<std::uint8_t>(std::clamp(g / sum, 0.0, 255.0));
    *blue = static_cast<std::uint8_t>(std::clamp(b / sum, 0.0, 255.0));
    return 1;
}

void CNoteAnalyzer::AddOutline(const NoteRecord& fundamental, const NoteRecord* members, int count) {
    if (outlineCount_ >= kMaxNoteRecords) {
        return;
    }
    CShapeWave& wave = outlines_[outlineCount_++];
    wave.Reset(fundamental.frequency);
    for (int i = 0; i < count; ++i) {
        // Partials take whole levels: 37.9 goes in as 37.
        wave.AddPartial(members[i].frequency, static_cast<int>(members[i].level));
    }
}

int CNoteAnalyzer::Analyze() {
    outlineCount_ = 0;
    NoteCount = 0;
    const int coloured = ColorNotes(coloured_.data());
    if (coloured == 0) {
        return 1;
    }
    if (MainToneMode) {
        AnalyzeMainTone(coloured);
        return 1;
    }
    if (mixColorMode_) {
        // The blended record keeps bin, level, pan and frequency of the first accepted note; only
        // its colour is averaged.
        NoteRecords[0] = coloured_[0];
        AverageColor(&NoteRecords[0].red, &NoteRecords[0].green, &NoteRecords[0].blue, coloured_.data(),
                     coloured);
        NoteCount = 1;
    } else {
        std::copy(coloured_.begin(), coloured_.begin() + coloured, NoteRecords.begin());
        NoteCount = coloured;
    }
    if (waveMode_) {
        AddOutline(coloured_[0], coloured_.data(), coloured);
    }
    return 1;
}

void CNoteAnalyzer::AnalyzeMainTone(int coloured) {
    // 1. Group by stereo position; equal keys keep their input order.
    const double step = levelStep_ > 0.0f ? levelStep_ : 0.0001;
    struct Keyed {
        double key;
        NoteRecord note;
    };
    std::array<Keyed, kMaxNoteRecords> keyed;
    for (int i = 0; i < coloured; ++i) {
        keyed[i] = {PanKey(coloured_[i].pan, step), coloured_[i]};
    }
    // Unkeyed notes are not dropped: their key of -9999 sorts them to the front as a group of
    // their own.
    std::stable_sort(keyed.begin(), keyed.begin() + coloured,
                     [](const Keyed& a, const Keyed& b) { return a.key < b.key; });

    // 2 and 3. Per group: drop even harmonics of the group's first record, then keep the first few.
    std::vector<NoteRecord>& kept = group_;
    kept.clear();
    for (int first = 0; first < coloured;) {
        int end = first + 1;
        // Exact comparison works because equal multiples of the same step are computed
        // identically.
        while (end < coloured && keyed[end].key == keyed[first].key) {
            ++end;
        }
        // The centre may keep mainAxisNumber_ notes, other positions two at most. The limit is at
        // least 1, so a group's first note always survives.
        const int limit = keyed[first].key == 0.0 ? mainAxisNumber_ : std::min(mainAxisNumber_, 2);
        const float reference = keyed[first].note.frequency;
        int taken = 0;
        for (int i = first; i < end && taken < limit; ++i) {
            const NoteRecord& n = keyed[i].note;
            // With a 220 Hz reference, 440 and 880 Hz are dropped and 660 Hz stays. Dropped notes
            // do not use up the limit.
            if (i != first && n.frequency >= reference && NearEvenHarmonic(double(n.frequency) / reference)) {
                continue;
            }
            kept.push_back(n);
            ++taken;
        }
        first = end;
    }

    // 4 and 5. Strongest first; the first TotalShapeNumber are the primaries.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const NoteRecord& a, const NoteRecord& b) { return a.level > b.level; });
    const int primaryCount = std::min(static_cast<int>(kept.size()), totalShapeNumber_);
    primaries_.assign(kept.begin(), kept.begin() + primaryCount);
    secondaries_.assign(kept.begin() + primaryCount, kept.end());
    // Also reached when the total shape number is 0, its initial value; the frame then ends with
    // no notes.
    if (primaries_.empty()) {
        return; // no primary to draw or to pair with
    }

    // 6. Each secondary joins the primary nearest in pan.
    owner_.assign(secondaries_.size(), 0);
    for (size_t s = 0; s < secondaries_.size(); ++s) {
        const NoteRecord& sec = secondaries_[s];
        int best = 0;
        float bestDistance = std::fabs(sec.pan - primaries_[0].pan);
        for (int p = 1; p < primaryCount; ++p) {
            const float distance = std::fabs(sec.pan - primaries_[p].pan);
            if (distance < bestDistance) {
                best = p;
                bestDistance = distance;
            } else if (distance == bestDistance) {
                const float toCandidate = sec.frequency - primaries_[p].frequency;
                const float toBest = sec.frequency - primaries_[best].frequency;
                // On equal pan distance a later primary wins only if it is nearer in frequency and
                // on the same side. For a note at 400 Hz, a primary at 300 beats one at 100; for a
                // note at 280 Hz the two lie on opposite sides, so the earlier primary, at least
                // as strong, keeps it.
                const bool sameSide = (toCandidate > 0 && toBest > 0) || (toCandidate < 0 && toBest < 0);
                if (sameSide && std::fabs(toCandidate) < std::fabs(toBest)) {
                    best = p;
                }
            }
        }
        owner_[s] = best;
    }

    // 7. One note record (and outline) per primary, in primary order.
    std::array<NoteRecord, kMaxNoteRecords> members;
    for (int p = 0; p < primaryCount; ++p) {
        int count = 0;
        for (size_t s = 0; s < secondaries_.size(); ++s) {
            if (owner_[s] == p) {
                members[count++] = secondaries_[s];
            }
        }
        // Adding the primary itself keeps the count at 1 or more, so a primary without secondaries
        // still gets its colour and outline. Secondaries and primary together never exceed the 100
        // kept notes.
        members[count++] = primaries_[p];
        if (waveMode_) {
            AddOutline(primaries_[p], members.data(), count);
        }
        NoteRecord& note = NoteRecords[NoteCount++];
        // Copied after the outline is built, in the same loop, so in wave mode note and outline
        // share an index.
        note = primaries_[p];
        if (mixColorMode_) {
            AverageColor(&note.red, &note.green, &note.blue, members.data(), count);
        }
    }
}

std::uint16_t CNoteAnalyzer::GetShapeWaveLength(int index) const {
    // Bounded by outlineCount_ because outlines of earlier frames remain in the array beyond it.
    return index >= 0 && index < outlineCount_ ? outlines_[index].GetLength() : 0;
}

void CNoteAnalyzer::GetShapeWave(int index, double* out, float scale, short mode) const {
    if (index >= 0 && index < outlineCount_) {
        outlines_[index].Export(out, scale, mode);
    }
}
