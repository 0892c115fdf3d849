// The preset panel's box of lists: which of the four shows, and the three that follow the live preset.
#include "panels/player/set_frame.h"

#include "platform/win/windows.h"

bool UISetFrame::CreateLists(const RECT& box) {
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
    ShowBoxList(PresetMode == 1);
    return 1;
}

int UISetFrame::RefreshLists() {
    ShapeList.FillFromPreset();
    BGList.FillFromPreset();
    ColorList.FillFromPreset();
    return 1;
}
