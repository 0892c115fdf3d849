// The preset and background panel below the player bar: the preset list in preset mode, the play
// list in play-list mode, their page and play-list buttons, and the slide that opens and closes it.
#pragma once

#include <array>
#include <functional>

#include "panels/player/preset_list_wnd.h"
#include "panels/player/set_play_list.h"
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
        kButtonCount
    };
    static constexpr int kPanelWidth = 414, kPanelHeight = 268;

    UISetFrame();
    ~UISetFrame() override;

    int Create(HWND parent);
    // The buttons and both lists with the built-in presets; 0 at the first child that fails.
    int CreateChildren();
    static int OnPanelButton(YUIEventRecord* record, YUIEventTag tag);

    void SetPlayListMode();
    void SetPresetMode();
    int PrevPage();
    int FirstPage();
    int NextPage();
    // Follows the player bar's scale and play-list part: placed below the bar and shown while the
    // part is open, out of sight while it is closed.
    void FollowScale(int mini, bool open);
    void BuildBackground();

    // A play-list entry started playing (the automatic preset change by song); null: nothing.
    std::function<void()> SongStarted;

    UIPresetListWnd PresetList;
    UISetPlayList PlayList;
    std::array<YUIBtnWnd, kButtonCount> Buttons;
    int PresetMode = 1;
    int Open = 0;

protected:
    int OnCreate(CREATESTRUCT* create) override;

private:
    bool CreateButton(Button which);
};

// The one preset panel, once its window exists.
extern UISetFrame* SetFramePanel;
