#include "core/dialogs/ycolor_dialog.h"

YColorDialog::YColorDialog(COLORREF initial, DWORD flags, HWND parent) {
    m_cc.hwndOwner = parent;
    m_cc.rgbResult = initial;
    m_cc.lpCustColors = custom_;
    m_cc.Flags = flags | CC_RGBINIT;
}

int YColorDialog::DoModal() {
    return ChooseColor(&m_cc) ? IDOK : IDCANCEL;
}
