// What the effects read of the rest of the player behind one narrow seam: the clock that stamps
// shape births, the measured frame rate and the textures of the preset image library. The installed
// default reads TransitionTimer, the frame clock and the main window's image library; tests install
// fakes.
#pragma once

#include <string>

class YDXTexture;

class CEffectHost {
public:
    virtual ~CEffectHost() = default;

    // Milliseconds of TransitionTimer.
    virtual double Now();
    // Frames per second measured by the engine over the last second; 0 before the first second.
    virtual float MeasuredFrameRate();
    // The texture of a preset image for a screen, or null when the library has none.
    virtual YDXTexture* GetTexture(const std::string& name, int screen);
};

// The installed host (never null). Install only while the engine thread is stopped.
CEffectHost& EffectHost();
// Null restores the player's host.
void SetEffectHost(CEffectHost* host);

// Where the library's texture lookups go; set by the main window's image library for its lifetime.
class CEffectTextureSource {
public:
    virtual ~CEffectTextureSource() = default;
    virtual YDXTexture* GetTexture(const std::string& name, int screen) = 0;
};
void SetEffectTextureSource(CEffectTextureSource* source);
