/*
 * Builds a panel of three lists stacked in one rectangle, for shapes, images and colours, with
 * buttons to switch, page, open and delete. Button events reach the static LibraryFrameEventProc,
 * which finds the panel from the sender and calls the matching method. ListType is the shared
 * state: ShownListWnd turns it into the list that paging, opening and deleting work on.
 * UpdatePageButtons brings the page buttons in line after a switch, a page move or an opening.
 */
#include "panels/player/library_frame.h"

#include <algorithm>
#include <utility>

#include "panels/player/active_list.h"
#include "panels/player/list_button.h"
#include "panels/player/wheel_paging.h"
#include "panels/visual/panel_build.h"
#include "panels/visual/visual_services.h"
#include "platform/win/windows.h"
#include "shell/main_window.h"
#include "shell/shell_globals.h"

UILibraryFrame* LibraryFramePanel = nullptr;

namespace {

struct LibraryButton {
    const char* windowName;
    const char* stem;
    const char* tip;
};

// CreateChildren uses one index for this table and for Buttons, so the order here has to match the
// Button enumerators that the event procedure compares with.
constexpr LibraryButton kButtons[UILibraryFrame::kButtonCount] = {
    {.windowName = "Shape_Btn", .stem = "Shape", .tip = "Choose Shape Window"},
    {.windowName = "ImageBG_Btn", .stem = "ImageBG", .tip = "Choose Image Window"},
    {.windowName = "ColorBG_Btn", .stem = "ColorBG", .tip = "Choose Color Window"},
    {.windowName = "Prev20_Btn", .stem = "Prev20", .tip = "View Previous 20"},
    {.windowName = "Top20_Btn", .stem = "Top20", .tip = "View Top 20"},
    {.windowName = "Next20_Btn", .stem = "Next20", .tip = "View Next 20"},
    {.windowName = "Open_Btn", .stem = "Open2", .tip = "Open(Ctrl+O)"},
    {.windowName = "Del_Btn", .stem = "Del", .tip = "Delete (Del)"},
};

// A page holds 5 x 4 cells.
constexpr int kPageItems = 20;
// As a COLORREF this is red 121, green 125 and blue 130.
constexpr COLORREF kLibraryGrey = 0x827D79;

} // namespace

UILibraryFrame::UILibraryFrame(CVisualServices& services) : services_(services) {
    LibraryFramePanel = this;
}

UILibraryFrame::~UILibraryFrame() {
    // The window goes while the lists and buttons, which are members, still exist; they are
    // destroyed only after this body ends.
    if (m_hWnd) {
        DestroyWindow(m_hWnd);
    }
    // A panel made later may have taken the pointer over, and then it has to stay.
    if (LibraryFramePanel == this) {
        LibraryFramePanel = nullptr;
    }
}

int UILibraryFrame::Create(HWND parent) {
    return CreateOfClass("UILibraryFrame Class", "UILibraryFrame", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                         0)
               ? 1
               : 0;
}

int UILibraryFrame::OnCreate(CREATESTRUCT* create) {
    if (YUIWnd::OnCreate(create) == -1) {
        return -1;
    }
    // Returning -1 from the create message makes Windows destroy the window, so a failed
    // preparation also fails Create.
    return PreparePanelWindow(*this, services_, "libraryWindow.bmp", nullptr, nullptr) ? 0 : -1;
}

int UILibraryFrame::ShowPanel(int show) {
    (void)show; // nothing shows the panel; every caller hides it
    // The empty region leaves no visible or clickable area. The system owns the region after this
    // call, so it must not be deleted here.
    SetWindowRgn(m_hWnd, CreateRectRgn(0, 0, 0, 0), FALSE);
    SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_HIDEWINDOW);
    if (YUIWnd* parent = YUIWnd::FromHandle(GetParent(m_hWnd))) {
        parent->UnionChildRegions(1, 2);
    }
    return 1;
}

int UILibraryFrame::CreateChildren() {
    for (std::size_t i = 0; i < Buttons.size(); ++i) {
        if (!CreateListButton(Buttons[i], "Library", kButtons[i].windowName, kButtons[i].stem, true, m_hWnd,
                              &UILibraryFrame::LibraryFrameEventProc)) {
            return 0;
        }
    }
    const PropValue box = LayoutStore.GetEntry("Set", "Library_List");
    // A layout entry that is not a rectangle gives an empty one. All three lists get the same
    // area, so only one may be visible at a time.
    const RECT r = box.GetType() == PROP_RECT ? box.AsRect() : RECT{};
    for (auto [list, name] : {std::pair<UIListWnd*, const char*>{&BGList, "BG_List"},
                              {&ShapeList, "Shape_List"},
                              {&ColorList, "Color_List"}}) {
        if (!list->CreateLibraryList(name, r, m_hWnd)) {
            return 0;
        }
        list->backgroundColour = kLibraryGrey;
    }
    if (MainWindow) {
        // The lists hold pointers to members of MainWindow, which therefore has to exist for as
        // long as they use them.
        BGList.RememberedFolder = &MainWindow->LastBackgroundFolder;
        ShapeList.RememberedFolder = &MainWindow->LastShapeFolder;
    }
    // The first view is set up by hand, since ShowLibraryList does nothing when asked for the type
    // already in ListType. Unlike that method, this leaves ActiveList alone.
    ListType = kShapeList;
    Buttons[ShapeButton].SetFrame(1, Buttons[ShapeButton].state, TRUE);
    Buttons[ImageBGButton].SetFrame(0, Buttons[ImageBGButton].state, TRUE);
    Buttons[ColorBGButton].SetFrame(0, Buttons[ColorBGButton].state, TRUE);
    ShowWindow(BGList.GetSafeHwnd(), SW_HIDE);
    ShowWindow(ColorList.GetSafeHwnd(), SW_HIDE);
    ShowWindow(ShapeList.GetSafeHwnd(), SW_SHOW);
    // A page below 0 is taken as the first page, here as in ShowLibraryList and UpdatePageButtons.
    ShapeList.SetPage(std::max(ShapeList.page, 0), TRUE);
    UpdatePageButtons();
    if (MainWindow) {
        for (std::size_t i = 0; i < Buttons.size(); ++i) {
            MainWindow->ToolTip.AddTool(Buttons[i].GetSafeHwnd(), kButtons[i].tip);
        }
    }
    // The panel is out of use: nothing of it can be pressed.
    for (YUIBtnWnd& button : Buttons) {
        button.EnableWnd(FALSE);
    }
    return 1;
}

UIListWnd& UILibraryFrame::ShownListWnd() {
    switch (ListType) {
    case kImageList:
        return BGList;
    case kColourList:
        return ColorList;
    // Any value other than the image and colour types means the shape list, so callers get a list
    // in every case.
    default:
        return ShapeList;
    }
}

int UILibraryFrame::ShowLibraryList(int type) {
    // A click on the button of the shown list changes nothing, and the list stays on its page.
    if (type == ListType) {
        return 0;
    }
    ListType = type;
    for (Button b : {ShapeButton, ImageBGButton, ColorBGButton}) {
        Buttons[b].SetFrame(0, Buttons[b].state, TRUE);
    }
    struct Shown {
        int type;
        UIListWnd* list;
        Button button;
    };
    const Shown lists[] = {{kShapeList, &ShapeList, ShapeButton},
                           {kImageList, &BGList, ImageBGButton},
                           {kColourList, &ColorList, ColorBGButton}};
    // The other lists are hidden before the chosen one is shown, so two never overlap on screen.
    // They are hidden without a redraw, because the chosen list covers the same area.
    for (const Shown& s : lists) {
        if (s.type != type) {
            SetWindowPos(s.list->GetSafeHwnd(), nullptr, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_HIDEWINDOW);
        }
    }
    for (const Shown& s : lists) {
        if (s.type == type) {
            ActiveList = s.list;
            Buttons[s.button].SetFrame(1, Buttons[s.button].state, TRUE);
            ShowWindow(s.list->GetSafeHwnd(), SW_SHOW);
            s.list->SetPage(std::max(s.list->page, 0), TRUE);
        }
    }
    UpdatePageButtons();
    return 1;
}

void UILibraryFrame::UpdatePageButtons() {
    const UIListWnd& list = ShownListWnd();
    const int p = std::max(list.page, 0);
    const auto follow = [this](Button b, bool enable) {
        // EnableWnd is called only when the state really changes.
        if (IsEnabled(Buttons[b]) != enable) {
            Buttons[b].EnableWnd(enable ? TRUE : FALSE);
        }
    };
    // With 45 items, pages 0 and 1 have a next page (20 and 40 are below 45) and page 2 has none
    // (60 is not). With exactly 40 items, page 1 is the last, so no empty page can be reached.
    follow(NextPageButton, (p + 1) * kPageItems < list.GetCount());
    follow(PrevPageButton, p > 0);
    follow(TopPageButton, p > 0);
}

// The three page buttons share this path, so their enabled state is worked out again after each
// move.
void UILibraryFrame::Page(int (YUIListWnd::*move)()) {
    // The list refuses moves outside its pages and keeps the page it shows.
    (ShownListWnd().*move)();
    UpdatePageButtons();
}

void UILibraryFrame::PrevPage() {
    Page(&YUIListWnd::PrevPage);
}

void UILibraryFrame::FirstPage() {
    Page(&YUIListWnd::FirstPage);
}

void UILibraryFrame::NextPage() {
    Page(&YUIListWnd::NextPage);
}

void UILibraryFrame::OpenIntoShownList() {
    UIListWnd& list = ShownListWnd();
    // Only a result of 1 moves to the last page; after a cancelled or refused opening, the list
    // stays where it was.
    if (list.OpenFiles() == 1) {
        list.LastPage();
    }
    UpdatePageButtons();
}

void UILibraryFrame::DeleteFromShownList() {
    ShownListWnd().DeleteSelected();
}

void UILibraryFrame::OnLButtonDown(UINT flags, POINT point) {
    services_.ClosePopups(0);
    YUIWnd::OnLButtonDown(flags, point);
}

BOOL UILibraryFrame::OnMouseWheel(UINT flags, short delta, POINT point) {
    PageByWheel(*this, delta);
    return YUIWnd::OnMouseWheel(flags, delta, point);
}

int UILibraryFrame::LibraryFrameEventProc(YUIEventRecord* record, YUIEventTag tag) {
    // The procedure is static, so the panel has to be found from the sending button. Without a
    // record or a panel the event is left alone.
    UILibraryFrame* panel = record ? PanelOf<UILibraryFrame>(record->sender) : nullptr;
    if (!panel) {
        return 1;
    }
    // A press on a button goes to the button's own window and not to the panel's OnLButtonDown, so
    // popups are closed here as well.
    if (tag == YUIN_LBUTTONDOWN) {
        panel->services_.ClosePopups(0);
        return 1;
    }
    if (tag != YUIN_BTN_DOWN) {
        return 1;
    }
    const auto& b = panel->Buttons;
    const YUIWnd* sender = record->sender;
    // Buttons are told apart by address, so the sender has to be an element of this panel's own
    // array.
    if (sender == &b[ShapeButton]) {
        panel->ShowLibraryList(kShapeList);
    } else if (sender == &b[ImageBGButton]) {
        panel->ShowLibraryList(kImageList);
    } else if (sender == &b[ColorBGButton]) {
        panel->ShowLibraryList(kColourList);
    } else if (sender == &b[PrevPageButton]) {
        panel->PrevPage();
    } else if (sender == &b[TopPageButton]) {
        panel->FirstPage();
    } else if (sender == &b[NextPageButton]) {
        panel->NextPage();
    } else if (sender == &b[OpenButton]) {
        panel->OpenIntoShownList();
    } else if (sender == &b[DeleteButton]) {
        panel->DeleteFromShownList();
    }
    return 1;
}
