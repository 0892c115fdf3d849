// Builds small WAVE files in memory for the decoder and playback tests.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace wavtest {

inline void Put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A canonical PCM file; `samples` holds one 16-bit value per channel per frame, interleaved, stored at
// `bits` (8: top byte offset by 128, 24: a zero low byte below the 16 bits).
inline std::vector<std::uint8_t> MakeWav(int channels, int bits, std::uint32_t rate,
                                         const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> data;
    for (std::int16_t s : samples) {
        if (bits == 8)
            data.push_back(static_cast<std::uint8_t>((s >> 8) + 128));
        else if (bits == 16)
            Put16(data, static_cast<std::uint16_t>(s));
        else {
            data.push_back(0);
            Put16(data, static_cast<std::uint16_t>(s));
        }
    }
    std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F'};
    Put32(out, static_cast<std::uint32_t>(36 + data.size()));
    for (char c : std::string("WAVEfmt "))
        out.push_back(static_cast<std::uint8_t>(c));
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, channels);
    Put32(out, rate);
    Put32(out, rate * channels * bits / 8);
    Put16(out, channels * bits / 8);
    Put16(out, bits);
    for (char c : std::string("data"))
        out.push_back(static_cast<std::uint8_t>(c));
    Put32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// A file of any format tag with the sample bytes as given; `speakers` set makes it EXTENSIBLE with that
// channel mask and `tag` as its sub-format.
inline std::vector<std::uint8_t> MakeWavBytes(int tag, int channels, int bits, std::uint32_t rate,
                                              const std::vector<std::uint8_t>& data,
                                              std::uint32_t speakers = 0) {
    const bool extensible = speakers != 0;
    std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F'};
    Put32(out, static_cast<std::uint32_t>((extensible ? 60 : 36) + data.size()));
    for (char c : std::string("WAVEfmt "))
        out.push_back(static_cast<std::uint8_t>(c));
    Put32(out, extensible ? 40 : 16);
    Put16(out, extensible ? 0xFFFE : tag);
    Put16(out, channels);
    Put32(out, rate);
    Put32(out, rate * channels * bits / 8);
    Put16(out, channels * bits / 8);
    Put16(out, bits);
    if (extensible) {
        Put16(out, 22);
        Put16(out, bits);
        Put32(out, speakers);
        // The sub-format GUID: the tag, then the fixed tail of the family.
        Put16(out, tag);
        for (int b : {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71})
            out.push_back(static_cast<std::uint8_t>(b));
    }
    for (char c : std::string("data"))
        out.push_back(static_cast<std::uint8_t>(c));
    Put32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// A stereo sine sweep of `frames` frames (left and right differ so a channel swap shows).
inline std::vector<std::int16_t> Tone(size_t frames, std::uint32_t rate = 44100) {
    std::vector<std::int16_t> s;
    for (size_t i = 0; i < frames; ++i) {
        double t = double(i) / rate;
        s.push_back(static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * 440 * t)));
        s.push_back(static_cast<std::int16_t>(9000 * std::sin(2 * M_PI * 660 * t)));
    }
    return s;
}

// A CD track file (".cda") naming the first track of a disc, as a file manager shows one.
inline std::vector<std::uint8_t> CdaTrack() {
    std::vector<std::uint8_t> cda = {'R', 'I', 'F', 'F'};
    Put32(cda, 36);
    cda.insert(cda.end(), {'C', 'D', 'D', 'A', 'f', 'm', 't', ' '});
    Put32(cda, 24);
    Put16(cda, 1);
    Put16(cda, 1);
    for (int i = 0; i < 5; ++i)
        Put32(cda, i == 2 ? 1000 : 0);
    return cda;
}

inline bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

inline std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::uint8_t buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0)
            bytes.insert(bytes.end(), buf, buf + n);
        std::fclose(f);
    }
    return bytes;
}

// A folder of this process under the temporary folder, removed with everything in it at the end.
struct ScratchFolder {
    explicit ScratchFolder(const std::string& name)
        : path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string operator/(const std::string& file) const { return (path / file).string(); }
    std::filesystem::path path;
};

// The largest difference between two equally long sample runs.
inline int MaxDifference(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
    int worst = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

} // namespace wavtest
