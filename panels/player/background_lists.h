// The panel's image-background list and colour list. An image background and a plain colour exclude
// each other: choosing one clears the other list's selection. Each change reaches the running engine
// at once. The colour list keeps the live preset's colour list in step with its cells.
#pragma once

#include <functional>

#include "panels/player/thumbnail_list_wnd.h"

class UIColorListWnd;

class UIBGListWnd : public UIListWnd {
public:
    static constexpr const char* kLimitMessage = "A preset can have shapes up to 128 including image BG.";

    BOOL Create(const RECT& rect, HWND parent) { return UIListWnd::Create("BG_List", rect, parent); }

    // A click: the image becomes the background; the chosen image clicked again removes it.
    void ApplySelection(int position) override;
    // No image background and black; both selections none. 1.
    int ClearBackground();
    // The engine takes the live preset's background again (ends the render pause). 1.
    int ReloadBackground();
    int FillFromPreset();
    // The selected cells leave the list (one undo step); the preset loses its image background.
    int DeleteSelected() override;
    // Appends the image to the list and to the preset's pool; 0 when the pool is full.
    int InsertItem(const std::string& name) override;
    // Files join the preset's pool while it has room; they go to the live preset's image group and
    // get their textures at once.
    int AddFile(const std::string& path) override;
    int OpenFiles() override;
    bool UsesPresetGroup() const override { return true; }
    int OnImageAdded(const std::string& path) override;
    // Undoing an addition takes its images out of the pool again; redoing it puts them back.
    void OnStepApplied(bool undone, int kind, const YUIListPairs& pairs) override;

    UIColorListWnd* colourList = nullptr;
};

class UIColorListWnd : public UIListWnd {
public:
    static constexpr const char* kLimitMessage = "A preset can have shapes up to 128 including color.";

    BOOL Create(const RECT& rect, HWND parent) { return UIListWnd::Create("Color_List", rect, parent); }

    // A click: the colour becomes the background; the chosen colour clicked again clears it to black.
    void ApplySelection(int position) override;
    int ApplyColour(COLORREF colour);
    int ClearColour();
    int FillFromPreset();
    // The colour picker, then a new cell; 0 when cancelled or the preset's colours are full.
    int OpenFiles() override;
    // A colour cell named by its decimal value, added to the preset's colours; 0 when they are full.
    int AddFile(const std::string& name) override;
    // The selected cells leave the list and the preset's colours; the background becomes black.
    int DeleteSelected() override;
    int InsertItem(const std::string& name) override { return AddFile(name); }
    bool HoldsColours() const override { return true; }
    // The preset's colours follow the cells undo and redo leave.
    void OnStepApplied(bool, int, const YUIListPairs&) override { StoreColours(); }

    // Shows the picker; false when the user cancelled. Tests answer in its place.
    std::function<bool(COLORREF* chosen)> pickColour;
    UIBGListWnd* imageList = nullptr;

private:
    // The preset's colour list := the colours of the cells in their shown order.
    void StoreColours();
};

// The library panel's colours: cells named by their decimal colour value, apart from any preset.
class UIColorLibraryListWnd : public UIListWnd {
public:
    // The picker, then a new cell; 0 when cancelled.
    int OpenFiles() override;
    // A colour cell named by its decimal value. 1.
    int AddFile(const std::string& name) override;
    int InsertItem(const std::string& name) override { return AddFile(name); }
    bool HoldsColours() const override { return true; }

    // Shows the picker; false when the user cancelled. Tests answer in its place.
    std::function<bool(COLORREF* chosen)> pickColour;
};
