// What the preset files, the preset lists and the list registry ask of the main window, the preset
// and play lists, the player bar and the preference panel, behind one narrow seam. The base class
// answers for a player without panels (no list items, no song, no dialogs); the shell installs its
// own host at start-up; tests install fakes. User-interface thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/image/image_bytes.h"

class CPresetImageLibrary;
class YImage;

// The save dialog with the add-preset panel: a save dialog of preset files whose panel gives the
// description, the two include checks and the automatic input choice.
class CAddPresetDialog {
public:
    virtual ~CAddPresetDialog() = default;
    // true when the user chose a file.
    virtual bool DoModal() = 0;
    // The chosen file's full path, its file name, and its extension as typed (without the dot).
    virtual std::string PathName() const = 0;
    virtual std::string FileName() const = 0;
    virtual std::string FileExt() const = 0;

    std::string Description;
    int IncludeShape = 0;
    int IncludeBG = 0;
    int AutoInput = 0; // 0 none, 1 file, 2 line in, 3 microphone, 4 MIDI in
};

// How the save dialog is set up.
struct AddPresetDialogSetup {
    std::string filter; // fields separated by "|"
    std::string defaultExtension;
    std::string initialFolder;
    int includeShape = 0;
    int includeBG = 0;
};

class CPresetFilesHost {
public:
    virtual ~CPresetFilesHost() = default;

    // The image library of the main window; null when there is none.
    virtual CPresetImageLibrary* ImageLibrary() { return nullptr; }
    // Whether a name is an entry of the built-in shape package.
    virtual bool IsBuiltInShape(const std::string& name) {
        (void)name;
        return false;
    }

    // The preset list: its items by position, each with its preset index, item name and second
    // text (the description).
    virtual int PresetItemCount() { return 0; }
    virtual std::string PresetItemName(int position) {
        (void)position;
        return {};
    }
    virtual std::string PresetItemText(int position) {
        (void)position;
        return {};
    }
    virtual int PresetIndexAt(int position) { return position; }
    virtual bool HasPresetItemNamed(const std::string& name);
    // The item name of the preset the sequence applied last, wherever the item stands now; the
    // item at the sequence's position by default.
    virtual std::string AppliedPresetName();
    // The item's cell picture made at the given size; builtIn asks the built-in presets' source.
    virtual std::unique_ptr<YImage> PresetCellImage(int position, int width, int height, int builtIn);
    // Adds an item (name, second text, picture fitted from the BMP file); its position, or -1.
    virtual int AddPresetItem(const std::string& name, const std::string& text, const ImageBytes& bmp) {
        (void)name;
        (void)text;
        (void)bmp;
        return -1;
    }
    // The list of the user's preset paths saved at shut-down.
    virtual void AppendUserPresetPath(const std::string& name) { (void)name; }
    // One undo action for the items a preset list added.
    virtual void PushAddedItems(const std::vector<int>& positions) { (void)positions; }
    virtual void ClearPresetSelection() {}
    virtual void SelectPresetRow(int position) { (void)position; }
    virtual void ReleasePresetCellCache() {}
    virtual void RedrawPresetList() {}
    virtual void ShowPresetPage(int page) { (void)page; }
    // Hands the selection to the preset sequence and applies it from that row.
    virtual void ApplyPresetSelection(int position) { (void)position; }
    // The preset list's Save: the live preset back into its own file or list.
    virtual void SavePreset() {}

    // The play list: the current entry's file path ("" without one), adding a file with a preset
    // list attached (1 when added), and the redraws after a list was opened.
    virtual std::string CurrentSongPath() { return {}; }
    virtual int AddFileToPlayList(const std::string& path, const std::string& presetListPath) {
        (void)path;
        (void)presetListPath;
        return 0;
    }
    virtual int PlayListCount() { return 0; }
    virtual void MakeFirstEntryCurrent() {}
    virtual void RedrawPlayer() {}

    // The preference panel: the automatic change's flags and its By Time and By Mute values, the
    // sliders set without notification, the saved mode flags, and switching the change on or off.
    virtual int AutoPresetFlags() { return 1; }
    virtual float ByTimeValue() { return 0.0f; }
    virtual float ByMuteValue() { return 0.0f; }
    virtual void SetTransitionSlider(float value) { (void)value; }
    virtual void SetByTimeSlider(float value) { (void)value; }
    virtual void SetByMuteSlider(float value) { (void)value; }
    virtual void SetSavedAutoPresetFlags(int flags) { (void)flags; }
    virtual void EnableAutoPreset(int on) { (void)on; }
    // The transition delay of the "Info" settings, seconds.
    virtual float TransitionDelay() { return 0.0f; }
    virtual void SetTransitionDelay(float seconds) { (void)seconds; }

    // The main window's music folder list, the program's own music folder, the folder of the last
    // preset saved through the dialog, the user's documents folder and the options text.
    virtual std::vector<std::string> MusicFolders() { return {}; }
    virtual void AddMusicFolder(const std::string& folder) { (void)folder; }
    virtual std::string MusicFolder() { return {}; }
    virtual std::string PresetFolder() { return {}; }
    virtual void SetPresetFolder(const std::string& folder) { (void)folder; }
    virtual std::string DocumentsFolder();
    virtual std::string Option(const std::string& key) {
        (void)key;
        return {};
    }

    // A message box with the program's title and an OK button.
    virtual void ShowMessage(const std::string& text) { (void)text; }
    // The open dialog of music files (the decoders' filter); nothing when cancelled.
    virtual std::optional<std::string> ChooseMusicFile() { return std::nullopt; }
    // The save dialog with the add-preset panel; null when it cannot be shown.
    virtual std::unique_ptr<CAddPresetDialog> MakeAddPresetDialog(const AddPresetDialogSetup& setup) {
        (void)setup;
        return nullptr;
    }
    // The 74 x 54 thumbnail of screen 0's picture; null when it cannot be made.
    virtual std::unique_ptr<YImage> GrabThumbnail();
};

// The installed host (never null). Null restores the base one.
CPresetFilesHost& PresetFilesHost();
void SetPresetFilesHost(CPresetFilesHost* host);
