// The library panel: three lists of material (shape images, image backgrounds, colours) beside the
// preset panel, twenty items a page, with buttons to switch the list, page through it, add files and
// delete items. The player builds it and hides it at once; its lists still take part in dragging
// between lists, which switches the shown list.
#pragma once

#include <array>

#include "panels/player/background_lists.h"
#include "panels/player/thumbnail_list_wnd.h"
#include "widgets/button_wnd.h"
#include "widgets/yui_wnd.h"

class CVisualServices;

class UILibraryFrame : public YUIWnd {
public:
    enum Button {
        ShapeButton,
        ImageBGButton,
        ColorBGButton,
        PrevPageButton,
        TopPageButton,
        NextPageButton,
        OpenButton,
        DeleteButton,
        kButtonCount
    };
    // The list types, as the drag code between the panels names them.
    enum ListKind { kShapeList = 1, kImageList = 2, kColourList = 4 };

    explicit UILibraryFrame(CVisualServices& services);
    ~UILibraryFrame() override;

    int Create(HWND parent);
    // The buttons and the lists; 0 when any child cannot be made.
    int CreateChildren();
    // Every caller hides the panel: an empty shape, no size, and the parent's outline recombined.
    int ShowPanel(int show);
    // Shows the list of a type; 0 when it is shown already (the active list stays as it is).
    int ShowLibraryList(int type);
    // The paging buttons follow the shown list's page and count.
    void UpdatePageButtons();
    static int LibraryFrameEventProc(YUIEventRecord* record, YUIEventTag tag);

    UIListWnd& ShownListWnd();
    void PrevPage();
    void FirstPage();
    void NextPage();
    // Adds files to the shown list and shows its last page, where they went.
    void OpenIntoShownList();
    void DeleteFromShownList();

    std::array<YUIBtnWnd, kButtonCount> Buttons;
    UIListWnd BGList;
    UIListWnd ShapeList;
    UIColorLibraryListWnd ColorList;
    int ListType = kShapeList;

protected:
    int OnCreate(CREATESTRUCT* create) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;

private:
    // Runs the page operation on the shown list and keeps its page, then updates the buttons.
    void Page(int (YUIListWnd::*move)());

    CVisualServices& services_;
};

// The one library panel, once constructed.
extern UILibraryFrame* LibraryFramePanel;
