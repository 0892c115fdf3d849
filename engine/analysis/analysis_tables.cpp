#include "engine/analysis/analysis_tables.h"

#include <array>
#include <cstring>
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

// The entry's bytes when it holds exactly `count` values of T.
template <class T>
bool ReadValues(CInFiArchive& archive, const char* name, size_t count, std::vector<T>& out) {
    InFiStream* stream = archive.OpenEntry(name);
    if (!stream) {
        return false;
    }
    std::vector<unsigned char> bytes(count * sizeof(T));
    const bool whole =
        stream->GetSize() == bytes.size() &&
        stream->Read(bytes.data(), static_cast<unsigned>(bytes.size())) == static_cast<int>(bytes.size());
    archive.CloseEntry(stream);
    if (!whole) {
        return false;
    }
    std::vector<T> values(count);
    std::memcpy(values.data(), bytes.data(), bytes.size()); // stored little-endian, as the host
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
