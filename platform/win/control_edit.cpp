// Edit controls: single-line (scrolling sideways with the caret) and multi-line (scrolling by lines),
// read-only, digits-only and the number edit for fractions; selection with the keyboard and the
// mouse, a caret, and the clipboard.
#include <algorithm>
#include <cctype>

#include "platform/win/dialog.h"
#include "platform/win/focus.h"
#include "platform/win/input.h"
#include "platform/win/internal/clipboard.h"
#include "platform/win/internal/control_base.h"
#include "platform/win/internal/dialog_state.h"
#include "platform/win/internal/edit_model.h"
#include "platform/win/internal/ui_draw.h"
#include "platform/win/paint.h"
#include "platform/win/window_pos.h"

namespace win {
namespace {

// Runs a text box as one window procedure over an EditModel, which holds the text, the selection
// and the limit, while Edit adds the view state: font, focus and scroll position. EditProc and
// FloatEditProc both enter EditWindow and differ only in the fraction flag that Accepts reads.
// Typed and pasted text goes through Insert, and edits and caret moves end in Changed, which
// scrolls, repaints and reports EN_CHANGE when asked. ES_READONLY is read from the window style on
// each use, so switching it takes effect at the next message.
constexpr int kPad = 3;
constexpr int kScrollBar = 12;

struct Edit {
    EditModel model;
    HFONT font = nullptr;
    bool focused = false;
    // True from a button press until its release or the loss of focus; mouse moves extend the
    // selection only meanwhile.
    bool selecting = false;
    bool fraction = false; // the number edit for fractions
    // First line shown in a multi-line edit. Its single-line counterpart is scrollX, a pixel
    // offset to the left.
    int firstLine = 0;
    int scrollX = 0;
    char lead = 0; // the first byte of a double-byte character typed as two WM_CHARs
};

DWORD StyleOf(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
}

bool Multiline(HWND hwnd) {
    return (StyleOf(hwnd) & ES_MULTILINE) != 0;
}

// Measures texts in the control's font.
class Measure {
public:
    // Keeps the font selected into a memory DC for the object's whole life, so widths are taken in
    // the same font that Paint draws with.
    explicit Measure(HFONT font)
        : dc_(CreateCompatibleDC(nullptr)), old_(SelectObject(dc_, ControlFont(font))) {
        GetTextMetrics(dc_, &tm_);
    }
    // The DC gets its original font back before it is deleted, as GDI expects. The control's own
    // font is not deleted here.
    ~Measure() {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    // A copy would restore and delete the same DC a second time.
    Measure(const Measure&) = delete;
    Measure& operator=(const Measure&) = delete;
    int Width(std::string_view text) const {
        SIZE s{};
        if (!text.empty())
            GetTextExtentPoint32(dc_, text.data(), static_cast<int>(text.size()), &s);
        return s.cx;
    }
    // tm_ starts zeroed, so a failed GetTextMetrics gives 13 instead of a zero that VisibleLines
    // and HitTest would divide by.
    int LineHeight() const { return tm_.tmHeight > 0 ? tm_.tmHeight : 13; }

private:
    // Must stay declared before old_: members are initialised in declaration order, and old_ comes
    // from selecting a font into dc_.
    HDC dc_;
    HGDIOBJ old_;
    TEXTMETRIC tm_{};
};

// The client area less padding and scroll bar. A client 200 pixels wide with WS_VSCROLL gives x
// from 3 to 185 (200 - 3 - 12).
RECT TextArea(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    rc.left += kPad;
    rc.top += Multiline(hwnd) ? 2 : 0;
    rc.right -= kPad + ((StyleOf(hwnd) & WS_VSCROLL) ? kScrollBar : 0);
    rc.bottom -= Multiline(hwnd) ? 2 : 0;
    return rc;
}

// Counts whole lines only: a 50-pixel area with 13-pixel lines gives 3. An area lower than one
// line still counts as 1.
int VisibleLines(HWND hwnd, const Measure& m) {
    const RECT area = TextArea(hwnd);
    return std::max(1, static_cast<int>((area.bottom - area.top) / m.LineHeight()));
}

// The byte position nearest to a client point.
size_t HitTest(HWND hwnd, const Edit& e, POINT pt) {
    const Measure m(e.font);
    const RECT area = TextArea(hwnd);
    const auto lines = e.model.Lines();
    size_t line = 0;
    if (Multiline(hwnd)) {
        // A drag above or below the text gives a row out of range, which the clamp turns into the
        // first or last line. This needs Lines() to return at least one entry, even for empty
        // text.
        const int row = (pt.y - area.top) / m.LineHeight() + e.firstLine;
        line = static_cast<size_t>(std::clamp(row, 0, static_cast<int>(lines.size()) - 1));
    }
    const std::string& text = e.model.Text();
    const int x = pt.x - area.left + (Multiline(hwnd) ? 0 : e.scrollX);
    size_t best = lines[line].first;
    // The last boundary whose text width is at most 2 pixels past the point wins. With boundaries
    // at widths 0, 7 and 14, x = 12 picks the one at 14 and x = 11 the one at 7.
    for (size_t b : e.model.Boundaries()) {
        if (b < lines[line].first || b > lines[line].second)
            continue;
        const int w = m.Width(std::string_view(text).substr(lines[line].first, b - lines[line].first));
        if (w <= x + 2)
            best = b;
    }
    return best;
}

// Keeps the caret in view.
void ScrollToCaret(HWND hwnd, Edit& e) {
    const Measure m(e.font);
    const RECT area = TextArea(hwnd);
    if (Multiline(hwnd)) {
        const int line = static_cast<int>(e.model.LineOf(e.model.Caret()));
        const int visible = VisibleLines(hwnd, m);
        if (line < e.firstLine)
            e.firstLine = line;
        else if (line >= e.firstLine + visible)
            e.firstLine = line - visible + 1;
        return;
    }
    const int caretX = m.Width(std::string_view(e.model.Text()).substr(0, e.model.Caret()));
    const int width = area.right - area.left;
    // Leaves a quarter of the width free beyond the caret, so that typing on doesn't scroll at
    // each character. With width 100, scrollX 0 and caretX 150, scrollX becomes 76 and the caret
    // shows at 74.
    if (caretX - e.scrollX > width - 1)
        e.scrollX = caretX - width + 1 + width / 4;
    // The same margin on the left: with width 100, scrollX 76 and caretX 40, scrollX becomes 15
    // and the caret shows at 25.
    if (caretX < e.scrollX)
        e.scrollX = std::max(0, caretX - width / 4);
}

// The common end of edits and caret moves. Pass notify only when the text itself changed; a mere
// move or selection must not send EN_CHANGE.
void Changed(HWND hwnd, Edit& e, bool notify) {
    ScrollToCaret(hwnd, e);
    InvalidateRect(hwnd, nullptr, FALSE);
    if (notify)
        NotifyParent(hwnd, EN_CHANGE);
}

void Insert(HWND hwnd, Edit& e, std::string_view text) {
    bool cut = false;
    // EN_CHANGE goes out before EN_MAXTEXT, so the model already holds the new text when the
    // parent hears of the limit.
    const bool changed = e.model.ReplaceSel(text, &cut);
    Changed(hwnd, e, changed);
    if (cut)
        NotifyParent(hwnd, EN_MAXTEXT);
}

// Whether a typed character may go in: digits-only edits and the number edit refuse the others.
bool Accepts(HWND hwnd, const Edit& e, char ch) {
    if (e.fraction) {
        const std::string& t = e.model.Text();
        // The cast matters: isdigit is undefined for negative values other than EOF, and a char
        // from 0x80 up can be negative.
        if (std::isdigit(static_cast<unsigned char>(ch)))
            return true;
        // A second point is allowed if the selection holds the first one, since typing replaces
        // it: in "1.5" with ".5" selected, a point gives "1.".
        if (ch == '.')
            return t.find('.') == std::string::npos || e.model.Selection().find('.') != std::string::npos;
        // A minus fits only at the very start. If the text already begins with one, the selection
        // must cover it (SelEnd above 0) so that it is replaced, not doubled.
        return ch == '-' && e.model.SelStart() == 0 && (t.empty() || t[0] != '-' || e.model.SelEnd() > 0);
    }
    if (StyleOf(hwnd) & ES_NUMBER)
        return std::isdigit(static_cast<unsigned char>(ch)) != 0;
    return true;
}

// An empty selection leaves the clipboard as it was.
void Copy(const Edit& e) {
    if (e.model.SelStart() != e.model.SelEnd())
        SetClipboardText(e.model.Selection());
}

void Paint(HWND hwnd, Edit& e) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    const DWORD style = StyleOf(hwnd);
    const bool readOnly = (style & ES_READONLY) || !IsWindowEnabled(hwnd);
    FillSolid(dc, rc, readOnly ? kFaceColour : kWindowColour);
    if (style & WS_BORDER)
        DrawEdge3D(dc, rc, true);

    const Measure m(e.font);
    const RECT area = TextArea(hwnd);
    HRGN clip = CreateRectRgn(area.left, area.top, area.right, area.bottom);
    // Keeps scrolled text off the border, the padding and the scroll bar, as TextOut itself would
    // draw past them.
    SelectClipRgn(dc, clip);
    HGDIOBJ old = SelectObject(dc, ControlFont(e.font));
    SetBkMode(dc, TRANSPARENT);
    const std::string& text = e.model.Text();
    const auto lines = e.model.Lines();
    const bool multi = Multiline(hwnd);
    const int lineHeight = m.LineHeight();
    const size_t selStart = e.model.SelStart(), selEnd = e.model.SelEnd();
    // Multi-line drawing starts at the first visible line and stops below the area; a single line
    // is centred vertically and shifted left by scrollX.
    for (size_t i = multi ? static_cast<size_t>(e.firstLine) : 0; i < lines.size(); ++i) {
        const int y = multi ? area.top + (static_cast<int>(i) - e.firstLine) * lineHeight
                            : (rc.bottom - lineHeight) / 2;
        if (y > area.bottom)
            break;
        const int x0 = area.left - (multi ? 0 : e.scrollX);
        const auto [begin, end] = lines[i];
        const std::string_view line = std::string_view(text).substr(begin, end - begin);
        SetTextColor(dc, IsWindowEnabled(hwnd) ? kTextColour : kGreyText);
        TextOut(dc, x0, y, line.data(), static_cast<int>(line.size()));
        // The selection, drawn over the plain text (shown only while the control has the focus).
        const size_t a = std::clamp(selStart, begin, end), b = std::clamp(selEnd, begin, end);
        if (e.focused && a < b) {
            const int sx = x0 + m.Width(line.substr(0, a - begin));
            const int sw = m.Width(line.substr(a - begin, b - a));
            FillSolid(dc, RECT{sx, y, sx + sw, y + lineHeight}, kHighlight);
            SetTextColor(dc, kHighlightText);
            TextOut(dc, sx, y, line.data() + (a - begin), static_cast<int>(b - a));
        }
        // The caret is a one-pixel bar painted here, shown only with the focus and without a
        // selection, so moving it takes a repaint.
        if (e.focused && selStart == selEnd && e.model.LineOf(e.model.Caret()) == i) {
            const int cx = x0 + m.Width(line.substr(0, e.model.Caret() - begin));
            FillSolid(dc, RECT{cx, y, cx + 1, y + lineHeight}, kTextColour);
        }
    }
    SelectObject(dc, old);
    // The clip must go before the scroll bar is drawn, because the bar lies outside the text area.
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);

    if (style & WS_VSCROLL) {
        const RECT track{rc.right - kScrollBar - 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
        FillSolid(dc, track, RGB(230, 230, 230));
        const int total = static_cast<int>(lines.size());
        const int visible = VisibleLines(hwnd, m);
        if (total > visible) {
            const int h = track.bottom - track.top;
            // The thumb's share of the track is the visible share of the lines, at least 8 pixels.
            // With h 100, 5 of 20 lines visible and firstLine 15, it is 25 high and starts at 75,
            // flush with the end.
            const int thumb = std::max(8, h * visible / total);
            const int top = track.top + (h - thumb) * e.firstLine / std::max(1, total - visible);
            FillSolid(dc, RECT{track.left + 2, top, track.right - 2, top + thumb}, RGB(190, 190, 190));
        }
    }
    EndPaint(hwnd, &ps);
}

// Moves the view but not the caret, so the caret may go out of sight until the next call of
// ScrollToCaret. With 20 lines and 5 visible, firstLine stays within 0 to 15.
void ScrollLines(HWND hwnd, Edit& e, int delta) {
    const Measure m(e.font);
    const int total = static_cast<int>(e.model.Lines().size());
    e.firstLine = std::clamp(e.firstLine + delta, 0, std::max(0, total - VisibleLines(hwnd, m)));
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Returns true for a key it handles. Motion keys leave the switch for the shared Changed call at
// the end, while Delete and Insert return early because they do their own updating.
bool KeyDown(HWND hwnd, Edit& e, UINT vk) {
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    using Motion = EditModel::Motion;
    switch (vk) {
    case VK_LEFT:
        e.model.Move(Motion::Left, shift);
        break;
    case VK_RIGHT:
        e.model.Move(Motion::Right, shift);
        break;
    case VK_HOME:
        e.model.Move(ctrl ? Motion::Start : Motion::Home, shift);
        break;
    case VK_END:
        e.model.Move(ctrl ? Motion::Finish : Motion::End, shift);
        break;
    // A single-line edit has no line above or below, so Up and Down act as Left and Right there.
    case VK_UP:
        e.model.Move(Multiline(hwnd) ? Motion::Up : Motion::Left, shift);
        break;
    case VK_DOWN:
        e.model.Move(Multiline(hwnd) ? Motion::Down : Motion::Right, shift);
        break;
    case VK_DELETE:
        if (StyleOf(hwnd) & ES_READONLY)
            return true;
        if (shift) {
            // Sent as a message so that keyboard, typed control codes and parent requests share
            // one handler, with its read-only check.
            SendMessage(hwnd, WM_CUT, 0, 0);
            return true;
        }
        Changed(hwnd, e, e.model.DeleteForward());
        return true;
    case VK_INSERT:
        if (ctrl)
            SendMessage(hwnd, WM_COPY, 0, 0);
        else if (shift)
            SendMessage(hwnd, WM_PASTE, 0, 0);
        return true;
    default:
        return false;
    }
    Changed(hwnd, e, false);
    return true;
}

void Char(HWND hwnd, Edit& e, char ch) {
    const bool readOnly = (StyleOf(hwnd) & ES_READONLY) != 0;
    switch (ch) {
    case 0x01: // Ctrl+A
        e.model.SetSel(0, -1);
        Changed(hwnd, e, false);
        return;
    case 0x03: // Ctrl+C
        SendMessage(hwnd, WM_COPY, 0, 0);
        return;
    case 0x16: // Ctrl+V
        SendMessage(hwnd, WM_PASTE, 0, 0);
        return;
    case 0x18: // Ctrl+X
        SendMessage(hwnd, WM_CUT, 0, 0);
        return;
    case '\b':
        if (!readOnly)
            Changed(hwnd, e, e.model.DeleteBack());
        return;
    case '\r':
        if (!readOnly && Multiline(hwnd))
            Insert(hwnd, e, "\r\n");
        return;
    default:
        break;
    }
    // Drops the remaining control codes, such as Tab and Escape; the ones with a meaning here
    // returned from the switch above.
    if (readOnly || static_cast<unsigned char>(ch) < 0x20)
        return;
    // A double-byte character arrives as its lead byte and then its trail byte; it goes in whole
    // (or not at all when the limit has no room for both).
    if (e.lead) {
        const char pair[2] = {e.lead, ch};
        e.lead = 0;
        Insert(hwnd, e, std::string_view(pair, 2));
        return;
    }
    // The byte waits in lead until the next WM_CHAR; until then nothing is inserted or repainted.
    if (static_cast<unsigned char>(ch) >= 0x81 && static_cast<unsigned char>(ch) <= 0xFE) {
        e.lead = ch;
        return;
    }
    if (!Accepts(hwnd, e, ch))
        return;
    Insert(hwnd, e, std::string_view(&ch, 1));
}

LRESULT EditWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool fraction) {
    Edit* e = ControlLifetime<Edit>(hwnd, msg);
    if (!e)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_NCCREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // The model takes its line mode from the creation style, and must be replaced before
        // SetText, or the initial text would be lost with the old model.
        e->model = EditModel((cs->style & ES_MULTILINE) != 0);
        e->fraction = fraction;
        e->model.SetText(cs->lpszName ? cs->lpszName : "");
        return TRUE;
    }
    case WM_PAINT:
        Paint(hwnd, *e);
        return 0;
    // Paint fills the whole client area itself, so erasing first would only cause flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFONT:
        // Only the handle is kept; the control doesn't delete the font, so it must outlive its use
        // here.
        e->font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(e->font);
    case WM_SETTEXT:
        e->model.SetText(lParam ? reinterpret_cast<const char*>(lParam) : "");
        // Reset before Changed, which then scrolls from the origin to wherever the new text's
        // caret is.
        e->firstLine = 0;
        e->scrollX = 0;
        Changed(hwnd, *e, true);
        return TRUE;
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(e->model.Text().size());
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        // Cut at a character boundary, as LoadString does.
        size_t n = 0;
        // wParam counts the terminator, so at most wParam - 1 bytes are copied. With boundaries 0,
        // 2 and 4 and wParam 4, n is 2: 4 bytes would leave no room for the zero.
        for (size_t b : e->model.Boundaries())
            if (b <= wParam - 1)
                n = b;
        std::copy_n(e->model.Text().data(), n, buffer);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
        const auto* m = reinterpret_cast<const MSG*>(lParam);
        // Enter is claimed only by a multi-line edit with ES_WANTRETURN; otherwise the dialog
        // keeps it for its default button.
        if (m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN && Multiline(hwnd) &&
            (StyleOf(hwnd) & ES_WANTRETURN))
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case EM_GETSEL: {
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(e->model.SelStart());
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(e->model.SelEnd());
        // The return value packs 16 bits per position, so positions above 65535 come back whole
        // only through the two pointers.
        return static_cast<LRESULT>(
            MAKELONG(static_cast<WORD>(e->model.SelStart()), static_cast<WORD>(e->model.SelEnd())));
    }
    case EM_SETSEL:
        // Narrowing to int first keeps a -1 negative, whether it arrives as 32 or 64 set bits.
        e->model.SetSel(static_cast<long>(static_cast<int>(wParam)),
                        static_cast<long>(static_cast<int>(lParam)));
        Changed(hwnd, *e, false);
        return 0;
    case EM_REPLACESEL:
        Insert(hwnd, *e, lParam ? reinterpret_cast<const char*>(lParam) : "");
        return 0;
    case EM_LIMITTEXT:
        e->model.SetLimit(static_cast<size_t>(wParam));
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(e->model.Limit());
    case EM_SETREADONLY: {
        const DWORD style = StyleOf(hwnd);
        SetWindowLongPtr(hwnd, GWL_STYLE,
                         static_cast<LONG_PTR>(wParam ? style | ES_READONLY : style & ~ES_READONLY));
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    }
    case EM_GETLINECOUNT:
        return static_cast<LRESULT>(e->model.Lines().size());
    case EM_GETFIRSTVISIBLELINE:
        return e->firstLine;
    case EM_LINESCROLL:
        ScrollLines(hwnd, *e, static_cast<int>(lParam));
        return TRUE;
    case EM_SCROLLCARET:
        ScrollToCaret(hwnd, *e);
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    case WM_COPY:
        Copy(*e);
        return 0;
    case WM_CUT:
        // Copying comes first because ReplaceSel removes the selected text. In a read-only edit,
        // cutting therefore still copies.
        Copy(*e);
        if (!(StyleOf(hwnd) & ES_READONLY))
            Changed(hwnd, *e, e->model.ReplaceSel(""));
        return 0;
    case WM_CLEAR:
        if (!(StyleOf(hwnd) & ES_READONLY))
            Changed(hwnd, *e, e->model.ReplaceSel(""));
        return 0;
    case WM_PASTE:
        if (!(StyleOf(hwnd) & ES_READONLY)) {
            std::string text = GetClipboardText();
            // The number edits take a pasted text only when every character would be typed.
            for (char ch : text)
                if (!Accepts(hwnd, *e, ch) && (e->fraction || (StyleOf(hwnd) & ES_NUMBER)))
                    return 0;
            Insert(hwnd, *e, text);
        }
        return 0;
    case WM_CHAR:
        Char(hwnd, *e, static_cast<char>(wParam));
        return 0;
    case WM_KEYDOWN:
        KeyDown(hwnd, *e, static_cast<UINT>(wParam));
        return 0;
    case WM_SETFOCUS:
        e->focused = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        NotifyParent(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        e->focused = false;
        e->selecting = false;
        InvalidateRect(hwnd, nullptr, FALSE);
        NotifyParent(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN: {
        // SetFocus delivers WM_SETFOCUS before it returns, so focused is already set when the
        // selection is drawn.
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        const size_t pos = HitTest(hwnd, *e, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        const bool extend = (wParam & MK_SHIFT) != 0;
        // With Shift the old anchor stays and only the caret end moves; otherwise both ends meet
        // at the click.
        e->model.SetSel(static_cast<long>(extend ? e->model.Anchor() : pos), static_cast<long>(pos));
        e->selecting = true;
        // Capture keeps the moves and the release coming when the pointer leaves the window during
        // a drag.
        SetCapture(hwnd);
        Changed(hwnd, *e, false);
        return 0;
    }
    case WM_LBUTTONDBLCLK:
        e->model.SetSel(0, -1);
        Changed(hwnd, *e, false);
        return 0;
    case WM_MOUSEMOVE:
        if (e->selecting) {
            const size_t pos = HitTest(hwnd, *e, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            e->model.SetSel(static_cast<long>(e->model.Anchor()), static_cast<long>(pos));
            Changed(hwnd, *e, false);
        }
        return 0;
    case WM_LBUTTONUP:
        if (e->selecting) {
            e->selecting = false;
            ReleaseCapture();
        }
        return 0;
    case WM_MOUSEWHEEL:
        // One wheel notch (120) forward gives -3, three lines towards the start; a delta of 40
        // gives -1.
        if (Multiline(hwnd))
            ScrollLines(hwnd, *e, -3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return EditWindow(hwnd, msg, wParam, lParam, false);
}

LRESULT FloatEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return EditWindow(hwnd, msg, wParam, lParam, true);
}

} // namespace win
