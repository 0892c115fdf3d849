// Drives one effect of a built-in preset frame by frame without the player: the preset and its
// images from the data packages, the sound analysed as the engine does it, the effect rendered into
// its target and the target shown on a view-sized back buffer. The frame tool and the effect
// benchmarks share it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FrameDriverConfig {
    std::string preset;     // a built-in preset's name, "Preset1" ...
    std::string dataFolder; // the program's data folder with config.dat, ath.dat and the shape packages
    int width = 640;        // the view
    int height = 480;
    int fftSize = 2048;
    int shapeSize = 128; // which shape package: 64, 128 or 256
    int sampleRate = 44100;
};

class CFrameDriver {
public:
    CFrameDriver();
    ~CFrameDriver();
    CFrameDriver(const CFrameDriver&) = delete;
    CFrameDriver& operator=(const CFrameDriver&) = delete;

    // False with the reason when the preset, its effect, its images or the device cannot be had.
    bool Open(const FrameDriverConfig& config, std::string* error);
    // One frame: analyses fftSize stereo frames of 16-bit PCM (interleaved), builds the shapes at
    // `timeMs` and renders them into the target, then onto the back buffer.
    bool RenderFrame(const std::int16_t* pcm, double timeMs);
    // Presents the back buffer, as the player does after every frame.
    bool Present();
    // The back buffer: width x height 0x00RRGGBB words, top row first.
    bool ReadView(std::vector<std::uint32_t>* pixels);
    const std::string& EffectName() const;
    int TargetWidth() const;
    int TargetHeight() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// PCM for a frame tool or benchmark: the frames of a WAV file as 16-bit stereo, or null with the
// reason.
bool LoadWavFrames(const std::string& path, std::vector<std::int16_t>* stereo, int* rate, std::string* error);
// A generated chord (C major over two octaves with a slowly moving pan and level), 16-bit stereo.
std::vector<std::int16_t> ChordFrames(int rate, double seconds);
// Writes width x height 0x00RRGGBB words as an 8-bit RGB PNG file.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels);
