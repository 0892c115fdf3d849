// The preset panel's box of lists: which of the four shows, and the three that follow the live preset.
#include "panels/player/set_frame.h"

#include "platform/win/windows.h"
#include "resources/player/player_ids.h"
#include "shell/shell_globals.h"
#include "widgets/shell_seam.h"

namespace {

constexpr const char* kListButtonNames[] = {"Shape", "ImageBG", "ColorBG", "Preset"};
constexpr int kListButtonTypes[] = {UISetFrame::kShapeListType, UISetFrame::kImageListType,
                                    UISetFrame::kColourListType, UISetFrame::kPresetListType};

RECT SkinRect(CIniFile& store, const std::string& key) {
    const PropValue v = store.GetEntry("Set", key.c_str());
    return v.GetType() == PROP_RECT ? v.AsRect() : RECT{};
}

// Five frames: normal 1 and 2, hover 1 and 2, disabled.
bool CreateListButton(YUIBtnWnd& button, const std::string& name, HWND parent) {
    const RECT r = SkinRect(LayoutStore, name + "_Btn");
    button.sheet = &ControlSkin;
    for (const auto& [state, look] : {std::pair{0, "_Inact1"}, std::pair{0, "_Inact2"}, std::pair{1, "_Act1"},
                                      std::pair{1, "_Act2"}, std::pair{2, "_Dis"}}) {
        const RECT f = SkinRect(ControlImageStore, name + look);
        button.AddStateRect(state, f.left, f.top, f.right, f.bottom, -1);
    }
    if (!button.Create((name + "_Btn").c_str(), WS_CHILD | WS_VISIBLE, r.left, r.top, r.right, r.bottom,
                       parent, 0)) {
        return false;
    }
    button.SetEventHandler(&UISetFrame::OnPanelButton);
    button.SetHoverCursor(GetWidgetShell().LoadProgramCursor(kButtonHoverCursorId));
    button.SetState(0, 0, TRUE);
    return true;
}

} // namespace

bool UISetFrame::OnListButton(const void* sender) {
    for (std::size_t i = 0; i < ListButtons.size(); ++i) {
        if (sender == &ListButtons[i]) {
            ShowList(kListButtonTypes[i]);
            return true;
        }
    }
    return false;
}

bool UISetFrame::CreateLists(const RECT& box) {
    for (std::size_t i = 0; i < ListButtons.size(); ++i) {
        if (!CreateListButton(ListButtons[i], kListButtonNames[i], m_hWnd)) {
            return false;
        }
    }
    if (!BGList.Create(box, m_hWnd) || !ShapeList.Create(box, m_hWnd) || !ColorList.Create(box, m_hWnd)) {
        return false;
    }
    for (YUIListWnd* list : {static_cast<YUIListWnd*>(&ShapeList), static_cast<YUIListWnd*>(&BGList),
                             static_cast<YUIListWnd*>(&ColorList)}) {
        list->SetEventHandler(&UISetFrame::OnPanelButton);
        ShowWindow(list->GetSafeHwnd(), SW_HIDE);
    }
    BGList.colourList = &ColorList;
    ColorList.imageList = &BGList;
    return true;
}

YUIListWnd& UISetFrame::ShownListWnd() {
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
    ShownList = type;
    // The button of the shown list shows its second frame.
    for (std::size_t i = 0; i < ListButtons.size(); ++i) {
        ListButtons[i].SetFrame(kListButtonTypes[i] == type ? 1 : 0, ListButtons[i].state, TRUE);
    }
    ShowBoxList(PresetMode == 1);
    return 1;
}

int UISetFrame::RefreshLists() {
    ShapeList.FillFromPreset();
    BGList.FillFromPreset();
    ColorList.FillFromPreset();
    return 1;
}

int UISetFrame::PictureListCommand(UINT command) {
    UIListWnd* list = ShownList == kShapeListType    ? static_cast<UIListWnd*>(&ShapeList)
                      : ShownList == kImageListType  ? static_cast<UIListWnd*>(&BGList)
                      : ShownList == kColourListType ? static_cast<UIListWnd*>(&ColorList)
                                                     : nullptr;
    if (!list) {
        return 0;
    }
    switch (command) {
    case res::kCmdCopy:
        list->CopyItems();
        break;
    case res::kCmdCut:
        list->CutItems();
        break;
    case res::kCmdPaste:
        list->PasteItems();
        break;
    case res::kCmdUndo:
    case res::kCmdRedo:
        if (command == res::kCmdUndo) {
            list->history.Undo();
        } else {
            list->history.Redo();
        }
        list->ReleaseCellCache();
        list->Redraw();
        break;
    case res::kCmdSelectAll:
        list->SelectAll();
        list->ApplySelection(0);
        break;
    case res::kCmdDelete:
        list->DeleteSelected();
        break;
    default:
        break;
    }
    return 1;
}
