#include "core/dialogs/ycolor_dialog.h"

#include "platform/win/focus.h"

YColorDialog::YColorDialog(COLORREF initial, DWORD flags, HWND parent) {
    m_cc.hwndOwner = parent;
    m_cc.rgbResult = initial;
    m_cc.lpCustColors = custom_;
    m_cc.Flags = flags | CC_RGBINIT;
}

int YColorDialog::DoModal() {
    // Without a parent it belongs to the window the user is working in, as the file dialog does.
    const HWND given = m_cc.hwndOwner;
    if (!given)
        m_cc.hwndOwner = GetActiveWindow();
    const BOOL chosen = ChooseColor(&m_cc);
    m_cc.hwndOwner = given;
    return chosen ? IDOK : IDCANCEL;
}
