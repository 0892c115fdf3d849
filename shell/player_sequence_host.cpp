/*
 * Carries the requests of preset application to the part of the player that handles them. Panel
 * matters go to the panel host, output mode matters to the display host and textures to the image
 * library, all reached through main_. The object stores nothing else, so replies such as the
 * transition delay are current at each call.
 */
#include "shell/player_sequence_host.h"

#include "platform/win/windows.h"
#include "shell/display_host.h"
#include "shell/main_window.h"
#include "shell/render_windows.h"
#include "shell/shell_globals.h"

void CPlayerSequenceHost::EnableAutoPreset(int on) {
    main_.Panels().EnableAutoPreset(on);
}

void CPlayerSequenceHost::FireAutoPresetStep() {
    main_.Panels().FireAutoPresetStep();
}

int CPlayerSequenceHost::ModeSwitching() {
    return main_.Display().ModeSwitching();
}

void CPlayerSequenceHost::KillOsdTimer() {
    KillTimer(main_.Window(), kTimerOsdPanel);
}

// The preview window may not exist, and then there is no tip to hide.
void CPlayerSequenceHost::HideFrequencyTip() {
    if (RenderSurfaceWindow) {
        RenderSurfaceWindow->ShowFrequencyTip(0);
    }
}

unsigned CPlayerSequenceHost::ShownListType() {
    return main_.Panels().ShownListType();
}

void CPlayerSequenceHost::ShowPresetList() {
    main_.Panels().ShowPresetList();
}

// The panel host receives both pointers as void*, so an override there must cast them back to
// exactly these types.
void CPlayerSequenceHost::PresetApplied(ControlEnableRecord* caps, PresetData* preset) {
    main_.Panels().PresetApplied(caps, preset);
}

void CPlayerSequenceHost::ReapplyOutputMode() {
    main_.Display().ReapplyOutputMode();
}

void CPlayerSequenceHost::SetPlayState(int state) {
    main_.Panels().SetPlayState(state);
}

float CPlayerSequenceHost::TransitionDelay() {
    return InfoSettings.TransitionDelay;
}

void CPlayerSequenceHost::SetCurrentImageGroup(const std::string& name) {
    main_.ImageLibrary.SetCurrentGroup(name);
}

int CPlayerSequenceHost::PurgeImageTextures() {
    return main_.ImageLibrary.PurgeTextures();
}

void CPlayerSequenceHost::LoadImageTexture(const PresetTextureRequest& request) {
    // The request's fields are reordered for the library, and previousGroup becomes 1 or 0.
    main_.ImageLibrary.LoadTexture(request.name, static_cast<int>(request.filter), request.device,
                                   request.screen, static_cast<int>(request.levels),
                                   request.previousGroup ? 1 : 0);
}
