// The preset list: the thumbnail grid from which the user chooses the presets that play. The first
// twenty places belong to the built-in presets; whatever is selected goes to the preset sequence,
// which applies the first selected preset and steps through the others. The list is kept between
// runs in "userpresetlist.dat".
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/image/image_bytes.h"
#include "panels/player/thumbnail_list_wnd.h"

class CPresetFile;

class UIPresetListWnd : public UIListWnd {
public:
    static constexpr const char* kFileHeader = "#UserPresetList#";
    // The size of a thumbnail in the mini scale.
    static constexpr int kMiniCellWidth = 44, kMiniCellHeight = 33;

    UIPresetListWnd();
    ~UIPresetListWnd() override;

    BOOL Create(const RECT& rect, HWND parent);
    // The built-in presets "Preset1" to "Preset20" at positions 0 to 19, with their descriptions and
    // skin thumbnails.
    void CreateBuiltIns();

    // A preset file (".KLV", ".PS") or preset list (".PSL") read into the list while the engine is held;
    // 1 when it was taken (a preset list always counts as taken).
    int AddFile(const std::string& path) override;
    // The open dialog for preset files and lists, several at once; 1 when it was confirmed and every
    // chosen file was added (the others are added all the same, and one message tells of them).
    int OpenFiles() override;
    // An item for a preset read from a file: its name, description and thumbnail; its position.
    int AddFileItem(const std::string& name, const std::string& text, const ImageBytes& bmp);

    // Hands the selection to the preset sequence; 1.
    int UpdatePlayingPresets();
    // Removes the selected items the list allows as one undo step, then applies position 0.
    int DeleteSelected() override;
    // Cut and copy keep the selected items (a cut only those past the built-in places) as the pending
    // edit; a paste moves cut items behind the position (the last one for -1), never into the
    // built-in places, or inserts copies there. 0 when nothing is pending.
    int CutItems() override;
    int CopyItems() override;
    int PasteItems() override { return PasteItems(pressPosition); }
    int PasteItems(int position);
    // Inserts a copy of each pending item behind the position (at least behind the built-in places)
    // as one undo step: a new name from the image library, which copies the images, and a copy of
    // the stored preset and its options under that name.
    int PasteCopies(int position);
    // Keeps the live preset under the name the sequence applied (wherever its item stands now) and
    // writes it back into its own file, or into the preset list it belongs to, which keeps its own
    // song; a built-in preset or a pasted copy stays in the store. 0 when nothing was applied or
    // the file could not be written.
    int SavePreset();
    // "Save As": the live preset goes to a file chosen in the add-preset dialog, which joins the
    // list (one undo step, last page shown). 1.
    int SavePresetAs();
    // The context menu's commands.
    void DoCommand(UINT command, int position);
    // The name the sequence was handed for a position ("" when none); the sequence's current index
    // names the preset that plays.
    std::string AppliedName(int index) const;

    // The user preset list file: read at start (true when its first line is the header; the files it
    // names are added, "[PF]" standing for the player's root folder) and written at close through a
    // temporary file that replaces the old one only once it is complete.
    bool LoadUserPresetList(const std::string& path, const std::string& rootFolder, int firstStart);
    bool SaveUserPresetList(const std::string& path) const {
        return WriteUserPresetList(path, UserPresetListEntries());
    }
    // The lines the list is stored as, after the header: every item but the members of a preset
    // list, then the preset lists.
    std::vector<std::string> UserPresetListEntries() const;
    static bool WriteUserPresetList(const std::string& path, const std::vector<std::string>& entries);

    // The preset list takes no dropped files itself and drags only inside itself.
    bool AcceptsDroppedFiles() const override { return false; }
    bool DragsBetweenLists() const override { return false; }

    void ApplySelection(int position) override;
    int DrawCell(int position, YImage* target) override;
    int ReleaseCellCache() override;
    BOOL CanRemoveItem(int itemIndex) override;
    BOOL CanDragItem(int position) override;
    int SetPage(int newPage, BOOL force) override;
    // Undo and redo show the step's page; taking added presets out again also hands the selection
    // (position 0) to the preset sequence.
    int ApplyHistoryStep(int kind) override;

    // The panel's Delete button follows the selection: enabled while a user preset is selected.
    std::function<void(int enable)> deleteEnabled;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    std::unique_ptr<CPresetFile> presetFile_;
    // The names handed to the preset sequence, by position, when the selection was last applied.
    std::map<int, std::string> appliedNames_;
    int menuPosition_ = -1;
    // The thumbnails of the presets read from files, which their items' pictures are made from.
    std::vector<std::unique_ptr<ImageBytes>> thumbnails_;
    // Thumbnails by slot (position mod 20): the normal and the highlighted look.
    std::array<std::unique_ptr<YImage>, kBuiltInCount> normalCache_;
    std::array<std::unique_ptr<YImage>, kBuiltInCount> highlightCache_;
};
