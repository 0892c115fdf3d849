// The three visual panels as one object for the panel host: the add-on options, display control and
// preference panels created as children of the main window, their numbered key commands, the
// applied preset handed on, the automatic preset change and the preference values that the start
// options set and the close saves.
#pragma once

#include <memory>
#include <vector>

#include "panels/visual/addon_frame.h"
#include "panels/visual/control_frame.h"
#include "panels/visual/prefer_frame.h"
#include "panels/visual/visual_services.h"

struct ControlEnableRecord;
struct PresetData;

class CVisualPanels {
public:
    // Null: the running player's services.
    explicit CVisualPanels(CVisualServices* services = nullptr);
    ~CVisualPanels();
    CVisualPanels(const CVisualPanels&) = delete;
    CVisualPanels& operator=(const CVisualPanels&) = delete;

    // Creation of the windows (false stops the start-up) and of their controls.
    bool CreatePanels(HWND mainWindow);
    bool CreatePanelChildren();

    // The preference panel, then the display control panel, which updates the add-on panel.
    void PresetApplied(ControlEnableRecord* caps, PresetData* preset);

    void ControlKey(int command) { control_.DoKeyCommand(command); }
    void AddonKey(int command) { addon_.DoKeyCommand(command); }
    void PreferKey(int command) { prefer_.DoKeyCommand(command); }
    void ToggleByTime() { prefer_.ToggleByTime(); }
    void ToggleByVolume() { prefer_.ToggleByVolume(); }

    // The automatic preset change as the preset sequence and the play list reach it.
    void EnableAutoPreset(int on) { prefer_.EnableAutoPreset(on); }
    // The change a started song asks for (the preset sequence's step), which also restarts the
    // interval.
    void FireAutoPresetStep();
    // A play-list entry started playing: the step while the threshold is positive (by song, or by
    // volume in the sequence and random modes).
    void SongStarted();

    // What the close saves and the start options set.
    int AutoPresetFlags() const { return prefer_.AutoPresetFlags; }
    float ByTimeSeconds() const { return prefer_.ByTimeSlider.value; }
    float ByVolume() const { return prefer_.ByMuteSlider.value; }
    void ApplyFftOption(int command) { prefer_.DoKeyCommand(command); }
    void SetFrameRateChoice(int index) { prefer_.FpsBox.Select(index); }
    std::vector<POINT> ResolutionEntries() const;
    void SetResolutionChoice(int index);
    void SetTransitionSlider(float seconds) { prefer_.TransitionSlider.SetValue(seconds, 0, 1); }
    void SetByTimeSlider(float value) { prefer_.ByTimeSlider.SetValue(value, 0, 1); }
    void SetByMuteSlider(float value) { prefer_.ByMuteSlider.SetValue(value, 0, 1); }
    void SetSavedAutoPresetFlags(int flags) { prefer_.SavedAutoPresetFlags = flags; }
    void ApplyAutoPreset(int flags, int byTimeSeconds, int byVolume);

    // What the display outputs ask.
    void ApplyResolution() { prefer_.ApplyResolution(); }
    void ChosenResolution(int* width, int* height) const;
    // 0 the second display starts, 1 both screens start, 2 back to the preview.
    void SetOutputButtons(int state);
    void ResetOutputSelection() { prefer_.OutputChoice = 0; }
    void EnableFullScreenButton();

    CVisualServices& Services() { return *services_; }
    UIControlFrame& Control() { return control_; }
    UIAddonFrame& Addon() { return addon_; }
    UIPreferFrame& Prefer() { return prefer_; }

private:
    std::unique_ptr<CVisualServices> ownServices_;
    CVisualServices* services_;
    UIAddonFrame addon_;
    UIControlFrame control_;
    UIPreferFrame prefer_;
};
