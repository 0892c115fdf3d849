// What the dialog manager keeps per dialog window, and the look shared by the dialogs and controls.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/win/dialog.h"

namespace win {

// The dialog frame the layer draws (windows have no system frame here): a caption strip and a border.
constexpr int kDialogCaption = 22;
constexpr int kDialogBorder = 1;
// The slot of the manager's record, after the three public slots.
constexpr int kDialogStateSlot = 24;
constexpr int kDialogExtraBytes = 32;

constexpr COLORREF kFaceColour = RGB(240, 240, 240);
constexpr COLORREF kTextColour = RGB(0, 0, 0);
constexpr COLORREF kGreyText = RGB(150, 150, 150);
constexpr COLORREF kWindowColour = RGB(255, 255, 255);
constexpr COLORREF kHighlight = RGB(0, 120, 215);
constexpr COLORREF kHighlightText = RGB(255, 255, 255);
constexpr COLORREF kShadow = RGB(160, 160, 160);
constexpr COLORREF kDarkShadow = RGB(105, 105, 105);
constexpr COLORREF kLight = RGB(255, 255, 255);

struct DialogState {
    DLGPROC proc = nullptr;
    HFONT font = nullptr; // owned
    SIZE baseUnits{};
    POINT origin{}; // where dialog unit (0, 0) lies in the client area
    bool framed = false;
    std::vector<HWND> controls; // creation order: the tab order
    int defId = 1;              // IDOK
    HWND lastFocus = nullptr;
    HWND initialFocus = nullptr;
    bool ended = false;
    INT_PTR result = 0;
    HWND disabledOwner = nullptr; // the window the modal loop disabled; enabled again by EndDialog
    bool dragging = false;
    POINT dragFrom{};
};

DialogState* FindDialogState(HWND hwnd);
// The base units (pixels per 4 horizontal and 8 vertical dialog units) of a template's font.
SIZE TemplateBaseUnits(const DialogTemplate& t);

// The controls of `dialog` in tab order, those of child dialogs with WS_EX_CONTROLPARENT in their
// place.
std::vector<HWND> DialogControls(HWND dialog);
// The top dialog whose keyboard handling covers `hwnd` (the outermost dialog among its ancestors).
HWND OwningDialog(HWND hwnd);

// The font a control draws with (the one WM_SETFONT gave it, else the layer's own).
HFONT ControlFont(HFONT given);
// A sunken (or raised) 3D edge inside `rc`.
void DrawEdge3D(HDC dc, RECT rc, bool sunken);
// Notifies the parent of control `hwnd` with WM_COMMAND.
void NotifyParent(HWND hwnd, WORD code);

} // namespace win
