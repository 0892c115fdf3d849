/*
 * Shows a panel that hangs below the player bar and switches between a box of preset lists and the
 * play list. Creating the window draws the frame and leaves it hidden; CreateChildren then adds
 * the lists and their buttons and ends in preset mode. The children report to one handler,
 * OnPanelButton, which finds the panel through the SetFramePanel global and tells senders apart by
 * address. FollowScale opens or closes the panel, changes between the large and mini layouts and
 * places the window at the bar. Each change of layout is a fixed step from the current one, so the
 * stored boxes must match the scale in force.
 */
#include "panels/player/set_frame.h"

#include "core/image/image_helpers.h"
#include "engine/engine_globals.h"
#include "engine/osd/osd_globals.h"
#include "engine/sequence/preset_sequence.h"
#include "panels/player/active_list.h"
#include "panels/player/player_bar.h"
#include "panels/player/player_tips.h"
#include "panels/player/wheel_paging.h"
#include "platform/base/debug.h"
#include "platform/win/windows.h"
#include "resources/player/player_ids.h"
#include "shell/main_window.h"
#include "shell/shell_globals.h"
#include "widgets/shell_seam.h"

// The panel that button events go to, set by the constructor and cleared by the destructor. It
// owns nothing and is null while no panel exists, so it is tested before use.
UISetFrame* SetFramePanel = nullptr;

namespace {

// The names that CreateButton looks up for one button: layoutKey finds its place in LayoutStore,
// normal and hover find its two picture rectangles in ControlImageStore, and windowName goes only
// to the window's creation.
struct ButtonSpec {
    const char* layoutKey;
    const char* windowName;
    const char* normal;
    const char* hover;
};

// Indexed by the Button enum, so the rows must keep its order, and a row left out would leave null
// names at the end. The keys within a row need not agree: the PresetMode_Btn row draws the
// PlayListMode pictures, and the PlayListMode_Btn row the PresetMode ones.
constexpr ButtonSpec kButtons[UISetFrame::kButtonCount] = {
    {.layoutKey = "PresetPrev_Btn",
     .windowName = "Prev20_Btn",
     .normal = "PresetPrev_Inact",
     .hover = "PresetPrev_Act"},
    {.layoutKey = "PresetTop_Btn",
     .windowName = "PresetTop_Btn",
     .normal = "PresetTop_Inact",
     .hover = "PresetTop_Act"},
    {.layoutKey = "PresetNext_Btn",
     .windowName = "Next20_Btn",
     .normal = "PresetNext_Inact",
     .hover = "PresetNext_Act"},
    {.layoutKey = "PresetMode_Btn",
     .windowName = "PresetMode_Btn",
     .normal = "PlayListMode_Inact",
     .hover = "PlayListMode_Act"},
    {.layoutKey = "PlayListMode_Btn",
     .windowName = "PlayListMode_Btn",
     .normal = "PresetMode_Inact",
     .hover = "PresetMode_Act"},
    {.layoutKey = "PlayListSave_Btn",
     .windowName = "PlayListSave_Btn",
     .normal = "PlayListSave_Inact",
     .hover = "PlayListSave_Act"},
    {.layoutKey = "PlayListOpen_Btn",
     .windowName = "PlayListOpen_Btn",
     .normal = "PlayListOpen_Inact",
     .hover = "PlayListOpen_Act"},
    {.layoutKey = "PlayListDel_Btn",
     .windowName = "PlayListDel_Btn",
     .normal = "PlayListDel_Inact",
     .hover = "PlayListDel_Act"},
    {.layoutKey = "Mode_Btn", .windowName = "Mode_Btn", .normal = "Mode_Inact", .hover = "Mode_Act"},
};

// An entry that is not a rectangle gives one of all zeros rather than an error, so a bad layout
// key leads to a button at 0,0 with no size.
RECT StoredRect(CIniFile& store, const char* section, const char* key) {
    const PropValue v = store.GetEntry(section, key);
    return v.GetType() == PROP_RECT ? v.AsRect() : RECT{};
}

// Strips lie three to a number, counted from 1, with part 0 for the left, 1 for the middle and 2
// for the right: number 3, part 2 is index 3 * 2 + 2 = 8. The main window keeps ownership, and
// without one the result is null.
YImage* FrameStrip(int number, int part) {
    return MainWindow ? MainWindow->BackgroundStrips[static_cast<std::size_t>(3 * (number - 1) + part)].get()
                      : nullptr;
}

void ShowAll(std::initializer_list<HWND> windows, bool show) {
    for (HWND w : windows) {
        ShowWindow(w, show ? SW_SHOW : SW_HIDE);
    }
}

} // namespace

// Preset mode is where CreateChildren ends, so ActiveList points to the preset list from the
// start, before any list has a window.
UISetFrame::UISetFrame() {
    SetFramePanel = this;
    ActiveList = &PresetList;
}

UISetFrame::~UISetFrame() {
    if (m_hWnd) {
        // The window goes first, while the child objects still exist; destroying it destroys the
        // child windows with it.
        DestroyWindow(m_hWnd);
    }
    // Cleared only when it still points here, so that a panel made later keeps its place.
    if (SetFramePanel == this) {
        SetFramePanel = nullptr;
    }
    // Only this panel's bit is taken out; the flags of other open panels stay as they are.
    if (Open == 1) {
        PanelOpenFlags.fetch_and(~kPresetPanelOpen);
    }
    // ActiveList is a global that may point to a member of this object, and would dangle once the
    // members are gone. A list that belongs to something else is left alone.
    for (const YUIWnd* list :
         {static_cast<const YUIWnd*>(&PresetList), static_cast<const YUIWnd*>(&ShapeList),
          static_cast<const YUIWnd*>(&BGList), static_cast<const YUIWnd*>(&ColorList),
          static_cast<const YUIWnd*>(&PlayList)}) {
        if (ActiveList == list) {
            ActiveList = nullptr;
        }
    }
}

// Created with no size and no position: OnCreate gives it its size through BuildFrame, and
// FollowScale places it later. The result is 1 on success and 0 on failure.
int UISetFrame::Create(HWND parent) {
    return CreateOfClass("UISetFrame Class", "UISetFrame", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent, 0) ? 1
                                                                                                         : 0;
}

int UISetFrame::OnCreate(CREATESTRUCT* create) {
    if (YUIWnd::OnCreate(create) == -1) {
        return -1;
    }
    BuildBackground();
    if (!ScrollButton.Create("BottomScrollFrame_Btn", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, m_hWnd, 0)) {
        return -1;
    }
    // An empty region leaves the button nothing to show or to click until another region is set.
    // The system owns the region once it is set, so it is not deleted here.
    SetWindowRgn(ScrollButton.GetSafeHwnd(), CreateRectRgn(0, 0, 0, 0), FALSE);
    ScrollButton.SetEventHandler(&UISetFrame::OnPanelButton);
    ScrollButton.SetHoverCursor(GetWidgetShell().LoadProgramCursor(kButtonHoverCursorId));
    // Closed until the play-list part opens.
    ShowWindow(m_hWnd, SW_HIDE);
    return 0;
}

void UISetFrame::BuildBackground() {
    BuildFrame(kPanelWidth, kPanelHeight, 235);
}

void UISetFrame::BuildMiniBackground() {
    BuildFrame(kMiniPanelWidth, kMiniPanelHeight, 137);
}

// Draws the whole frame into displayBuffer and then gives the window the same size. The side
// strips are repeated edgeRows times down the list area, and the numbered rows follow below. The
// two heights, 235 and 137, differ by 98, the distance SetThumbnailScale moves the buttons down or
// up.
void UISetFrame::BuildFrame(int width, int height, int edgeRows) {
    displayBuffer.Release();
    displayBuffer.Create(width, height, 32);
    const RECT all{0, 0, width, height};
    displayBuffer.FillSolidRect(&all, RGB(192, 222, 219));
    YImage* left = FrameStrip(3, 0);
    YImage* right = FrameStrip(3, 2);
    if (left) {
        TileImage(&displayBuffer, left, 0, 0, 1, edgeRows);
    }
    if (right) {
        TileImage(&displayBuffer, right, width - GetImageWidth(right), 0, 1, edgeRows);
    }
    // The rows start at pixel edgeRows, which counts each copy of the side strips as one pixel
    // high.
    int y = edgeRows;
    for (int n : {4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 10}) {
        YImage* l = FrameStrip(n, 0);
        YImage* m = FrameStrip(n, 1);
        YImage* r = FrameStrip(n, 2);
        // The space between the two ends serves as the number of copies, so the middle strip is
        // taken to be one pixel wide: a width of 400 with ends of 10 each needs 380 copies.
        const int count = width - GetImageWidth(l) - GetImageWidth(r);
        if (l) {
            DrawImage(&displayBuffer, l, 0, y);
        }
        if (m && count > 0) {
            TileImage(&displayBuffer, m, GetImageWidth(l), y, count, 1);
        }
        if (r) {
            DrawImage(&displayBuffer, r, width - GetImageWidth(r), y);
        }
        // The left strip's height sets the step for the whole row, and at least one pixel is
        // always added.
        y += std::max(GetImageHeight(l), 1);
    }
    // Only the size changes here; the position belongs to FollowScale.
    SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

// The enum value picks both the table row and the window, so the two cannot drift apart. State 0
// is the normal picture and state 1 the hover one, both cut from PlayerSkin. False means that the
// window could not be created.
bool UISetFrame::CreateButton(Button which) {
    const ButtonSpec& spec = kButtons[which];
    YUIBtnWnd& button = Buttons[static_cast<std::size_t>(which)];
    const RECT r = StoredRect(LayoutStore, "NewSet", spec.layoutKey);
    const RECT normal = StoredRect(ControlImageStore, "NewPlayer", spec.normal);
    const RECT hover = StoredRect(ControlImageStore, "NewPlayer", spec.hover);
    button.sheet = &PlayerSkin;
    button.AddStateRect(0, normal.left, normal.top, normal.right, normal.bottom, -1);
    button.AddStateRect(1, hover.left, hover.top, hover.right, hover.bottom, -1);
    if (!button.Create(spec.windowName, WS_CHILD | WS_VISIBLE, r.left, r.top, r.right, r.bottom, m_hWnd, 0)) {
        return false;
    }
    button.SetEventHandler(&UISetFrame::OnPanelButton);
    button.SetHoverCursor(GetWidgetShell().LoadProgramCursor(kButtonHoverCursorId));
    button.SetState(0, 0, TRUE);
    return true;
}

// Stops at the first child that cannot be created and returns 0, leaving those already made in
// place; they go with the panel's window.
int UISetFrame::CreateChildren() {
    if (!CreateListButtons()) {
        return 0;
    }
    for (Button b : {PrevPageButton, TopPageButton, NextPageButton}) {
        if (!CreateButton(b)) {
            return 0;
        }
    }
    const RECT box = StoredRect(LayoutStore, "Set", "Preset_List");
    // Kept because SetThumbnailScale works out later sizes from it. Its right and bottom are used
    // there as a width and a height, not as edges.
    PresetListBox = box;
    if (!PresetList.Create(box, m_hWnd)) {
        plat::DebugOut("player: the preset list cannot be created\n");
        return 0;
    }
    PresetList.SetEventHandler(&UISetFrame::OnPanelButton);
    PresetList.CreateBuiltIns();
    if (!CreateLists(box)) {
        plat::DebugOut("player: the shape and background lists cannot be created\n");
        return 0;
    }
    for (Button b : {ModeButton, PlayListModeButton, PresetModeButton}) {
        if (!CreateButton(b)) {
            return 0;
        }
    }
    if (!PlayList.Create(RECT{7, 0, 407, 235}, m_hWnd)) {
        plat::DebugOut("player: the play list cannot be created\n");
        return 0;
    }
    PlayList.SetEventHandler(&UISetFrame::OnPanelButton);
    for (Button b : {PlayListSaveButton, PlayListOpenButton, PlayListDeleteButton}) {
        if (!CreateButton(b)) {
            return 0;
        }
    }
    // Comes after both lists and the buttons of both modes exist, since it shows and hides them by
    // their window handles.
    SetPresetMode();
    AddSetFrameTips(*this);
    // Presets are saved through the preset list's menu, and the shape and background lists come
    // into the box only when items are dragged in from the library.
    for (YUIBtnWnd* b : {&AddPresetButton, &ListButtons[0], &ListButtons[1], &ListButtons[2]}) {
        b->EnableWnd(FALSE);
    }
    return 1;
}

// The mode button left showing is the one that leads back: PresetModeButton here,
// PlayListModeButton in SetPresetMode. A child added to one mode must be listed in both methods,
// or it stays visible in the other.
void UISetFrame::SetPlayListMode() {
    PresetMode = 0;
    ActiveList = &PlayList;
    ShowAll({PlayList.GetSafeHwnd(), Buttons[PlayListSaveButton].GetSafeHwnd(),
             Buttons[PlayListOpenButton].GetSafeHwnd(), Buttons[PlayListDeleteButton].GetSafeHwnd(),
             Buttons[PresetModeButton].GetSafeHwnd()},
            true);
    ShowAll({PresetList.GetSafeHwnd(), Buttons[PrevPageButton].GetSafeHwnd(),
             Buttons[TopPageButton].GetSafeHwnd(), Buttons[NextPageButton].GetSafeHwnd(),
             Buttons[PlayListModeButton].GetSafeHwnd()},
            false);
    ShowBoxList(false);
}

void UISetFrame::SetPresetMode() {
    PresetMode = 1;
    ActiveList = &PresetList;
    ShowAll({PlayList.GetSafeHwnd(), Buttons[PlayListSaveButton].GetSafeHwnd(),
             Buttons[PlayListOpenButton].GetSafeHwnd(), Buttons[PlayListDeleteButton].GetSafeHwnd(),
             Buttons[PresetModeButton].GetSafeHwnd()},
            false);
    ShowAll({PresetList.GetSafeHwnd(), Buttons[PrevPageButton].GetSafeHwnd(),
             Buttons[TopPageButton].GetSafeHwnd(), Buttons[NextPageButton].GetSafeHwnd(),
             Buttons[PlayListModeButton].GetSafeHwnd()},
            true);
    ShowBoxList(true);
}

// The three paging methods act on whichever list ShownListWnd gives, so one set of buttons serves
// every list it can return.
int UISetFrame::PrevPage() {
    ShownListWnd().PrevPage();
    return 1;
}

int UISetFrame::FirstPage() {
    ShownListWnd().FirstPage();
    return 1;
}

int UISetFrame::NextPage() {
    ShownListWnd().NextPage();
    return 1;
}

// The open state and its flag are updated even without a player bar; scale and position need the
// bar and are skipped then. The scale is set first, as it resizes the window, and the move after
// it keeps that size.
void UISetFrame::FollowScale(int mini, bool open) {
    Open = open ? 1 : 0;
    // The preview draws the response range only while this panel and the display control panel
    // are open.
    if (open) {
        PanelOpenFlags.fetch_or(kPresetPanelOpen);
    } else {
        PanelOpenFlags.fetch_and(~kPresetPanelOpen);
    }
    if (!MainFrame) {
        return;
    }
    SetThumbnailScale(mini ? 0 : 1);
    // The open mini panel slides out to two rows above the bar's lower edge.
    constexpr int kMiniOverlap = 2;
    RECT bar{};
    GetWindowRect(MainFrame->GetSafeHwnd(), &bar);
    HWND parent = GetParent(m_hWnd);
    // The bar's rectangle is in screen coordinates, while a child window is placed in its parent's
    // client coordinates. With the bar's lower edge at 140 there, the large panel starts at 140
    // and the mini one at 138.
    POINT below{bar.left, bar.bottom};
    ScreenToClient(parent, &below);
    SetWindowPos(m_hWnd, nullptr, below.x, below.y - (mini ? kMiniOverlap : 0), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | (open ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void UISetFrame::SetThumbnailScale(int large) {
    large = large ? 1 : 0;
    // All the changes below are relative, so a second call with the same scale would shift
    // everything again. The step d is 1 or -1, and going large and back restores the same numbers.
    if (large == LargeThumbnails) {
        return;
    }
    LargeThumbnails = large;
    const int d = large ? 1 : -1;
    PresetListBox.right += 180 * d;
    PresetListBox.bottom += 97 * d;
    const RECT& box = PresetListBox;
    SetWindowPos(PresetList.GetSafeHwnd(), nullptr, box.left, box.top, box.right, box.bottom, SWP_NOZORDER);
    PresetList.SetGrid(5, 4, 1, 1, large ? 79 : 44, large ? 58 : 33);
    PresetList.ReleaseCellCache();
    PresetList.Redraw();

    // Both lists and the buttons of both modes are changed, hidden ones too, so switching mode
    // later needs no new layout.
    PlayListBox.right += 180 * d;
    PlayListBox.bottom += 97 * d;
    const RECT& rows = PlayListBox;
    SetWindowPos(PlayList.GetSafeHwnd(), nullptr, rows.left, rows.top, rows.right - (large ? 7 : 1),
                 rows.bottom, SWP_NOZORDER);
    PlayList.SetScale(large);

    // Reads the child's present place from the window itself and turns it into the panel's client
    // coordinates before adding the step, since SetWindowPos expects those for a child.
    const auto moveBy = [this](YUIWnd& child, int dx, int dy) {
        RECT r{};
        GetWindowRect(child.GetSafeHwnd(), &r);
        POINT at{r.left, r.top};
        ScreenToClient(m_hWnd, &at);
        SetWindowPos(child.GetSafeHwnd(), nullptr, at.x + dx, at.y + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    // The mode buttons only move down or up. The others also move sideways by 90, half of the 180
    // the lists gain in width, which keeps them in the same place relative to the middle of the
    // list.
    for (Button b : {PlayListModeButton, PresetModeButton}) {
        moveBy(Buttons[b], 0, 98 * d);
    }
    for (Button b : {PrevPageButton, TopPageButton, NextPageButton, PlayListSaveButton, PlayListOpenButton,
                     PlayListDeleteButton}) {
        moveBy(Buttons[b], 90 * d, 98 * d);
    }
    if (large) {
        BuildBackground();
    } else {
        BuildMiniBackground();
    }
}

// Shared by the lists and the buttons, so it takes the panel from SetFramePanel. Double clicks
// come first because they mainly need the player bar; after that only YUIN_BTN_DOWN runs a
// command. The result is 1 on every path.
int UISetFrame::OnPanelButton(YUIEventRecord* record, YUIEventTag tag) {
    if (!record) {
        return 1;
    }
    if (tag == YUIN_PLAYLIST_DBLCLK) {
        // WalkFromGoneRow returns true when it has taken over the double click. It returns false
        // when the file is there, and also while a slice of the walk is running, so a double click
        // event that arrives during a slice goes on to the plain open below instead of starting a
        // second walk.
        UIMainFrame* bar = MainFrame;
        if (!bar) {
            return 1;
        }
        // A row whose file is gone: on to the next row that opens, as Next goes.
        if (bar->WalkFromGoneRow(UIMainFrame::StartedBy::DoubleClick)) {
            return 1;
        }
        bar->PosSlider.EnableWnd(TRUE);
        if (bar->OpenCurrentEntry() == 1) {
            // The button shows what the song is doing: it plays.
            bar->Buttons[UIMainFrame::PlayPauseButton].SetFrame(1, 0, TRUE);
            bar->SetPlayState(Playing, 1);
            if (SetFramePanel && SetFramePanel->SongStarted) {
                SetFramePanel->SongStarted();
            }
        } else {
            // A failed open also ends whatever was playing, and no song counts as shown.
            bar->SongShown = 0;
            bar->StopPlay();
        }
        return 1;
    }
    UISetFrame* panel = SetFramePanel;
    if (!panel) {
        return 1;
    }
    // A press on a child does not reach the panel's own OnLButtonDown, so popups are closed here
    // as well.
    if (tag == YUIN_LBUTTONDOWN && panel->ClosePopups) {
        panel->ClosePopups();
    }
    if (tag != YUIN_BTN_DOWN) {
        return 1;
    }
    // The list buttons get the first look; a true result means the press was theirs and nothing
    // below may act on it.
    if (panel->OnListButton(record->sender)) {
        return 1;
    }
    const YUIWnd* sender = record->sender;
    if (sender == &panel->AddPresetButton) {
        panel->OnAddPreset();
        return 1;
    }
    if (sender == &panel->OpenButton) {
        panel->OpenIntoShownList();
        return 1;
    }
    if (sender == &panel->DeleteButton) {
        panel->DeleteFromShownList();
        return 1;
    }
    if (sender == &panel->ScrollButton) {
        if (MainFrame) {
            MainFrame->TogglePlayListPart();
        }
        return 1;
    }
    // The index of the matching window is its Button value, which is what the cases test.
    // Deleting, saving and opening act on the play list directly, whatever ActiveList points to.
    for (int i = 0; i < kButtonCount; ++i) {
        if (record->sender != &panel->Buttons[static_cast<std::size_t>(i)]) {
            continue;
        }
        switch (i) {
        case PrevPageButton:
            panel->PrevPage();
            break;
        case TopPageButton:
            panel->FirstPage();
            break;
        case NextPageButton:
            panel->NextPage();
            break;
        case PlayListModeButton:
            panel->SetPlayListMode();
            break;
        case PresetModeButton:
            panel->SetPresetMode();
            break;
        case PlayListDeleteButton:
            panel->PlayList.RemoveSelectedItems();
            break;
        case PlayListSaveButton:
            panel->PlayList.DoCommand(res::kCmdSaveList);
            break;
        case PlayListOpenButton:
            panel->PlayList.DoCommand(res::kCmdOpenList);
            break;
        default:
            break;
        }
        break;
    }
    return 1;
}

// Covers presses on the panel's bare background; the base class still gets the press afterwards.
void UISetFrame::OnLButtonDown(UINT flags, POINT point) {
    if (ClosePopups) {
        ClosePopups();
    }
    YUIWnd::OnLButtonDown(flags, point);
}

// The wheel turns pages first, and the base class then handles the same message and supplies the
// result.
BOOL UISetFrame::OnMouseWheel(UINT flags, short delta, POINT point) {
    PageByWheel(*this, delta);
    return YUIWnd::OnMouseWheel(flags, delta, point);
}
