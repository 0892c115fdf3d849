// Registration and drawing shared by the standard controls.
#include <mutex>

#include "platform/win/cursor.h"
#include "platform/win/internal/control_base.h"
#include "platform/win/internal/dialog_state.h"
#include "platform/win/internal/ui_draw.h"

namespace win {

// Registers the window classes of the standard controls and draws the parts they share.
// RegisterStandardControls passes each class name and its window procedure to
// RegisterControlClass, which leaves a name alone when GetClassInfo already finds it. ControlFont
// and DrawEdge3D are called by the controls while they measure and paint.
void RegisterControlClass(const char* name, WNDPROC proc, bool ibeam) {
    WNDCLASS wc;
    if (GetClassInfo(nullptr, name, &wc))
        return;
    wc = WNDCLASS{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursor(nullptr, ibeam ? IDC_IBEAM : IDC_ARROW);
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

HFONT ControlFont(HFONT given) {
    return given ? given : UiFont();
}

void DrawEdge3D(HDC dc, RECT rc, bool sunken) {
    const COLORREF topLeft = sunken ? kShadow : kLight;
    const COLORREF bottomRight = sunken ? kLight : kDarkShadow;
    FillSolid(dc, RECT{rc.left, rc.top, rc.right, rc.top + 1}, topLeft);
    FillSolid(dc, RECT{rc.left, rc.top, rc.left + 1, rc.bottom}, topLeft);
    // Drawn after the top and left lines, so the two corners where they meet take the bottom-right
    // colour.
    FillSolid(dc, RECT{rc.left, rc.bottom - 1, rc.right, rc.bottom}, bottomRight);
    FillSolid(dc, RECT{rc.right - 1, rc.top, rc.right, rc.bottom}, bottomRight);
}

} // namespace win

namespace plat::win {

void RegisterStandardControls() {
    static std::once_flag once;
    // Runs the registrations once per process; a second thread calling meanwhile waits until they
    // are done.
    std::call_once(once, [] {
        using namespace ::win;
        RegisterControlClass(WC_BUTTON, ButtonProc);
        RegisterControlClass(WC_STATIC, StaticProc);
        RegisterControlClass(WC_EDIT, EditProc, true);
        RegisterControlClass(WC_FLOATEDIT, FloatEditProc, true);
        RegisterControlClass(WC_LISTBOX, ListBoxProc);
        RegisterControlClass(WC_COMBOBOX, ComboBoxProc);
        RegisterControlClass(kComboListClass, ComboListProc);
        RegisterControlClass(PROGRESS_CLASS, ProgressProc);
    });
}

} // namespace plat::win
