// The panel's image-background list and colour list. An image background and a plain colour exclude
// each other: choosing one clears the other list's selection. Each change reaches the running engine
// at once. The colour list keeps the live preset's colour list in step with its cells.
#pragma once

#include <functional>

#include "panels/player/picture_list_wnd.h"

class UIColorListWnd;

class UIBGListWnd : public UIPictureListWnd {
public:
    BOOL Create(const RECT& rect, HWND parent) { return UIPictureListWnd::Create("BG_List", rect, parent); }

    // A click: the image becomes the background; the chosen image clicked again removes it.
    void ApplySelection(int position) override;
    // No image background and black; both selections none. 1.
    int ClearBackground();
    // The engine takes the live preset's background again (ends the render pause). 1.
    int ReloadBackground();
    int FillFromPreset();
    // The selected cells leave the list (one undo step); the preset loses its image background.
    int DeleteSelected();

    UIColorListWnd* colourList = nullptr;
};

class UIColorListWnd : public UIPictureListWnd {
public:
    static constexpr const char* kLimitMessage = "A preset can have shapes up to 128 including color.";

    BOOL Create(const RECT& rect, HWND parent) {
        return UIPictureListWnd::Create("Color_List", rect, parent);
    }

    // A click: the colour becomes the background; the chosen colour clicked again clears it to black.
    void ApplySelection(int position) override;
    int ApplyColour(COLORREF colour);
    int ClearColour();
    int FillFromPreset();
    // The colour picker, then a new cell; 0 when cancelled or the preset's colours are full.
    int OpenFiles();
    // A colour cell named by its decimal value, added to the preset's colours; 0 when they are full.
    int AddFile(const std::string& name);
    // The selected cells leave the list and the preset's colours; the background becomes black.
    int DeleteSelected();

    // Shows the picker; false when the user cancelled. Tests answer in its place.
    std::function<bool(COLORREF* chosen)> pickColour;
    UIBGListWnd* imageList = nullptr;

private:
    // The preset's colour list := the colours of the cells in their shown order.
    void StoreColours();
};
