// What preset application asks of the main window, the panels, the player bar, the display outputs
// and the image library, behind one narrow seam. The base class answers for a player without panels
// (nothing to tell, no transition delay) and reaches the display outputs itself; the shell installs
// its own host at start-up; tests install fakes.
#pragma once

#include <string>

class IDirect3DDevice9;
struct ControlEnableRecord;
struct PresetData;

// One texture the image library should hold for a screen.
struct PresetTextureRequest {
    std::string name;
    int screen;
    IDirect3DDevice9* device;
    unsigned long filter;
    unsigned levels;
    bool previousGroup; // the group of the outgoing preset
};

class CSequenceHost {
public:
    virtual ~CSequenceHost() = default;

    // The preference panel's automatic preset change offered (more than one preset plays) or not.
    virtual void EnableAutoPreset(int on) { (void)on; }
    // Runs one step of the automatic preset change at once.
    virtual void FireAutoPresetStep() {}
    // 1 while the main window switches output modes.
    virtual int ModeSwitching();
    // Stops the main window's on-screen text time-out (timer 4).
    virtual void KillOsdTimer() {}
    // Hides the preview's response-frequency tip.
    virtual void HideFrequencyTip() {}
    // The list type the preset panel shows (1 presets, 2 shapes, 4 image backgrounds, 8 colours), and
    // switching it to the preset list.
    virtual unsigned ShownListType() { return 1; }
    virtual void ShowPresetList() {}
    // Sends the applied preset to the main window, which hands it to the panels; runs while the
    // engine is held.
    virtual void PresetApplied(ControlEnableRecord* caps, PresetData* preset) {
        (void)caps;
        (void)preset;
    }
    // Re-enters the current output mode (effects could not be made).
    virtual void ReapplyOutputMode();
    // The player bar switches its input (play state 1, 3, 4 or 5).
    virtual void SetPlayState(int state) { (void)state; }
    // The transition delay of the preference panel, seconds.
    virtual float TransitionDelay() { return 0.0f; }

    // The image library: the applied preset's group becomes current (the former one previous); a
    // purge of textures that remade what the presets need answers 1; textures by name.
    virtual void SetCurrentImageGroup(const std::string& name) { (void)name; }
    virtual int PurgeImageTextures() { return 0; }
    virtual void LoadImageTexture(const PresetTextureRequest& request) { (void)request; }
};

// The installed host (never null). Null restores the base one.
CSequenceHost& SequenceHost();
void SetSequenceHost(CSequenceHost* host);
