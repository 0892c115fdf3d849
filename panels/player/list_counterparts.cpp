/*
 * Links the two panels' lists in pairs by storing closures in them, so that a list can bring up
 * its partner without knowing the other panel.
 */
#include "panels/player/list_counterparts.h"

#include "panels/player/library_frame.h"
#include "panels/player/set_frame.h"

void JoinListCounterparts(UISetFrame& set, UILibraryFrame& library) {
    struct Pair {
        UIListWnd* panelList;
        int panelType;
        UIListWnd* libraryList;
        int libraryType;
    };
    // The panels number their lists separately, so a pair carries both types.
    const Pair pairs[] = {
        {&set.ShapeList, UISetFrame::kShapeListType, &library.ShapeList, UILibraryFrame::kShapeList},
        {&set.BGList, UISetFrame::kImageListType, &library.BGList, UILibraryFrame::kImageList},
        {&set.ColorList, UISetFrame::kColourListType, &library.ColorList, UILibraryFrame::kColourList},
    };
    for (const Pair& p : pairs) {
        // Type and list are copied because the pairs end with this function. The list is returned
        // even when it was shown already.
        p.panelList->showCounterpart = [&library, type = p.libraryType, list = p.libraryList] {
            library.ShowLibraryList(type);
            return list;
        };
        p.libraryList->showCounterpart = [&set, type = p.panelType, list = p.panelList] {
            set.ShowList(type);
            return list;
        };
    }
    UIListWnd::LibraryPagesChanged = [&library] { library.UpdatePageButtons(); };
}

// This hook is shared by all lists; their own counterpart hooks stay set.
void ReleaseListCounterparts() {
    UIListWnd::LibraryPagesChanged = nullptr;
}
