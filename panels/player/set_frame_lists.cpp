// The preset panel's box of lists: which of the four shows, and the three that follow the live preset.
#include "panels/player/set_frame.h"

#include "panels/player/active_list.h"
#include "panels/player/list_button.h"
#include "platform/win/windows.h"
#include "resources/player/player_ids.h"

namespace {

// Runs parallel to kListButtonTypes and ListButtons: index 1 is "ImageBG", kImageListType and the
// second button. Reorder the three together.
constexpr const char* kListButtonNames[] = {"Shape", "ImageBG", "ColorBG", "Preset"};
constexpr int kListButtonTypes[] = {UISetFrame::kShapeListType, UISetFrame::kImageListType,
                                    UISetFrame::kColourListType, UISetFrame::kPresetListType};

} // namespace

// Finds the button by its address in ListButtons. A press on the button of the list already shown
// still returns true, because the result of ShowList is not looked at.
bool UISetFrame::OnListButton(const void* sender) {
    for (std::size_t i = 0; i < ListButtons.size(); ++i) {
        if (sender == &ListButtons[i]) {
            ShowList(kListButtonTypes[i]);
            return true;
        }
    }
    return false;
}

// Stops at the first button that fails and leaves the earlier ones in place, so the caller has to
// treat false as a failed panel.
bool UISetFrame::CreateListButtons() {
    // The list buttons are never shown: the box changes list only when items are dragged in.
    for (std::size_t i = 0; i < ListButtons.size(); ++i) {
        // The window name is the skin name plus "_Btn", so index 0 gives "Shape_Btn" with the
        // picture name "Shape".
        if (!CreateListButton(ListButtons[i], "Set", std::string(kListButtonNames[i]) + "_Btn",
                              kListButtonNames[i], false, m_hWnd, &UISetFrame::OnPanelButton)) {
            return false;
        }
    }
    struct Item {
        YUIBtnWnd* button;
        const char* stem;
        bool visible;
    };
    for (const Item& b : {Item{&AddPresetButton, "AddPreset", false}, Item{&OpenButton, "Open", true},
                          Item{&DeleteButton, "Del", true}}) {
        if (!CreateListButton(*b.button, "Set", std::string(b.stem) + "_Btn", b.stem, b.visible, m_hWnd,
                              &UISetFrame::OnPanelButton)) {
            return false;
        }
    }
    return true;
}

bool UISetFrame::CreateLists(const RECT& box) {
    if (!BGList.Create(box, m_hWnd) || !ShapeList.Create(box, m_hWnd) || !ColorList.Create(box, m_hWnd)) {
        return false;
    }
    // The three lists share one box and start hidden, which matches ShownList starting as the
    // preset list.
    for (YUIListWnd* list : {static_cast<YUIListWnd*>(&ShapeList), static_cast<YUIListWnd*>(&BGList),
                             static_cast<YUIListWnd*>(&ColorList)}) {
        list->SetEventHandler(&UISetFrame::OnPanelButton);
        ShowWindow(list->GetSafeHwnd(), SW_HIDE);
    }
    // The image and colour lists point at each other. Both are members of this panel, so neither
    // pointer outlives its target.
    BGList.colourList = &ColorList;
    ColorList.imageList = &BGList;
    return true;
}

UIListWnd& UISetFrame::ShownListWnd() {
    switch (ShownList) {
    case kShapeListType:
        return ShapeList;
    case kImageListType:
        return BGList;
    case kColourListType:
        return ColorList;
    default:
        return PresetList;
    }
}

// Hides the lists that are not wanted and shows at most one. A page below 0 counts as page 0, and
// a later page is kept, so a list comes back where it was left.
void UISetFrame::ShowBoxList(bool show) {
    YUIListWnd& shown = ShownListWnd();
    for (YUIListWnd* list : {static_cast<YUIListWnd*>(&PresetList), static_cast<YUIListWnd*>(&ShapeList),
                             static_cast<YUIListWnd*>(&BGList), static_cast<YUIListWnd*>(&ColorList)}) {
        const bool visible = show && list == &shown;
        ShowWindow(list->GetSafeHwnd(), visible ? SW_SHOW : SW_HIDE);
        if (visible) {
            list->SetPage(list->page < 0 ? 0 : list->page, TRUE);
        }
    }
}

int UISetFrame::ShowList(int type) {
    if (type == ShownList) {
        return 0;
    }
    // Set before the calls below, since ShowBoxList and UpdateDeleteButton both read ShownList.
    ShownList = type;
    // The button of the shown list shows its second frame.
    for (std::size_t i = 0; i < ListButtons.size(); ++i) {
        ListButtons[i].SetFrame(kListButtonTypes[i] == type ? 1 : 0, ListButtons[i].state, TRUE);
    }
    // In play-list mode this hides the four lists, but the new type is still remembered for the
    // return to preset mode.
    ShowBoxList(PresetMode == 1);
    switch (type) {
    case kPresetListType:
        ActiveList = &PresetList;
        break;
    case kShapeListType:
        ActiveList = &ShapeList;
        break;
    case kImageListType:
        ActiveList = &BGList;
        break;
    case kColourListType:
        ActiveList = &ColorList;
        break;
    default:
        break;
    }
    UpdateDeleteButton();
    return 1;
}

void UISetFrame::UpdateDeleteButton() {
    // The built-in presets and shapes cannot be deleted.
    const auto anyBuiltIn = [](const YUIListWnd& list) {
        // Looks only at the first selected position, which is enough while the selection runs in
        // ascending order. An empty selection counts as having nothing built in, so Delete stays
        // enabled.
        return !list.selection.empty() && *list.selection.begin() < UIPresetListWnd::kBuiltInCount;
    };
    switch (ShownList) {
    case kPresetListType:
        SetDeleteEnabled(anyBuiltIn(PresetList) ? 0 : 1);
        break;
    case kShapeListType:
        SetDeleteEnabled(anyBuiltIn(ShapeList) ? 0 : 1);
        break;
    default:
        SetDeleteEnabled(1);
        break;
    }
}

void UISetFrame::SetDeleteEnabled(int enable) {
    const bool on = enable != 0;
    // IsWindowEnabled may report any nonzero value for enabled, so both sides are reduced to bool
    // before they are compared.
    if ((IsWindowEnabled(DeleteButton.GetSafeHwnd()) != FALSE) != on) {
        DeleteButton.EnableWnd(on ? TRUE : FALSE);
    }
}

int UISetFrame::OnAddPreset() {
    if (!IsWindowEnabled(AddPresetButton.GetSafeHwnd())) {
        return 0;
    }
    // Only a result of 1 brings the preset list forward. The button goes back to state 0 whatever
    // the dialog returned.
    if (PresetList.SavePresetAs() == 1) {
        ShowList(kPresetListType);
    }
    AddPresetButton.SetState(0, -1, TRUE);
    return 1;
}

int UISetFrame::OpenIntoShownList() {
    UIListWnd& list = ShownListWnd();
    if (list.OpenFiles() == 1) {
        list.LastPage();
    }
    return 1;
}

int UISetFrame::DeleteFromShownList() {
    ShownListWnd().DeleteSelected();
    return 1;
}

// Refills the hidden lists as well, so a later ShowList needs no refill of its own.
int UISetFrame::RefreshLists() {
    ShapeList.FillFromPreset();
    BGList.FillFromPreset();
    ColorList.FillFromPreset();
    return 1;
}

int UISetFrame::PictureListCommand(UINT command) {
    // The casts give the branches one common pointer type. The preset list and unknown types end
    // as null, which becomes the 0 below.
    UIListWnd* list = ShownList == kShapeListType    ? static_cast<UIListWnd*>(&ShapeList)
                      : ShownList == kImageListType  ? static_cast<UIListWnd*>(&BGList)
                      : ShownList == kColourListType ? static_cast<UIListWnd*>(&ColorList)
                                                     : nullptr;
    if (!list) {
        return 0;
    }
    list->DoCommand(command);
    return 1;
}
