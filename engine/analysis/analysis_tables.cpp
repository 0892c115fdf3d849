/*
 * Loads two archives into one process-wide set of vectors and hands out raw pointers into them.
 * LoadAnalysisTables opens each archive, ReadValues checks and copies one entry at a time, and the
 * lookups return null while a vector is empty. A later load replaces the vectors and so ends the
 * pointers given out earlier; nothing here locks, so loading has to finish before readers start.
 */
#include "engine/analysis/analysis_tables.h"

#include <array>
#include <string>
#include <vector>

#include "core/infi/infi_archive.h"
#include "platform/base/paths.h"

namespace {

constexpr int kAthSizes[] = {512, 1024, 2048, 4096};
constexpr const char* kContrastNames[kContrastCurveCount] = {
    "Contrast100.dat", "Contrast055.dat", "Contrast040.dat", "Contrast030.dat", "Contrast020.dat"};

struct Tables {
    std::array<std::vector<double>, 4> ath;
    std::array<std::vector<float>, kContrastCurveCount> contrast;
};

Tables& Loaded() {
    static Tables tables;
    return tables;
}

// The first `count` values of T of the entry; false when it holds fewer. What an entry holds beyond
// its table is not the table's and is left unread.
template <class T>
bool ReadValues(CInFiArchive& archive, const char* name, size_t count, std::vector<T>& out) {
    InFiStream* stream = archive.OpenEntry(name);
    if (!stream) {
        return false;
    }
    // Stored little-endian, as the host: the bytes go straight into the values.
    std::vector<T> values(count);
    const size_t size = count * sizeof(T);
    // Size is compared first, so a short entry is never read: the 512-point table needs 256
    // doubles, 2048 bytes.
    const bool whole = stream->GetSize() >= size &&
                       stream->Read(values.data(), static_cast<unsigned>(size)) == static_cast<int>(size);
    archive.CloseEntry(stream);
    if (!whole) {
        return false;
    }
    // Assigned only after a whole read, so a failed reload leaves the earlier table in place.
    out = std::move(values);
    return true;
}

} // namespace

int LoadAnalysisTables(const char* dataFolder) {
    if (!dataFolder) {
        return 0;
    }
    Tables& tables = Loaded();
    bool ok = true;
    CInFiArchive ath;
    if (ath.Open(plat::JoinPath(dataFolder, "ath.dat").c_str()) != 1) {
        return 0;
    }
    for (int i = 0; i < 4; ++i) {
        const std::string name = std::to_string(kAthSizes[i]) + ".ath";
        // ReadValues stands left of && and therefore runs even after a failure; one bad entry does
        // not keep the rest from loading.
        ok = ReadValues(ath, name.c_str(), kAthSizes[i] / 2, tables.ath[i]) && ok;
    }
    CInFiArchive contrast;
    if (contrast.Open(plat::JoinPath(dataFolder, "contrast.dat").c_str()) != 1) {
        return 0;
    }
    for (int i = 0; i < kContrastCurveCount; ++i) {
        ok = ReadValues(contrast, kContrastNames[i], 100, tables.contrast[i]) && ok;
    }
    return ok ? 1 : 0;
}

const double* AthTableFor(int fftSize) {
    for (int i = 0; i < 4; ++i) {
        if (kAthSizes[i] == fftSize) {
            const std::vector<double>& t = Loaded().ath[i];
            return t.empty() ? nullptr : t.data();
        }
    }
    return nullptr;
}

const float* ContrastCurve(int index) {
    if (index < 0 || index >= kContrastCurveCount) {
        return nullptr;
    }
    const std::vector<float>& c = Loaded().contrast[index];
    return c.empty() ? nullptr : c.data();
}
