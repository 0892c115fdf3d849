// What preset application asks of the player: the main window's timers and preview, the panels and
// the image library.
#pragma once

#include "engine/sequence/sequence_host.h"

class CKLV;

class CPlayerSequenceHost : public CSequenceHost {
public:
    explicit CPlayerSequenceHost(CKLV& main) : main_(main) {}

    void EnableAutoPreset(int on) override;
    void FireAutoPresetStep() override;
    int ModeSwitching() override;
    void KillOsdTimer() override;
    void HideFrequencyTip() override;
    unsigned ShownListType() override;
    void ShowPresetList() override;
    void PresetApplied(ControlEnableRecord* caps, PresetData* preset) override;
    void ReapplyOutputMode() override;
    void SetPlayState(int state) override;
    float TransitionDelay() override;
    void SetCurrentImageGroup(const std::string& name) override;
    int PurgeImageTextures() override;
    void LoadImageTexture(const PresetTextureRequest& request) override;

private:
    CKLV& main_;
};
