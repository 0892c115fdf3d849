// The preset list: the thumbnail grid from which the user chooses the presets that play. The first
// twenty places belong to the built-in presets; whatever is selected goes to the preset sequence,
// which applies the first selected preset and steps through the others. The list is kept between
// runs in "userpresetlist.dat".
#pragma once

#include <array>
#include <memory>
#include <string>

#include "widgets/list_wnd.h"

class UIPresetListWnd : public YUIListWnd {
public:
    static constexpr int kBuiltInCount = 20;
    static constexpr const char* kFileHeader = "#UserPresetList#";

    BOOL Create(const RECT& rect, HWND parent);
    // The built-in presets "Preset1" to "Preset20" at positions 0 to 19, with their descriptions and
    // skin thumbnails.
    void CreateBuiltIns();

    // Hands the selection to the preset sequence; 1.
    int UpdatePlayingPresets();
    // Removes the selected items the list allows as one undo step, then applies position 0.
    int DeleteSelected();

    // The user preset list file: read at start (true when its first line is the header) and written
    // at close through a temporary file that replaces the old one only once it is complete.
    bool LoadUserPresetList(const std::string& path);
    bool SaveUserPresetList(const std::string& path) const;

    void ApplySelection(int position) override;
    int DrawCell(int position, YImage* target) override;
    int ReleaseCellCache() override;
    BOOL CanRemoveItem(int itemIndex) override;
    BOOL CanDragItem(int position) override;
    int SetPage(int newPage, BOOL force) override;

private:
    // Thumbnails by slot (position mod 20): the normal and the highlighted look.
    std::array<std::unique_ptr<YImage>, kBuiltInCount> normalCache_;
    std::array<std::unique_ptr<YImage>, kBuiltInCount> highlightCache_;
};
