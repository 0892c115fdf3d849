// Keeps the synthesiser's mix under full scale. Many voices sounding at once add up past what the
// 16-bit output can hold; clipping them would crack, so the whole mix is turned down for a moment
// instead: at once when a peak would pass the ceiling, and back up smoothly afterwards.
#pragma once

namespace tonewire {

class PeakLimiter {
public:
    // `ceiling` is the loudest sample let through (1 is full scale); the gain takes about
    // `releaseSeconds` to come most of the way back after a peak.
    PeakLimiter(int sampleRate, float ceiling, float releaseSeconds);

    // Scales the stereo frames in place; both channels share one gain, so the stereo image stays.
    void Process(float* left, float* right, int frames);

    float Gain() const { return gain_; }

private:
    float ceiling_;
    float recovery_; // the share of the gain's distance from 1 that is left after one frame
    float gain_ = 1.0f;
};

} // namespace tonewire
