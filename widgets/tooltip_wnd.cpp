/*
 * Breaks a tip text into lines that fit a set width, sizes the popup to those lines and draws them
 * centred inside a one-pixel black frame. SetText measures with the same font, weight and size
 * that Render draws with, and leaves the lines in a member that Render reads back. The window has
 * to be created before the text is set, because OnCreate fills in the font, margins and line gap.
 * The width has to be set first too, since SetWidth only stores the number.
 */
#include "widgets/tooltip_wnd.h"

#include "core/image/image_helpers.h"
#include "platform/gdi/text_chars.h"
#include "platform/win/windows.h"
#include "widgets/shell_seam.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr int kLeastBoxWidth = 75;

// A word ends with (and holds) its first character that is neither a letter nor a digit; characters
// of more than one byte count as letters.
bool EndsWord(std::string_view character) {
    return character.size() == 1 && !std::isalnum(static_cast<unsigned char>(character[0]));
}

} // namespace

std::vector<std::string> WrapText(const std::string& text, int available,
                                  const std::function<int(const std::string&)>& measure) {
    const std::vector<std::string_view> chars = plat::SplitTextCharacters(text);
    std::vector<std::string> out;
    std::string line;
    std::size_t i = 0;
    while (i < chars.size()) {
        std::size_t end = i;
        std::string word;
        while (end < chars.size()) {
            word += chars[end];
            if (EndsWord(chars[end++])) {
                break;
            }
        }
        // The test is strict, so a line measuring exactly `available` counts as too wide. At 10
        // pixels a character and 60 available, "one two" gives "one " (40, fits) and then "one
        // two" (70, does not), so "one " goes out with its trailing space and "two" starts the
        // next line.
        if (measure(line + word) < available) {
            line += word;
            i = end;
            continue;
        }
        // The word is not consumed here: i stays put, and the next pass builds the word again and
        // tries it on an empty line.
        if (!line.empty()) {
            out.push_back(std::move(line));
            line.clear();
            continue;
        }
        // A word wider than the box: as many characters as fit, and never none.
        std::size_t k = i;
        // The empty-line test lets the first character in unmeasured, which moves k forward even
        // when `available` is zero or negative.
        while (k < end && (line.empty() || measure(line + std::string(chars[k])) < available)) {
            line += chars[k++];
        }
        out.push_back(std::move(line));
        line.clear();
        i = k;
    }
    if (!line.empty()) {
        out.push_back(std::move(line));
    }
    return out;
}

BOOL YUIToolTipWnd::Create(HWND owner) {
    return CreateOfClass("YUIToolTip Class", "YUIToolTipWnd", WS_POPUP, 0, 0, 100, 100, owner, 0);
}

int YUIToolTipWnd::OnCreate(CREATESTRUCT* create) {
    if (YUIWnd::OnCreate(create) == -1) {
        return -1;
    }
    fontName = "MS sans serif";
    fontSize = 10;
    marginTop = marginLeft = marginBottom = marginRight = 3;
    lineGap = 3;
    return 0;
}

LRESULT YUIToolTipWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // A result of 0 means the shortcut took the message, so the normal handling must not see it as
    // well.
    if (GetWidgetShell().DispatchShortcutKey(msg, wParam, lParam) == 0) {
        return 0;
    }
    return YUIWnd::WindowProc(msg, wParam, lParam);
}

int YUIToolTipWnd::SetWidth(int newWidth) {
    width = newWidth;
    return 1;
}

int YUIToolTipWnd::SetText(const char* newText) {
    text = newText ? newText : "";
    YImage probe;
    probe.Create(1, 1, 32);
    const RECT box{0, 0, std::max(width, 1), std::max(fontSize, 1)};
    auto measure = [&](const std::string& s) {
        return static_cast<int>(MeasureText(&probe, s, box, fontName, 500, fontSize).cx);
    };
    lines = WrapText(text, width - marginLeft - marginRight, measure);
    // Only a single line shrinks the box: 40 pixels of text with margins of 3 give 46, which is
    // then raised to 75. Several lines, or none for an empty text, keep the set width.
    int boxWidth = lines.size() == 1 ? measure(lines[0]) + marginLeft + marginRight : width;
    boxWidth = std::max(boxWidth, kLeastBoxWidth);
    // Two lines at size 10 with gap 3 and margins 3 give 2 * 13 + 6 + 3 = 35.
    height = static_cast<int>(lines.size()) * (lineGap + fontSize) + marginTop + marginBottom + lineGap;
    // Redraw creates a buffer only when there is none, so both are dropped to be made again at the
    // new size.
    displayBuffer.Release();
    workBuffer.Release();
    SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, boxWidth, height, SWP_NOMOVE | SWP_NOACTIVATE);
    return 1;
}

int YUIToolTipWnd::Render(YImage* target, int left, int top, int right, int bottom) {
    const RECT area{left, top, right, bottom};
    target->FillSolidRect(&area, backgroundColour);
    const RECT edges[] = {{left, top, right, top + 1},
                          {left, bottom - 1, right, bottom},
                          {left, top, left + 1, bottom},
                          {right - 1, top, right, bottom}};
    for (const RECT& edge : edges) {
        target->FillSolidRect(&edge, RGB(0, 0, 0));
    }
    target->SetBkMode(TRANSPARENT);
    target->SetTextColor(RGB(0, 0, 0));
    const int pitch = lineGap + fontSize;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int row = static_cast<int>(i);
        const RECT rect{left + marginLeft, top + marginTop + row * pitch, right - marginRight,
                        top + marginTop + (row + 1) * pitch};
        DrawTextFitted(target, lines[i], rect, DT_CENTER | DT_WORDBREAK, fontName, 500, fontSize);
    }
    return 1;
}
