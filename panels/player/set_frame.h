// The preset and background panel below the player bar: the preset list in preset mode, the play
// list in play-list mode, their page and play-list buttons, and the slide that opens and closes it.
#pragma once

#include <array>
#include <functional>

#include "panels/player/background_lists.h"
#include "panels/player/preset_list_wnd.h"
#include "panels/player/set_play_list.h"
#include "panels/player/shape_list_wnd.h"
#include "widgets/button_wnd.h"
#include "widgets/yui_wnd.h"

class UISetFrame : public YUIWnd {
public:
    enum Button {
        PrevPageButton,
        TopPageButton,
        NextPageButton,
        PlayListModeButton,
        PresetModeButton,
        PlayListSaveButton,
        PlayListOpenButton,
        PlayListDeleteButton,
        // Collapses the player bar in a way that has no way back, so the skin leaves it without a
        // size and its press does nothing.
        ModeButton,
        kButtonCount
    };
    static constexpr int kPanelWidth = 414, kPanelHeight = 268;
    static constexpr int kMiniPanelWidth = 240, kMiniPanelHeight = 170;

    UISetFrame();
    ~UISetFrame() override;

    int Create(HWND parent);
    // The buttons and both lists with the built-in presets; 0 at the first child that fails.
    int CreateChildren();
    static int OnPanelButton(YUIEventRecord* record, YUIEventTag tag);
    // A press of the Add Preset button or Ctrl+Shift+S: the add-preset dialog; 0 while the button is
    // disabled.
    int OnAddPreset();
    // The Open button adds files to the shown list and shows its last page; Delete takes the
    // selected items out of it. 1.
    int OpenIntoShownList();
    int DeleteFromShownList();
    // Changes the Delete button only when its state differs.
    void SetDeleteEnabled(int enable);
    // Delete is off while the shown preset or shape list has a built-in item selected.
    void UpdateDeleteButton();

    void SetPlayListMode();
    void SetPresetMode();
    int PrevPage();
    int FirstPage();
    int NextPage();
    // Follows the player bar's scale and play-list part: placed below the bar and shown while the
    // part is open, out of sight while it is closed.
    void FollowScale(int mini, bool open);
    // The panel's frame at 414 x 268 (standard scale) or 240 x 170 (mini scale).
    void BuildBackground();
    void BuildMiniBackground();
    // The lists, the play list and the buttons in the standard (1) or mini (0) scale's places;
    // nothing when they are there already.
    void SetThumbnailScale(int large);

    // The list types of the one box: presets, shapes, image backgrounds, colours.
    enum ListType { kPresetListType = 1, kShapeListType = 2, kImageListType = 4, kColourListType = 8 };
    // Shows the list of a type in the box; 0 when it is shown already.
    int ShowList(int type);
    // The list of the shown type (the preset list for an unknown one).
    UIListWnd& ShownListWnd();
    // An edit command on the shown shape, image-background or colour list; 0 while the preset list
    // is shown.
    int PictureListCommand(UINT command);
    // A press of the Shape, Image BG, Color BG or Preset button shows its list; false for another
    // sender.
    bool OnListButton(const void* sender);
    // The shape, image-background and colour lists follow an applied preset. 1.
    int RefreshLists();

    // A play-list entry started playing (the automatic preset change by song); null: nothing.
    std::function<void()> SongStarted;

    UIPresetListWnd PresetList;
    UIShapeListWnd ShapeList;
    UIBGListWnd BGList;
    UIColorListWnd ColorList;
    UISetPlayList PlayList;
    std::array<YUIBtnWnd, kButtonCount> Buttons;
    // Shape, Image BG, Color BG and Preset: the list types 2, 4, 8 and 1.
    std::array<YUIBtnWnd, 4> ListButtons;
    YUIBtnWnd AddPresetButton, OpenButton, DeleteButton;
    // The panel's own slide button: no size and an empty shape.
    YUIBtnWnd ScrollButton;
    // A press anywhere in the panel closes the preference panel's pop-ups; null: nothing.
    std::function<void()> ClosePopups;
    int PresetMode = 1;
    int ShownList = kPresetListType;
    int Open = 0;
    // The preset list's box (left, top, width, height) and the play list's (left, top, right,
    // bottom) in the current scale.
    RECT PresetListBox{};
    RECT PlayListBox{7, 0, 407, 235};
    int LargeThumbnails = 1;

protected:
    int OnCreate(CREATESTRUCT* create) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;

private:
    bool CreateButton(Button which);
    void BuildFrame(int width, int height, int edgeRows);
    // The list buttons and the Add Preset, Open and Delete buttons; false when one cannot be made.
    bool CreateListButtons();
    // The shape and background lists in the preset list's box; false when one cannot be made.
    bool CreateLists(const RECT& box);
    // Shows (in preset mode) or hides the shown list and hides the other three.
    void ShowBoxList(bool show);
};

// The one preset panel, once its window exists.
extern UISetFrame* SetFramePanel;
