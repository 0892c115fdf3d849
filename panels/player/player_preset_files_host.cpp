/*
 * Answers preset file code by forwarding each call to the preset list, the play list or the player
 * bar. It keeps no copy of list contents, so every answer reflects the lists as they stand at the
 * call. Positions pass through unchecked, and adding, selecting, applying and redrawing are
 * separate calls whose order is left to the caller.
 */
#include "panels/player/player_preset_files_host.h"

#include "engine/sequence/preset_sequence.h"
#include "panels/player/player_bar.h"
#include "panels/player/set_frame.h"
#include "platform/win/windows.h"

int CPlayerPresetFilesHost::PresetItemCount() {
    return set_.PresetList.GetCount();
}

std::string CPlayerPresetFilesHost::PresetItemName(int position) {
    return set_.PresetList.GetItemName(position);
}

std::string CPlayerPresetFilesHost::AppliedPresetName() {
    // The name follows the preset sequence's current index, not the list's selection, which may
    // hold several presets at once.
    return set_.PresetList.AppliedName(PresetSequence.CurrentIndex());
}

std::string CPlayerPresetFilesHost::PresetItemText(int position) {
    return set_.PresetList.GetItemAt(position).secondText;
}

std::unique_ptr<YImage> CPlayerPresetFilesHost::PresetCellImage(int position, int width, int height,
                                                                int builtIn) {
    const YUIListItem item = set_.PresetList.GetItemAt(position);
    // An item without a provider gives a null image, so callers must test the result; any nonzero
    // builtIn is passed on as 1.
    return item.provider ? item.provider->MakeImage(builtIn ? 1 : 0, width, height) : nullptr;
}

int CPlayerPresetFilesHost::AddPresetItem(const std::string& name, const std::string& text,
                                          const ImageBytes& bmp) {
    return set_.PresetList.AddFileItem(name, text, bmp);
}

void CPlayerPresetFilesHost::ClearPresetSelection() {
    set_.PresetList.ClearSelection();
}

void CPlayerPresetFilesHost::SelectPresetRow(int position) {
    set_.PresetList.SelectItem(position, TRUE, 0);
}

void CPlayerPresetFilesHost::ReleasePresetCellCache() {
    set_.PresetList.ReleaseCellCache();
}

void CPlayerPresetFilesHost::RedrawPresetList() {
    set_.PresetList.Redraw();
}

void CPlayerPresetFilesHost::ShowPresetPage(int page) {
    set_.PresetList.SetPage(page, TRUE);
}

void CPlayerPresetFilesHost::ApplyPresetSelection(int position) {
    set_.PresetList.ApplySelection(position);
}

void CPlayerPresetFilesHost::SavePreset() {
    set_.PresetList.SavePreset();
}

std::string CPlayerPresetFilesHost::CurrentSongPath() {
    // A negative row means no current song, which is answered with an empty path.
    if (set_.PlayList.currentRow < 0) {
        return {};
    }
    // The row is a copy: its text lives only as long as it does.
    const YUIChooseItem item = set_.PlayList.GetCurrentItem();
    const char* path = item.value.AsString();
    // A null text becomes an empty string, since std::string must not be built from a null
    // pointer.
    return path ? path : "";
}

int CPlayerPresetFilesHost::AddFileToPlayList(const std::string& path, const std::string& presetListPath) {
    // The bar's result goes back unchanged, whereas CPlayerPanels::AddFileToPlayList turns a
    // refusal for lack of room into -1.
    return bar_.AddFileToPlayList(path.c_str(), presetListPath.c_str());
}

int CPlayerPresetFilesHost::PlayListCount() {
    return set_.PlayList.Count();
}

void CPlayerPresetFilesHost::MakeFirstEntryCurrent() {
    bar_.SelectRow(0);
    bar_.DrawSongInfo(0);
}

void CPlayerPresetFilesHost::RedrawPlayer() {
    bar_.Redraw();
    set_.PlayList.Redraw();
}
