// The play list as the preset panel shows it: the toolkit's play list with the Delete key (every
// other key is used up here) and row activation reported to the panel.
#pragma once

#include "widgets/playlist_wnd.h"

class UISetPlayList : public YUIPlayListWnd {
public:
    BOOL Create(const RECT& rect, HWND parent);

    // The visible rows and the scroll track of the standard and mini scales.
    void SetScale(int large);
    // A command of the context menu (or the panel's play-list buttons).
    void DoCommand(UINT command);
    // A row that came with a preset list takes the list out of the loaded ones.
    void DeleteItem(int row) override;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
};
