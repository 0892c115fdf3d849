// The presets that play, in play order, and the one place where a preset becomes the live preset of
// the engine: application holds the engine, keeps the outgoing preset for the cross-fade, gives every
// screen a fresh effect instance, tells the panels and releases the engine. User-interface thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

class CVisualEffect;
struct PresetData;
struct PresetOptions;

class CPresetSequence {
public:
    CPresetSequence() = default;
    virtual ~CPresetSequence() = default;
    CPresetSequence(const CPresetSequence&) = delete;
    CPresetSequence& operator=(const CPresetSequence&) = delete;

    // Index of the fallback preset "Preset1" and of "the current preset again".
    static constexpr int kFallbackIndex = -1;
    static constexpr int kCurrentIndex = -5;

    // Always 1.
    int Clear();
    int Add(int index, const std::string& name);
    int Start(int index);
    // 1 when a preset was applied (or the step passed on to Next), 0 when refused or nothing plays.
    int Next();
    int Previous();
    int Random();
    // One step of the automatic preset change now. Always 1.
    int StepNow();

    // index: a preset index, kFallbackIndex or kCurrentIndex; pause 1 takes the render pause, 0 means
    // the caller holds it (and this ends it on success); preset and options, when not null, stand in
    // for the stored ones.
    void ApplyPreset(int index, int pause, const PresetData* preset, const PresetOptions* options);
    // Puts a fresh instance of the effect on every screen; 0 at the first screen whose resources
    // could not be made.
    int CreateEffects(const std::string& effectName, PresetData* preset, PresetOptions* options);

    int CurrentIndex() const { return currentIndex_; }
    // The preset indices in play order (what a saved preset list holds).
    const std::vector<int>& PlayOrder() const { return playOrder_; }
    int Busy() const { return busy_; }

private:
    bool Refused() const;
    void ApplyAt(int position);
    void SelectInput() const;
    void LoadPresetTextures() const;

    std::map<int, std::string> presets_;
    std::vector<int> playOrder_;
    // Position in the play order of the entry played last; -1 when none is valid.
    int position_ = -1;
    int currentIndex_ = kCurrentIndex;
    int busy_ = 0;
};

// The instance to use next for an effect type on a screen (each screen alternates between two), or
// null for an unknown name. Every call flips the screen's alternation.
CVisualEffect* GetEffectInstance(const std::string& effectName, int screen);

extern CPresetSequence PresetSequence;
