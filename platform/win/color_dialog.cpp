// The colour dialog: a grid of basic colours, red, green and blue fields for any other colour, and a
// sample of the colour chosen.
#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/win/common_dialogs.h"
#include "platform/win/dialog_data.h"
#include "platform/win/internal/control_base.h"
#include "platform/win/internal/dialog_state.h"
#include "platform/win/internal/ui_draw.h"
#include "platform/win/paint.h"
#include "platform/win/window_pos.h"
#include "platform/win/window_tree.h"

namespace win {
namespace {

constexpr const char* kSwatchClass = "KalevoColorSwatch";
constexpr int kColumns = 8;
// The basic swatches take consecutive ids from here in the order of kBasic, so an id minus this
// one is the index of its colour.
constexpr int kFirstSwatchId = kColorFirstBasicId;
constexpr int kRedId = kColorRedId;
constexpr int kGreenId = kColorGreenId;
constexpr int kBlueId = kColorBlueId;
// Lies outside the ids of the basic swatches, 0x2D0 to 0x2FF, so a click on the sample, which has
// the same window class, selects nothing.
constexpr int kSampleId = 0x2C5;

// The basic colours, as red-green-blue values, row by row.
constexpr std::array<std::uint32_t, 48> kBasic = {
    0xFF8080, 0xFFFF80, 0x80FF80, 0x00FF80, 0x80FFFF, 0x0080FF, 0xFF80C0, 0xFF80FF, 0xFF0000, 0xFFFF00,
    0x80FF00, 0x00FF40, 0x00FFFF, 0x0080C0, 0x8080C0, 0xFF00FF, 0x804040, 0xFF8040, 0x00FF00, 0x008080,
    0x004080, 0x8080FF, 0x800040, 0xFF0080, 0x800000, 0xFF8000, 0x008000, 0x008040, 0x0000FF, 0x0000A0,
    0x800080, 0x8000FF, 0x400000, 0x804000, 0x004000, 0x004040, 0x000080, 0x000040, 0x400040, 0x400080,
    0x000000, 0x808000, 0x808040, 0x808080, 0x408080, 0xC0C0C0, 0x404040, 0xFFFFFF,
};

// The table holds red in the high byte while a COLORREF holds it in the low one, so 0xFF8040
// becomes the COLORREF 0x004080FF.
COLORREF Basic(size_t i) {
    const std::uint32_t v = kBasic[i];
    return RGB(static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v));
}

// Lives on the stack of ChooseColor for as long as the modal dialog runs; the dialog window keeps
// only a pointer to it.
struct ColourDialog {
    CHOOSECOLOR* cc = nullptr;
    // The working choice; it reaches the caller's rgbResult only after OK.
    COLORREF colour = 0;
    bool updating = false; // the fields are being filled from a swatch
};

// A swatch keeps its colour in the user slot and draws a frame while it holds the chosen colour.
LRESULT SwatchProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        const auto colour = static_cast<COLORREF>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
        const bool chosen = GetWindowLongPtr(hwnd, kControlSlot) != 0;
        // Three nested fills make the frame: a dark ring two pixels wide, a light ring of one
        // pixel, then the colour itself. When the swatch is not chosen both rings take the face
        // colour, which wipes out an earlier frame.
        FillSolid(dc, rc, chosen ? kTextColour : kFaceColour);
        FillSolid(dc, RECT{2, 2, rc.right - 2, rc.bottom - 2}, chosen ? kWindowColour : kFaceColour);
        FillSolid(dc, RECT{3, 3, rc.right - 3, rc.bottom - 3}, colour);
        DrawEdge3D(dc, RECT{3, 3, rc.right - 3, rc.bottom - 3}, true);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // WM_PAINT covers the whole client area, so erasing first would only cause flicker.
        return 1;
    case WM_LBUTTONDOWN:
        // The swatch reports itself as a button would, which lets ColourProc handle it through
        // WM_COMMAND by its id.
        SendMessage(GetParent(hwnd), WM_COMMAND,
                    MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), BN_CLICKED),
                    reinterpret_cast<LPARAM>(hwnd));
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// Brings the sample and the swatch frames in line with d.colour. Pass fields as false when the
// change came from typing, so that the text being edited is not rewritten under the caret.
void ShowColour(HWND dialog, ColourDialog& d, bool fields) {
    if (fields) {
        // An EN_CHANGE raised while the fields are half filled would make ColourProc mix the new
        // red with the old green and blue and store that in d.colour; the flag makes it ignore
        // such notes.
        d.updating = true;
        SetDlgItemInt(dialog, kRedId, GetRValue(d.colour), FALSE);
        SetDlgItemInt(dialog, kGreenId, GetGValue(d.colour), FALSE);
        SetDlgItemInt(dialog, kBlueId, GetBValue(d.colour), FALSE);
        d.updating = false;
    }
    HWND sample = GetDlgItem(dialog, kSampleId);
    SetWindowLongPtr(sample, GWLP_USERDATA, static_cast<LONG_PTR>(d.colour));
    InvalidateRect(sample, nullptr, FALSE);
    for (size_t i = 0; i < kBasic.size(); ++i) {
        HWND swatch = GetDlgItem(dialog, kFirstSwatchId + static_cast<int>(i));
        const LONG_PTR chosen = Basic(i) == d.colour ? 1 : 0;
        // Only swatches whose mark changes are redrawn. A colour that is not in the table leaves
        // them all without a frame.
        if (GetWindowLongPtr(swatch, kControlSlot) != chosen) {
            SetWindowLongPtr(swatch, kControlSlot, chosen);
            InvalidateRect(swatch, nullptr, FALSE);
        }
    }
}

// The fields as typed, each held to 0..255; false while one is not a number.
bool FieldsColour(HWND dialog, COLORREF* out) {
    BOOL ok[3] = {};
    const UINT r = GetDlgItemInt(dialog, kRedId, &ok[0], FALSE);
    const UINT g = GetDlgItemInt(dialog, kGreenId, &ok[1], FALSE);
    const UINT b = GetDlgItemInt(dialog, kBlueId, &ok[2], FALSE);
    // Nothing is written to *out until all three fields parse, so an empty field leaves the last
    // good colour in place. The values are limited before the cast to a byte: 300 becomes 255,
    // where the cast alone would give 44.
    if (!ok[0] || !ok[1] || !ok[2])
        return false;
    *out = RGB(static_cast<BYTE>(std::min(r, 255u)), static_cast<BYTE>(std::min(g, 255u)),
               static_cast<BYTE>(std::min(b, 255u)));
    return true;
}

INT_PTR ColourProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the pointer; the WM_COMMAND branch checks for that
    // because controls can send notes earlier.
    auto* d = reinterpret_cast<ColourDialog*>(GetWindowLongPtr(hwnd, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        d = reinterpret_cast<ColourDialog*>(lParam);
        SetWindowLongPtr(hwnd, DWLP_USER, lParam);
        // Three digits are enough for 255 but still allow 999, so the range has to be checked
        // elsewhere.
        for (int id : {kRedId, kGreenId, kBlueId})
            SendDlgItemMessage(hwnd, id, EM_LIMITTEXT, 3, 0);
        for (size_t i = 0; i < kBasic.size(); ++i)
            SetWindowLongPtr(GetDlgItem(hwnd, kFirstSwatchId + static_cast<int>(i)), GWLP_USERDATA,
                             static_cast<LONG_PTR>(Basic(i)));
        ShowColour(hwnd, *d, true);
        return TRUE;
    case WM_COMMAND: {
        if (!d)
            return FALSE;
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (id >= kFirstSwatchId && id < kFirstSwatchId + static_cast<int>(kBasic.size())) {
            d->colour = Basic(static_cast<size_t>(id - kFirstSwatchId));
            ShowColour(hwnd, *d, true);
        } else if ((id == kRedId || id == kGreenId || id == kBlueId) && code == EN_CHANGE && !d->updating) {
            // The fields keep what was typed, even 300, while the sample already shows the limited
            // colour.
            if (FieldsColour(hwnd, &d->colour))
                ShowColour(hwnd, *d, false);
        } else if (id == IDOK && code == BN_CLICKED) {
            int r = GetRValue(d->colour), g = GetGValue(d->colour), b = GetBValue(d->colour);
            // The preview quietly limits a value, but OK reads the fields again against 0 to 255
            // and ends the dialog only when none of them fails.
            plat::win::DataExchange dx(hwnd, true);
            dx.Int(kRedId, r, 0, 255);
            dx.Int(kGreenId, g, 0, 255);
            dx.Int(kBlueId, b, 0, 255);
            if (!dx.Failed()) {
                d->colour = RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b));
                EndDialog(hwnd, IDOK);
            }
        } else if (id == IDCANCEL && code == BN_CLICKED) {
            EndDialog(hwnd, IDCANCEL);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Positions and sizes are in dialog units and have to fit the 218 by 126 template in ChooseColor.
std::vector<DialogItemTemplate> Items() {
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    constexpr DWORD kField = kChild | WS_TABSTOP | WS_GROUP | WS_BORDER | ES_NUMBER;
    std::vector<DialogItemTemplate> items;
    items.push_back({WC_STATIC, "Basic colours:", -1, kChild, 6, 5, 100, 8});
    for (size_t i = 0; i < kBasic.size(); ++i) {
        // Cells are 17 by 14 units apart and 16 by 13 in size, leaving a gap of one. Index 10 is
        // column 2, row 1, at x = 6 + 34 = 40 and y = 15 + 14 = 29. The last column ends at 141,
        // clear of the fields at 150.
        const auto col = static_cast<short>(i % kColumns), row = static_cast<short>(i / kColumns);
        items.push_back({kSwatchClass, "", kFirstSwatchId + static_cast<int>(i), kChild,
                         static_cast<short>(6 + col * 17), static_cast<short>(15 + row * 14), 16, 13});
    }
    items.push_back({WC_STATIC, "Colour:", -1, kChild, 150, 5, 60, 8});
    items.push_back({kSwatchClass, "", kSampleId, kChild, 150, 15, 60, 40});
    items.push_back({WC_STATIC, "Red:", -1, kChild | SS_RIGHT, 150, 63, 28, 8});
    items.push_back({WC_EDIT, "", kRedId, kField, 182, 61, 28, 12});
    items.push_back({WC_STATIC, "Green:", -1, kChild | SS_RIGHT, 150, 79, 28, 8});
    items.push_back({WC_EDIT, "", kGreenId, kField, 182, 77, 28, 12});
    items.push_back({WC_STATIC, "Blue:", -1, kChild | SS_RIGHT, 150, 95, 28, 8});
    items.push_back({WC_EDIT, "", kBlueId, kField, 182, 93, 28, 12});
    items.push_back(
        {WC_BUTTON, "OK", IDOK, kChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 106, 106, 50, 14});
    items.push_back({WC_BUTTON, "Cancel", IDCANCEL, kChild | WS_TABSTOP | WS_GROUP, 160, 106, 50, 14});
    return items;
}

} // namespace
} // namespace win

BOOL ChooseColor(CHOOSECOLOR* cc) {
    using namespace win;
    if (!cc)
        return FALSE;
    // The class must be known before the dialog is created, since its template names it for the
    // swatches and the sample.
    RegisterControlClass(kSwatchClass, SwatchProc);
    ColourDialog d;
    d.cc = cc;
    // Without CC_RGBINIT the caller's rgbResult is ignored and the dialog starts from black.
    d.colour = (cc->Flags & CC_RGBINIT) ? cc->rgbResult : RGB(0, 0, 0);
    const std::vector<DialogItemTemplate> items = Items();
    const DialogTemplate t{
        .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER,
        .cx = 218,
        .cy = 126,
        .caption = "Colour",
        .fontFace = "MS Sans Serif",
        .pointSize = 8,
        .items = items,
    };
    // Cancelling and failing to create the dialog both end here, with rgbResult left as the caller
    // set it.
    if (DialogBoxIndirectParam(nullptr, &t, cc->hwndOwner, ColourProc, reinterpret_cast<LPARAM>(&d)) != IDOK)
        return FALSE;
    cc->rgbResult = d.colour;
    return TRUE;
}
