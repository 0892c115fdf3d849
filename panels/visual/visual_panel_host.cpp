/*
 * Joins two sets of panels behind one host interface. Creation and the applied preset go to both
 * sets, while an action goes to just one, chosen by its value. Each creation step stops at the
 * first set that fails, so the other set is then not asked.
 */
#include "panels/visual/visual_panel_host.h"

CVisualPanelHost::CVisualPanelHost(CPanelHost* others, CVisualServices* services)
    : base_(others ? nullptr : std::make_unique<CPanelHost>()), others_(others ? others : base_.get()),
      visual_(services) {}

bool CVisualPanelHost::CreatePanels(HWND mainWindow) {
    // The stored "Info" values reach the installed host; the other panels read them from their own.
    others_->InfoStatus = InfoStatus;
    others_->InfoTime = InfoTime;
    others_->InfoMute = InfoMute;
    others_->InfoRepeat = InfoRepeat;
    others_->InfoShuffle = InfoShuffle;
    return others_->CreatePanels(mainWindow) && visual_.CreatePanels(mainWindow);
}

bool CVisualPanelHost::CreatePanelChildren() {
    return visual_.CreatePanelChildren() && others_->CreatePanelChildren();
}

// Both pointers must really have the types cast to here, as nothing checks them.
void CVisualPanelHost::PresetApplied(void* caps, void* preset) {
    visual_.PresetApplied(static_cast<ControlEnableRecord*>(caps), static_cast<PresetData*>(preset));
    others_->PresetApplied(caps, preset);
}

void CVisualPanelHost::Act(PanelAction action) {
    if (action == PanelAction::ToggleByTime) {
        visual_.ToggleByTime();
    } else if (action == PanelAction::ToggleByVolume) {
        visual_.ToggleByVolume();
    } else {
        others_->Act(action);
    }
}
