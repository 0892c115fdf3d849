/*
 * Answers the preset files' questions from three places. Folders, options, shapes and the
 * transition delay come straight from the main window and the shell's globals. Calls about the
 * preset and play lists go through PanelPart, which picks the panels' own part or the base object
 * at each call. The preference panel's values go directly to the panel host, so the base object
 * has no say in them.
 */
#include "shell/shell_preset_files_host.h"

#include "core/dialogs/yfile_dialog.h"
#include "core/image/yimage.h"
#include "platform/win/message_box.h"
#include "shell/main_window.h"
#include "shell/music_open_filter.h"
#include "shell/shell_globals.h"
#include "sound/audio_plugins.h"

// Looked up anew at each call and not kept, so a part that the panels gain or lose later is
// noticed by the next call. Callers use the reference at once and should not store it.
CPresetFilesHost& CShellPresetFilesHost::PanelPart() {
    CPresetFilesHost* part = main_.Panels().PresetFilesPart();
    return part ? *part : base_;
}

CPresetImageLibrary* CShellPresetFilesHost::ImageLibrary() {
    return &main_.ImageLibrary;
}

bool CShellPresetFilesHost::IsBuiltInShape(const std::string& name) {
    // The open test comes first, so FindEntry is not called on a closed archive; without an
    // archive no name counts as built in.
    return main_.ShapeArchive.IsOpen() && main_.ShapeArchive.FindEntry(name.c_str()) != nullptr;
}

float CShellPresetFilesHost::TransitionDelay() {
    return InfoSettings.TransitionDelay;
}

// Changes the record in memory only. The slider is moved separately through SetTransitionSlider,
// so a caller that wants both to agree has to call both.
void CShellPresetFilesHost::SetTransitionDelay(float seconds) {
    InfoSettings.TransitionDelay = seconds;
}

std::vector<std::string> CShellPresetFilesHost::MusicFolders() {
    // The caller gets a copy; changing it leaves the main window's list as it was, and additions
    // go through AddMusicFolder.
    return main_.MusicFolders;
}

void CShellPresetFilesHost::AddMusicFolder(const std::string& folder) {
    // Appended without a search, so adding the same folder twice gives two entries.
    main_.MusicFolders.push_back(folder);
}

std::string CShellPresetFilesHost::MusicFolder() {
    // The leading :: is needed: inside this class the bare name means this method, not the global
    // string.
    return ::MusicFolder;
}

std::string CShellPresetFilesHost::PresetFolder() {
    return main_.LastPresetFolder;
}

void CShellPresetFilesHost::SetPresetFolder(const std::string& folder) {
    main_.LastPresetFolder = folder;
}

std::string CShellPresetFilesHost::Option(const std::string& key) {
    // find is used because operator[] would insert an empty entry for an unknown key. A caller
    // can't tell a missing option from one that is set to an empty text.
    const auto found = main_.OptionsMap.find(key);
    return found == main_.OptionsMap.end() ? std::string() : found->second;
}

void CShellPresetFilesHost::ShowMessage(const std::string& text) {
    ShowOpenError(text.c_str());
}

std::optional<std::string> CShellPresetFilesHost::ChooseMusicFile() {
    // Kept in a named string because the dialog is given a bare pointer into it, which has to stay
    // valid until DoModal returns.
    const std::string filter = BuildOpenFilter(FileDecoderFilters(ProbeDecoders));
    YFileDialog dialog(TRUE, nullptr, nullptr, 0, filter.c_str(), main_.Window());
    dialog.SetFileBuffer(kMusicFileBufferSize);
    // Every result other than IDOK gives no value, so callers see a cancelled dialog as "nothing
    // chosen" and not as an empty path.
    if (dialog.DoModal() != IDOK) {
        return std::nullopt;
    }
    return dialog.GetPathName();
}

int CShellPresetFilesHost::PresetItemCount() {
    return PanelPart().PresetItemCount();
}

std::string CShellPresetFilesHost::PresetItemName(int position) {
    return PanelPart().PresetItemName(position);
}

std::string CShellPresetFilesHost::AppliedPresetName() {
    return PanelPart().AppliedPresetName();
}

std::string CShellPresetFilesHost::PresetItemText(int position) {
    return PanelPart().PresetItemText(position);
}

int CShellPresetFilesHost::PresetIndexAt(int position) {
    return PanelPart().PresetIndexAt(position);
}

std::unique_ptr<YImage> CShellPresetFilesHost::PresetCellImage(int position, int width, int height,
                                                               int builtIn) {
    return PanelPart().PresetCellImage(position, width, height, builtIn);
}

int CShellPresetFilesHost::AddPresetItem(const std::string& name, const std::string& text,
                                         const ImageBytes& bmp) {
    return PanelPart().AddPresetItem(name, text, bmp);
}

void CShellPresetFilesHost::AppendUserPresetPath(const std::string& name) {
    PanelPart().AppendUserPresetPath(name);
}

void CShellPresetFilesHost::PushAddedItems(const std::vector<int>& positions) {
    PanelPart().PushAddedItems(positions);
}

void CShellPresetFilesHost::ClearPresetSelection() {
    PanelPart().ClearPresetSelection();
}

void CShellPresetFilesHost::SelectPresetRow(int position) {
    PanelPart().SelectPresetRow(position);
}

void CShellPresetFilesHost::ReleasePresetCellCache() {
    PanelPart().ReleasePresetCellCache();
}

void CShellPresetFilesHost::RedrawPresetList() {
    PanelPart().RedrawPresetList();
}

void CShellPresetFilesHost::ShowPresetPage(int page) {
    PanelPart().ShowPresetPage(page);
}

void CShellPresetFilesHost::ApplyPresetSelection(int position) {
    PanelPart().ApplyPresetSelection(position);
}

void CShellPresetFilesHost::SavePreset() {
    PanelPart().SavePreset();
}

std::string CShellPresetFilesHost::CurrentSongPath() {
    return PanelPart().CurrentSongPath();
}

int CShellPresetFilesHost::AddFileToPlayList(const std::string& path, const std::string& presetListPath) {
    return PanelPart().AddFileToPlayList(path, presetListPath);
}

int CShellPresetFilesHost::PlayListCount() {
    return PanelPart().PlayListCount();
}

void CShellPresetFilesHost::MakeFirstEntryCurrent() {
    PanelPart().MakeFirstEntryCurrent();
}

void CShellPresetFilesHost::RedrawPlayer() {
    PanelPart().RedrawPlayer();
}

int CShellPresetFilesHost::AutoPresetFlags() {
    // From here to EnableAutoPreset the calls skip PanelPart, because these values belong to the
    // preference panel and not to the lists.
    return main_.Panels().AutoPresetFlags();
}

float CShellPresetFilesHost::ByTimeValue() {
    return main_.Panels().ByTimeSeconds();
}

float CShellPresetFilesHost::ByMuteValue() {
    return main_.Panels().ByVolume();
}

void CShellPresetFilesHost::SetTransitionSlider(float value) {
    main_.Panels().SetTransitionSlider(value);
}

void CShellPresetFilesHost::SetByTimeSlider(float value) {
    main_.Panels().SetByTimeSlider(value);
}

void CShellPresetFilesHost::SetByMuteSlider(float value) {
    main_.Panels().SetByMuteSlider(value);
}

void CShellPresetFilesHost::SetSavedAutoPresetFlags(int flags) {
    main_.Panels().SetSavedAutoPresetFlags(flags);
}

void CShellPresetFilesHost::EnableAutoPreset(int on) {
    main_.Panels().EnableAutoPreset(on);
}

std::unique_ptr<CAddPresetDialog>
CShellPresetFilesHost::MakeAddPresetDialog(const AddPresetDialogSetup& setup) {
    return PanelPart().MakeAddPresetDialog(setup);
}

std::unique_ptr<YImage> CShellPresetFilesHost::GrabThumbnail() {
    return PanelPart().GrabThumbnail();
}
