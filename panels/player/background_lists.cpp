/*
 * Turns clicks, additions, deletions and undo steps in the image list and the colour list into
 * changes of CurrentPreset, then has the live effects rebuilt so that the picture follows. The
 * image list works on aStrBgBox with its count nBgBoxCnt, the colour list on aCrBGColor with
 * nColorCnt; nBgBoxIndex and nColorIndex hold the chosen positions, -1 for none. The background
 * fields have to be written before RecreateLiveEffects runs. The library colour list at the end
 * shares the picker and the swatches but leaves the preset alone.
 */
#include "panels/player/background_lists.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/dialogs/ycolor_dialog.h"
#include "engine/render_pause.h"
#include "panels/player/live_preset_reload.h"
#include "platform/win/windows.h"
#include "presets/library/preset_image_library.h"
#include "presets/record/preset_record.h"
#include "shell/main_window.h"

namespace {

// The decimal name is how a cell carries its colour: AppendSwatch and StoreColours parse it back.
// Pure blue, 0xFF0000, becomes "16711680" and pure red "255".
std::string ColourName(COLORREF colour) {
    char text[16];
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(colour));
    return text;
}

bool ShowPicker(COLORREF* chosen) {
    YColorDialog dialog(0, 0, nullptr);
    if (dialog.DoModal() != IDOK) {
        return false;
    }
    *chosen = dialog.GetColor();
    return true;
}

// The picker (or the test's answer in its place); the chosen colour's cell name, "" when cancelled.
std::string PickColourName(const std::function<bool(COLORREF*)>& pick) {
    COLORREF chosen = 0;
    // Black gives "0", not an empty string, so choosing black is told apart from cancelling.
    return (pick ? pick(&chosen) : ShowPicker(&chosen)) ? ColourName(chosen) : std::string();
}

// Text that does not start with a number parses as 0 and gives a black swatch, while the cell
// still keeps the text as its name.
void AppendSwatch(UIListWnd& list, const std::string& name) {
    const auto colour = static_cast<COLORREF>(std::strtoul(name.c_str(), nullptr, 10));
    list.AppendCell(std::make_unique<ColorSwatchProvider>(colour), name, TRUE, TRUE);
}

} // namespace

void UIBGListWnd::ApplySelection(int position) {
    if (colourList) {
        colourList->ClearSelection();
    }
    // Worked out before ClearBackground resets nBgBoxIndex to -1. With image 3 chosen, a click on
    // 3 is not valid and takes the clearing branch below, and so does a position outside the list.
    const bool valid = position >= 0 && position < GetCount() && position != CurrentPreset.nBgBoxIndex;
    if (position == CurrentPreset.nBgBoxIndex) {
        ClearSelection();
    }
    const CRenderPause pause("image backgrounds");
    // Runs while CurrentPreset still holds the old background; the lines below overwrite it.
    KeepOutgoingPreset();
    // A cell's position and its slot in the pool are separate numbers: the slot reads the file
    // name, while nBgBoxIndex records the position.
    const int index = IndexAt(position);
    if (valid && index >= 0 && index < kPresetListSlots) {
        CurrentPreset.nBgType = 1;
        CurrentPreset.aStrBg[0] = CurrentPreset.aStrBgBox[static_cast<std::size_t>(index)];
        CurrentPreset.nBgCnt = 1;
        CurrentPreset.nBgIndex = 0;
        CurrentPreset.nBgBoxIndex = position;
    } else {
        ClearBackground();
    }
    ReloadBackground();
}

// Changes the preset's fields only; the picture follows when the caller goes on to
// ReloadBackground. The colour selection goes too, so neither list has a chosen cell in the
// preset.
int UIBGListWnd::ClearBackground() {
    CurrentPreset.nBgType = 0;
    CurrentPreset.nBgRed = 0;
    CurrentPreset.nBgGreen = 0;
    CurrentPreset.nBgBlue = 0;
    CurrentPreset.nBgIndex = -1;
    CurrentPreset.nBgBoxIndex = -1;
    CurrentPreset.nColorIndex = -1;
    return 1;
}

int UIBGListWnd::ReloadBackground() {
    const CRenderPause pause("image backgrounds");
    // ApplySelection does not reset nColorIndex when an image is chosen; that happens here, and
    // only when the effects were rebuilt. Any other result keeps the colour position.
    if (RecreateLiveEffects(LiveTextures::Backgrounds, true) == 1) {
        CurrentPreset.nColorIndex = -1;
    }
    return 1;
}

int UIBGListWnd::FillFromPreset() {
    RemoveAllItems();
    ReleaseCellCache();
    // The count comes from the preset, so it is held between 0 and the number of slots to keep the
    // loop inside aStrBgBox.
    const int pool = std::clamp(CurrentPreset.nBgBoxCnt, 0, kPresetListSlots);
    for (int i = 0; i < pool; ++i) {
        const std::string& file = CurrentPreset.aStrBgBox[static_cast<std::size_t>(i)];
        AppendCell(std::make_unique<LibraryPreviewProvider>(file), file, FALSE, FALSE);
    }
    const int chosen = CurrentPreset.nBgBoxIndex;
    if (chosen >= 0 && chosen < GetCount()) {
        SelectItem(chosen, FALSE, 1);
    }
    ShowPageOf(chosen);
    return 1;
}

int UIBGListWnd::DeleteSelected() {
    UIListWnd::DeleteSelected();
    // Positions after the deleted cells name other images now: the background goes whatever was
    // deleted.
    const CRenderPause pause("image backgrounds");
    ClearBackground();
    return ReloadBackground();
}

int UIBGListWnd::InsertItem(const std::string& name) {
    return AppendToPool(name, CurrentPreset.aStrBgBox, CurrentPreset.nBgBoxCnt);
}

// The pool's count decides, not the number of cells as in the colour list.
int UIBGListWnd::AddFile(const std::string& path) {
    return CurrentPreset.nBgBoxCnt >= kPresetListSlots ? 0 : UIListWnd::AddFile(path);
}

int UIBGListWnd::OpenFiles() {
    return OpenFilesUnlessFull(CurrentPreset.nBgBoxCnt, kLimitMessage);
}

int UIBGListWnd::OnImageAdded(const std::string& path) {
    const CRenderPause pause("background image added");
    LoadLiveTexture(path, LiveTextures::Backgrounds);
    return 0;
}

void UIBGListWnd::OnStepApplied(bool undone, int kind, const YUIListPairs& pairs) {
    FollowPool(undone, kind, pairs, CurrentPreset.aStrBgBox, CurrentPreset.nBgBoxCnt);
}

void UIColorListWnd::ApplySelection(int position) {
    if (position < 0 || position >= GetCount()) {
        return;
    }
    // The chosen colour clicked again: ClearColour resets both positions and applies black, so
    // nothing below may run.
    if (position == CurrentPreset.nColorIndex) {
        ClearSelection();
        ClearColour();
        return;
    }
    if (imageList) {
        imageList->ClearSelection();
    }
    ApplyColour(static_cast<COLORREF>(std::atoi(GetItemName(position).c_str())));
    // ApplyColour leaves both chosen positions to its callers, so they are recorded here.
    CurrentPreset.nColorIndex = position;
    CurrentPreset.nBgBoxIndex = -1;
}

// A COLORREF keeps red in its lowest byte: 0xFF8040 gives red 64, green 128 and blue 255. Type 0
// with index -1 makes the background a plain colour, so no textures are asked for in the rebuild.
int UIColorListWnd::ApplyColour(COLORREF colour) {
    const CRenderPause pause("colours");
    KeepOutgoingPreset();
    CurrentPreset.nBgRed = static_cast<int>(colour & 0xFF);
    CurrentPreset.nBgGreen = static_cast<int>((colour >> 8) & 0xFF);
    CurrentPreset.nBgBlue = static_cast<int>((colour >> 16) & 0xFF);
    CurrentPreset.nBgType = 0;
    CurrentPreset.nBgIndex = -1;
    RecreateLiveEffects(LiveTextures::None, true);
    return 1;
}

int UIColorListWnd::ClearColour() {
    CurrentPreset.nBgBoxIndex = -1;
    CurrentPreset.nColorIndex = -1;
    return ApplyColour(0);
}

int UIColorListWnd::FillFromPreset() {
    RemoveAllItems();
    ReleaseCellCache();
    const int count = std::clamp(CurrentPreset.nColorCnt, 0, kPresetListSlots);
    for (int i = 0; i < count; ++i) {
        const COLORREF colour = static_cast<COLORREF>(CurrentPreset.aCrBGColor[static_cast<std::size_t>(i)]);
        AppendCell(std::make_unique<ColorSwatchProvider>(colour), ColourName(colour), FALSE, FALSE);
    }
    const int chosen = CurrentPreset.nColorIndex;
    if (chosen >= 0 && chosen < GetCount()) {
        SelectItem(chosen, FALSE, 1);
    }
    ShowPageOf(chosen);
    return 1;
}

int UIColorListWnd::OpenFiles() {
    // Checked before the picker opens, so nobody chooses a colour that could not be kept.
    if (CurrentPreset.nColorCnt >= kPresetListSlots) {
        MessageBox(nullptr, kLimitMessage, kMainWindowTitle, MB_OK);
        return 0;
    }
    const std::string name = PickColourName(pickColour);
    return name.empty() ? 0 : AddFile(name);
}

int UIColorListWnd::AddFile(const std::string& name) {
    // StoreColours keeps at most kPresetListSlots colours, so a cell beyond that would be shown
    // but missing from the preset.
    if (GetCount() >= kPresetListSlots) {
        return 0;
    }
    AppendSwatch(*this, name);
    StoreColours();
    return 1;
}

int UIColorListWnd::DeleteSelected() {
    UIListWnd::DeleteSelected();
    // Has to follow the base call, because the colours are read from the cells that remain.
    StoreColours();
    ClearSelection();
    return ClearColour();
}

// Rewrites the list from slot 0 on each call. With red, green and blue cells, deleting green
// leaves 255 and 16711680 in slots 0 and 1 and a count of 2; slot 2 keeps its old value, and only
// the count puts it outside the list.
void UIColorListWnd::StoreColours() {
    const int count = std::min(GetCount(), kPresetListSlots);
    for (int p = 0; p < count; ++p) {
        CurrentPreset.aCrBGColor[static_cast<std::size_t>(p)] =
            static_cast<int>(std::strtoul(GetItemName(p).c_str(), nullptr, 10));
    }
    CurrentPreset.nColorCnt = count;
}

int UIColorLibraryListWnd::OpenFiles() {
    const std::string name = PickColourName(pickColour);
    return name.empty() ? 0 : AddFile(name);
}

// No limit is checked here and nothing is stored in the preset.
int UIColorLibraryListWnd::AddFile(const std::string& name) {
    AppendSwatch(*this, name);
    return 1;
}
