// The panel's shape list: its cells are the live preset's shape pool, its selection the shapes the
// effects draw. Clicking applies the selection to the running engine at once; the first twenty
// cells are the built-in shapes, which stay in front and cannot be taken out.
#pragma once

#include <functional>

#include "panels/player/thumbnail_list_wnd.h"

// What the shape list changes in the panels around it; unset hooks do nothing.
struct ShapeListHooks {
    std::function<void(int enable)> deleteEnabled;
    // The add-on panel's wave-mode buttons return to their normal look (image shapes went on).
    std::function<void()> waveButtonsNormal;
    // The display control panel's animation groups, enabled with more than one shape.
    std::function<void(int enable)> animationGroups;
    // The display control panel shows its fade-size group ("Spread") or the shape-speed group.
    std::function<void(bool fadeSize)> effectGroup;
};

class UIShapeListWnd : public UIListWnd {
public:
    static constexpr const char* kLimitMessage = "A preset can have shapes up to 128 including shape image.";

    BOOL Create(const RECT& rect, HWND parent) { return UIListWnd::Create("Shape_List", rect, parent); }

    // The selected pool entries become the live preset's active shapes.
    void ApplyShapes(int unused);
    // After a deletion: the first built-in shape alone is active. 1.
    int ResetSelection();
    // Rebuilds the cells from the live preset's pool and marks its active shapes. 1.
    int FillFromPreset();
    // Takes the selected user shapes out of the list (one undo step); their files stay in the pool.
    int DeleteSelected() override;
    // Appends the shape to the list and to the preset's pool; 0 when the pool is full.
    int InsertItem(const std::string& name) override;

    // Files join the preset's pool while it has room; they go to the live preset's image group and
    // get their textures at once.
    int AddFile(const std::string& path) override;
    int OpenFiles() override;
    bool UsesPresetGroup() const override { return true; }
    int OnImageAdded(const std::string& path) override;
    // Undoing an addition takes its shapes out of the pool again; redoing it puts them back.
    void OnStepApplied(bool undone, int kind, const YUIListPairs& pairs) override;
    // Cut and Delete need a user shape among the selection.
    std::map<UINT, bool> MenuStates() const override;

    void ApplySelection(int position) override { ApplyShapes(position); }
    void RecordSelection() override;
    void MoveSelectedItems() override;
    BOOL CanRemoveItem(int itemIndex) override { return itemIndex >= kBuiltInCount ? TRUE : FALSE; }
    BOOL CanDragItem(int position) override { return position >= kBuiltInCount ? TRUE : FALSE; }

    ShapeListHooks hooks;
};
