// Writes the analysis tables that the peak picker reads, as raw little-endian files for the package
// tool:
//
//   512.ath, 1024.ath, 2048.ath, 4096.ath: N/2 doubles each, the absolute threshold of hearing at the
//   centre frequency of every bin of an N-point transform at 44100 Hz (bin k: k * 44100 / N hertz), on
//   the transform's decibel scale. The threshold in dB SPL is Terhardt's approximation
//       T(f) = 3.64 (f/1000)^-0.8 - 6.5 exp(-0.6 (f/1000 - 3.3)^2) + 0.001 (f/1000)^4,
//   evaluated at no less than 20 Hz (bin 0 and the lowest bins take the 20 Hz value). A full-scale
//   16-bit sine is taken as 96 dB SPL; on the transform's scale it reads 20 log10(32767 / 2), about
//   84.3 dB, so the table holds T(f) - 96 + 84.3 + 24. Where the threshold would lie above a full-scale
//   sine (the top of the band) it is held at the full-scale reading: nothing there is audible.
//
//   The 24 dB of headroom are chosen for the peak levels the engine derives from this table: a peak
//   reads its decibels above the threshold, scaled by 100 / the loudness curve of the FFT size, and
//   below the curve's knee (a few hundred hertz) that scale reaches about 1.8. Without headroom a
//   full-scale sine near 260 Hz would read 131 and anything louder than about -15 dBFS would read the
//   same top level. The smallest whole number of decibels that keeps a full-scale sine at every bin
//   of every size at or below 95 is 24 (worst case: bin 6 of 1024 points); a -6 dBFS sine then reads
//   about 6 levels lower than a 0 dBFS one and a -60 dBFS sine at 1 kHz about 9.
//
//   Contrast100.dat, Contrast055.dat, Contrast040.dat, Contrast030.dat, Contrast020.dat: 100 floats
//   each, the gain applied to a peak of level L (0..99). Curve c is g(L) = (L / 99)^(100 / c - 1):
//   c = 100 is the identity (exponent 0), and the smaller c the steeper the curve, so strong peaks keep
//   nearly all their level while weak ones fade (c = 20 keeps a level-50 peak at 6%).
//
// Usage: kalevo_tablegen <output folder>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double kSampleRate = 44100.0;
constexpr double kFullScaleSpl = 96.0;
constexpr double kHeadroomDb = 24.0;

double FullScaleReading() {
    return 20.0 * std::log10(32767.0 / 2.0);
}

double TerhardtSpl(double hz) {
    const double f = std::max(hz, 20.0) / 1000.0;
    return 3.64 * std::pow(f, -0.8) - 6.5 * std::exp(-0.6 * (f - 3.3) * (f - 3.3)) + 0.001 * std::pow(f, 4.0);
}

template <class T>
bool WriteLittleEndian(const std::string& path, const std::vector<T>& values) {
    std::vector<unsigned char> bytes(values.size() * sizeof(T));
    for (size_t i = 0; i < values.size(); ++i) {
        unsigned char raw[sizeof(T)];
        std::memcpy(raw, &values[i], sizeof(T));
        // The host is little-endian on every platform we build for; keep the byte order explicit anyway.
        if constexpr (std::endian::native == std::endian::big) {
            std::reverse(raw, raw + sizeof(T));
        }
        std::memcpy(&bytes[i * sizeof(T)], raw, sizeof(T));
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "kalevo_tablegen: cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kalevo_tablegen <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const double offset = FullScaleReading() - kFullScaleSpl + kHeadroomDb;
    for (int n : {512, 1024, 2048, 4096}) {
        std::vector<double> table(n / 2);
        for (int k = 0; k < n / 2; ++k) {
            table[k] = std::min(TerhardtSpl(k * kSampleRate / n) + offset, FullScaleReading());
        }
        if (!WriteLittleEndian(folder + "/" + std::to_string(n) + ".ath", table)) {
            return 1;
        }
    }
    for (int c : {100, 55, 40, 30, 20}) {
        std::vector<float> curve(100);
        const double exponent = 100.0 / c - 1.0;
        for (int level = 0; level < 100; ++level) {
            curve[level] = static_cast<float>(exponent == 0.0 ? 1.0 : std::pow(level / 99.0, exponent));
        }
        char name[32];
        std::snprintf(name, sizeof name, "/Contrast%03d.dat", c);
        if (!WriteLittleEndian(folder + name, curve)) {
            return 1;
        }
    }
    return 0;
}
