/*
 * Builds the input files of a soak run: a synthesised WAV, a computed PNG and a repacked preset
 * archive. The song and the picture are made wholly in memory and then written out. The preset
 * starts from an existing archive: its preset entry is unpacked and parsed, its picture lists are
 * edited in the parsed record, and the entry is rebuilt and packed beside the picture's bytes. The
 * picture file must therefore exist before the preset is made. The first two report failure as
 * false, the preset as a sentence saying why.
 */
#include "bench/soak/soak_fixtures.h"

#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/infi/infi_archive.h"
#include "core/infi/infi_writer.h"
#include "presets/files/preset_entry.h"
#include "tests/plugins/decoders/wav_maker.h"

namespace soak {

namespace {

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing before the test brings a failed write of buffered bytes into the result; a path
    // that would not open gives false here too.
    return static_cast<bool>(out.flush());
}

// Keeps the names of a list that are the built-in shapes (BasicNewNN.bmp), which every player has,
// so that the preset names no picture but the one packed with it.
template <std::size_t Slots, std::size_t Size>
void KeepBuiltInShapes(std::int32_t* count, std::int32_t* index, char (&names)[Slots][Size]) {
    std::int32_t kept = 0;
    // Compacts in place: `kept` never passes `i`, so no name is overwritten before it is read.
    // With "a.bmp", "BasicNew01.bmp", "BasicNew02.bmp" and a count of 3, the two shapes move to
    // slots 0 and 1 and the count becomes 2.
    for (std::int32_t i = 0; i < *count && i < static_cast<std::int32_t>(Slots); ++i) {
        const std::string name = RecordText(names[i]);
        if (name.rfind("BasicNew", 0) == 0) {
            SetRecordText(names[kept++], name);
        }
    }
    // Blanks the slots past the old count as well, so no stale name stays in the record.
    for (auto i = static_cast<std::size_t>(kept); i < Slots; ++i) {
        SetRecordText(names[i], "");
    }
    *count = kept;
    if (index && *index >= kept) {
        *index = 0;
    }
}

} // namespace

bool WriteSong(const std::string& path, int seconds) {
    constexpr int kRate = 44100;
    const auto frames = static_cast<std::size_t>(kRate) * static_cast<std::size_t>(seconds);
    std::vector<std::int16_t> samples(frames * 2);
    double phase = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Up through six octaves every ten seconds, with a beat of four a second.
        const double frequency = 55.0 * std::pow(2.0, std::fmod(t, 10.0) * 0.6);
        // The phase is summed sample by sample because the frequency keeps changing; when the
        // sweep drops from near 3520 Hz back to 55 Hz the wave carries on without a jump.
        phase += 2 * M_PI * frequency / kRate;
        // Restarts at 1 every quarter second and has decayed to about 0.007 (e^-5) by the next
        // beat.
        const double beat = std::exp(-std::fmod(t, 0.25) * 20.0);
        const double value = 0.5 * std::sin(phase) + 0.3 * beat * std::sin(2 * M_PI * 80.0 * t);
        // The two parts peak at 0.5 + 0.3, so a sample stays within 24000 either way and fits 16
        // bits.
        samples[2 * i] = samples[2 * i + 1] = static_cast<std::int16_t>(std::lround(value * 30000.0));
    }
    return WriteBytes(path, wavtest::MakeWav(2, 16, kRate, samples));
}

bool WritePicture(const std::string& path) {
    constexpr int kWidth = 256, kHeight = 192;
    std::vector<unsigned char> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            unsigned char* p = &rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3];
            p[0] = static_cast<unsigned char>(x);
            // Scales rows 0 to 191 onto 0 to 255; the 256 columns need no scaling.
            p[1] = static_cast<unsigned char>(y * 255 / (kHeight - 1));
            p[2] = static_cast<unsigned char>((x ^ y) & 0xFF);
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that the rows lie packed without padding, as `rgb` holds
    // them.
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

std::string WritePicturePreset(const std::string& base, const std::string& picture, const std::string& out) {
    CInFiArchive package;
    if (!package.Open(base.c_str())) {
        return base + " is no preset file";
    }
    InFiStream* stream = package.OpenEntry("PresetData");
    if (!stream) {
        return base + " holds no preset";
    }
    std::vector<unsigned char> entry(stream->GetSize());
    const bool read =
        stream->Read(entry.data(), static_cast<unsigned>(entry.size())) == static_cast<int>(entry.size());
    package.CloseEntry(stream);
    PresetEntryParts parts;
    // A short read is reported only here, after the stream was closed, so both outcomes close it.
    if (!read || !ParsePresetEntry(entry.data(), entry.size(), parts)) {
        return base + "'s preset cannot be read";
    }
    std::ifstream in(picture, std::ios::binary);
    const std::vector<unsigned char> pictureBytes((std::istreambuf_iterator<char>(in)),
                                                  std::istreambuf_iterator<char>());
    // Catches a picture that is missing and one of zero length alike.
    if (pictureBytes.empty()) {
        return picture + " cannot be read";
    }
    // The record and the archive entry must carry the same name, so the folder is dropped once for
    // both: "work/a.png" becomes "a.png".
    const std::string name = std::filesystem::path(picture).filename().string();
    PresetFileRecord& r = *parts.record;
    KeepBuiltInShapes(&r.nShapeCnt, &r.nShapeIndex, r.aStrShape);
    KeepBuiltInShapes(&r.nShapeBoxCnt, &r.nShapeBoxIndex, r.aStrShapeBox);
    KeepBuiltInShapes(&r.nShapeRootBoxCnt, nullptr, r.aStrShapeRootBox);
    r.nBgType = 1;
    r.nBgIndex = 0;
    r.nBgCnt = 1;
    SetRecordText(r.aStrBg[0], name);
    r.nBgBoxIndex = 0;
    r.nBgBoxCnt = 1;
    SetRecordText(r.aStrBgBox[0], name);
    const std::vector<unsigned char> bytes = BuildPresetEntry(parts.header, r, parts.options, parts.images);
    CInFiWriter writer(20);
    if (!writer.AddEntry(0, nullptr, "PresetData", "PresetData", 0, 0, 0, 0, nullptr,
                         static_cast<unsigned>(bytes.size()), bytes.data()) ||
        !writer.AddEntry(0, nullptr, name.c_str(), name.c_str(), 0, 0, 0, 0, nullptr,
                         static_cast<unsigned>(pictureBytes.size()), pictureBytes.data()) ||
        writer.Write(out.c_str()) != 1) {
        return out + " cannot be written";
    }
    return {};
}

} // namespace soak
