// The play list as the preset panel shows it: the toolkit's play list with the Delete key (every
// other key is used up here) and row activation reported to the panel.
#pragma once

#include "widgets/playlist_wnd.h"

class UISetPlayList : public YUIPlayListWnd {
public:
    BOOL Create(const RECT& rect, HWND parent);

    // The visible rows and the scroll track of the standard and mini scales.
    void SetScale(int large);

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
};
