// The panel host with the visual panels in it: the display control, add-on options and preference
// panels answer for themselves, and everything else goes to the host of the other panels (the player
// bar and the preset panel), or to the base host while there is none.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "panels/visual/visual_panels.h"
#include "shell/panel_host.h"

// Each override is a plain hand-over to one of two members: visual_ for the calls that act on the
// three visual panels, others_ for the rest. Only the calls that concern both sets, and Act, which
// has to choose, have bodies elsewhere. A new virtual of the base class needs an override here
// too, or the call ends in this object's own base part and reaches neither member.
class CVisualPanelHost : public CPanelHost {
public:
    // `others`: the host of the other panels, which must outlive this one; null for none.
    explicit CVisualPanelHost(CPanelHost* others = nullptr, CVisualServices* services = nullptr);

    CVisualPanels& Visual() { return visual_; }

    // Both sets of panels: the others first (the slides place the visual panels by the player bar),
    // then the visual ones; their controls in the other order.
    bool CreatePanels(HWND mainWindow) override;
    bool CreatePanelChildren() override;
    void PresetApplied(void* caps, void* preset) override;
    void Act(PanelAction action) override;

    // The visual panels' own part.
    void ApplyResolution() override { visual_.ApplyResolution(); }
    // Both pointers are written without a check, so neither may be null. Without a chosen row they
    // receive 0 and 0.
    void ChosenResolution(int* width, int* height) override { visual_.ChosenResolution(width, height); }
    void SetOutputButtons(int state) override { visual_.SetOutputButtons(state); }
    // Clears only the remembered output choice; the look of the buttons is left to
    // SetOutputButtons.
    void ResetOutputSelection() override { visual_.ResetOutputSelection(); }
    void EnableFullScreenButton() override { visual_.EnableFullScreenButton(); }
    void EnableAutoPreset(int on) override { visual_.EnableAutoPreset(on); }
    // Runs the preference panel's timer handler directly with id 0, then restarts the interval, so
    // the next timed change counts from this step.
    void FireAutoPresetStep() override { visual_.FireAutoPresetStep(); }
    void ControlKey(int command) override { visual_.ControlKey(command); }
    void AddonKey(int command) override { visual_.AddonKey(command); }
    void PreferKey(int command) override { visual_.PreferKey(command); }
    // One mode bit plus the trigger bits: the sequence mode triggered by time is 2 + 0x10 = 0x12.
    int AutoPresetFlags() override { return visual_.AutoPresetFlags(); }
    float ByTimeSeconds() override { return visual_.ByTimeSeconds(); }
    float ByVolume() override { return visual_.ByVolume(); }
    // Takes a numbered key command, not an FFT size, and goes the same way as PreferKey.
    void ApplyFftOption(int command) override { visual_.ApplyFftOption(command); }
    void SetFrameRateChoice(int index) override { visual_.SetFrameRateChoice(index); }
    // One point per row of the resolution pop-up, in row order, with the width in x and the height
    // in y.
    std::vector<POINT> ResolutionEntries() override { return visual_.ResolutionEntries(); }
    // Selects the row and applies the resolution at once, unlike SetFrameRateChoice, which only
    // selects.
    void SetResolutionChoice(int index) override { visual_.SetResolutionChoice(index); }
    void SetTransitionSlider(float seconds) override { visual_.SetTransitionSlider(seconds); }
    void SetByTimeSlider(float value) override { visual_.SetByTimeSlider(value); }
    void SetByMuteSlider(float value) override { visual_.SetByMuteSlider(value); }
    // Stores the flags and nothing more; ApplyAutoPreset stores them and also switches the
    // automatic change on.
    void SetSavedAutoPresetFlags(int flags) override { visual_.SetSavedAutoPresetFlags(flags); }
    // A negative time or volume leaves that slider as it is. For example, (0x12, 30, -1) passes 30
    // to the time slider, keeps the volume slider, stores 0x12 and then enables the automatic
    // change.
    void ApplyAutoPreset(int flags, int byTimeSeconds, int byVolume) override {
        visual_.ApplyAutoPreset(flags, byTimeSeconds, byVolume);
    }

    // The other panels' part.
    void LoadPlayListDat() override { others_->LoadPlayListDat(); }
    HWND PlayerBarWindow() override { return others_->PlayerBarWindow(); }
    void SetHelpViewShown(int shown) override { others_->SetHelpViewShown(shown); }
    int MiniScale() override { return others_->MiniScale(); }
    void ResumePlayback() override { others_->ResumePlayback(); }
    bool SimpleScaleShown() override { return others_->SimpleScaleShown(); }
    unsigned ShownListType() override { return others_->ShownListType(); }
    void ShowPresetList() override { others_->ShowPresetList(); }
    void SetPlayState(int state) override { others_->SetPlayState(state); }
    bool HasPresetList() override { return others_->HasPresetList(); }
    void MainKey(int command) override { others_->MainKey(command); }
    int PresetListCount() override { return others_->PresetListCount(); }
    int PresetListSelectedCount() override { return others_->PresetListSelectedCount(); }
    int PresetListSelectedPosition() override { return others_->PresetListSelectedPosition(); }
    void SelectAndApplyPreset(int position) override { others_->SelectAndApplyPreset(position); }
    void SequenceNext() override { others_->SequenceNext(); }
    void SequencePrevious() override { others_->SequencePrevious(); }
    int AddFileToPlayList(const std::string& path) override { return others_->AddFileToPlayList(path); }
    int AddPresetFile(const std::string& path) override { return others_->AddPresetFile(path); }
    int PlayListRowCount() override { return others_->PlayListRowCount(); }
    void ClearUserPresets(bool presetList) override { others_->ClearUserPresets(presetList); }
    void StartAddedEntry(int play, int row) override { others_->StartAddedEntry(play, row); }
    void ShowAddedPresets(const std::vector<int>& positions) override {
        others_->ShowAddedPresets(positions);
    }
    void ShowPresetListLastPage() override { others_->ShowPresetListLastPage(); }
    void SaveUserPresetList(const std::string& path) override { others_->SaveUserPresetList(path); }
    bool UserPresetListLoaded() override { return others_->UserPresetListLoaded(); }
    int Repeat() override { return others_->Repeat(); }
    int Shuffle() override { return others_->Shuffle(); }
    int LastSongNumber() override { return others_->LastSongNumber(); }
    void SetVolumeSlider(int percent) override { others_->SetVolumeSlider(percent); }
    void SetRepeatMode(int mode) override { others_->SetRepeatMode(mode); }
    void SetPlayListOption(const std::vector<std::string>& paths) override {
        others_->SetPlayListOption(paths);
    }
    void SelectPresets(const std::vector<int>& positions) override { others_->SelectPresets(positions); }
    void SelectAddedPresets() override { others_->SelectAddedPresets(); }
    CPresetFilesHost* PresetFilesPart() override { return others_->PresetFilesPart(); }

private:
    // Must stay declared before others_: members are initialised in declaration order, and the
    // constructor takes others_ from base_.get() when no host is given. It stays empty when the
    // caller supplies one.
    std::unique_ptr<CPanelHost> base_;
    // Never null after construction, which is why the forwarding calls use it unchecked. It points
    // either to the caller's host, which is not owned, or to the one in base_.
    CPanelHost* others_;
    // Declared last and so destroyed first, while the host behind others_ still exists.
    CVisualPanels visual_;
};
