// The colour picker of the colour lists: DoModal gives IDOK when a colour was chosen, read with
// GetColor; the initial colour starts selected.
#pragma once

#include "platform/win/common_dialogs.h"

class YColorDialog {
public:
    YColorDialog(COLORREF initial = 0, DWORD flags = 0, HWND parent = nullptr);
    virtual ~YColorDialog() = default;

    virtual int DoModal();
    COLORREF GetColor() const { return m_cc.rgbResult; }

    CHOOSECOLOR m_cc;

private:
    COLORREF custom_[16] = {};
};
