/*
 * Builds the three visual panels around one services object, links them to each other and turns
 * the host's calls into steps on them. The constructor makes the links, CreatePanels the windows
 * and CreatePanelChildren the controls inside them, so they run in that order. The preference
 * panel's sliders, boxes and flags hold the values that the other calls here read and set.
 */
#include "panels/visual/visual_panels.h"

#include "engine/engine_globals.h"
#include "engine/volume_jump.h"
#include "panels/visual/panel_build.h"

// The panels take a reference to *services_, so both service members must stay declared before
// them. The pop-up callback captures this object's address, which stays valid because copying is
// deleted.
CVisualPanels::CVisualPanels(CVisualServices* services)
    : ownServices_(services ? nullptr : std::make_unique<CVisualServices>()),
      services_(services ? services : ownServices_.get()), addon_(*services_), control_(*services_),
      prefer_(*services_) {
    control_.SetAddonFrame(&addon_);
    addon_.SetPreferFrame(&prefer_);
    prefer_.SetPanels(&control_, &addon_);
    services_->closePopups = [this](int which) { prefer_.ClosePopups(which); };
}

// A services object passed in can outlive this one, so the callback that captured this object is
// taken out; the published window handle is cleared for the same reason.
CVisualPanels::~CVisualPanels() {
    VolumeJumpWindow.store(nullptr);
    services_->closePopups = nullptr;
}

bool CVisualPanels::CreatePanels(HWND mainWindow) {
    if (!control_.Create(mainWindow) || !prefer_.Create(mainWindow) || !addon_.Create(mainWindow)) {
        return false;
    }
    // Closed panels take the shape of their scroll buttons; the add-on panel is hidden.
    control_.CopyWindowRegion(control_.ScrollButton.m_hWnd);
    prefer_.CopyWindowRegion(prefer_.ScrollButton.m_hWnd);
    addon_.ShowAddonPanel(0);
    // PanelWidths hands this value on, so it is stored only once the window's background exists.
    services_->preferWidth = prefer_.displayBuffer.Width();
    // Published last, so that the handle appears only after all three windows were created.
    VolumeJumpWindow.store(prefer_.m_hWnd);
    return true;
}

bool CVisualPanels::CreatePanelChildren() {
    return addon_.CreateChildren() && control_.CreateChildren() && prefer_.CreateChildren();
}

void CVisualPanels::PresetApplied(ControlEnableRecord* caps, PresetData* preset) {
    prefer_.UpdateFromPreset();
    control_.UpdateFromPreset(caps, preset);
}

void CVisualPanels::FireAutoPresetStep() {
    prefer_.FireTimer(0);
    prefer_.RestartPresetTimer();
}

void CVisualPanels::SongStarted() {
    if (VolumeJumpThreshold.load(std::memory_order_relaxed) > 0.0f) {
        FireAutoPresetStep();
    }
}

std::vector<POINT> CVisualPanels::ResolutionEntries() const {
    std::vector<POINT> entries;
    for (const auto& row : prefer_.ResolutionBox.popup.rows) {
        entries.push_back(row->value.AsPoint());
    }
    return entries;
}

void CVisualPanels::SetResolutionChoice(int index) {
    prefer_.ResolutionBox.Select(index);
    prefer_.ApplyResolution();
}

void CVisualPanels::ApplyAutoPreset(int flags, int byTimeSeconds, int byVolume) {
    if (byTimeSeconds >= 0) {
        prefer_.ByTimeSlider.SetValue(static_cast<float>(byTimeSeconds), 0, 1);
    }
    if (byVolume >= 0) {
        prefer_.ByMuteSlider.SetValue(static_cast<float>(byVolume), 0, 1);
    }
    // The flags go in before the enabling call, so that the call finds the new ones.
    prefer_.SavedAutoPresetFlags = flags;
    prefer_.EnableAutoPreset(1);
}

void CVisualPanels::ChosenResolution(int* width, int* height) const {
    const DisplayModeRow mode = prefer_.ChosenResolution();
    *width = mode.width;
    *height = mode.height;
}

// States 0 and 1 light their own button and disable it or its counterpart along with full screen.
// State 2 brings both second-display buttons back unlit but leaves the full-screen button alone;
// EnableFullScreenButton does that separately.
void CVisualPanels::SetOutputButtons(int state) {
    YUIBtnWnd& fullScreen = control_.Buttons[UIControlFrame::kFullScreen];
    ShowOn(prefer_.PreviewButton, state == 2);
    // A second-display mode keeps its way back: the Preview button (Alt+I).
    if (state != 2) {
        prefer_.PreviewButton.EnableWnd(TRUE);
    }
    if (state == 0) {
        prefer_.VOutButton.EnableWnd(TRUE);
        ShowOn(prefer_.VOutButton, true);
        prefer_.BothButton.EnableWnd(FALSE);
        fullScreen.EnableWnd(FALSE);
    } else if (state == 1) {
        prefer_.VOutButton.EnableWnd(FALSE);
        prefer_.BothButton.EnableWnd(TRUE);
        ShowOn(prefer_.BothButton, true);
        fullScreen.EnableWnd(FALSE);
    } else {
        prefer_.VOutButton.EnableWnd(TRUE);
        prefer_.BothButton.EnableWnd(TRUE);
        ShowOn(prefer_.VOutButton, false);
        ShowOn(prefer_.BothButton, false);
    }
}

void CVisualPanels::EnableFullScreenButton() {
    YUIBtnWnd& fullScreen = control_.Buttons[UIControlFrame::kFullScreen];
    fullScreen.EnableWnd(TRUE);
    fullScreen.SetState(0, -1, TRUE);
}
