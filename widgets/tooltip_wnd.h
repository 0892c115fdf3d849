// A small skinned popup that shows a text word-wrapped to a set width in a framed box that sizes
// itself to the text. Keys pressed while it has the focus go to the main window's shortcuts first.
#pragma once

#include "widgets/yui_wnd.h"

#include <functional>
#include <string>
#include <vector>

// Splits a text into lines narrower than `available` pixels as `measure` finds them: whole words
// where they fit, a word wider than a line broken between characters (never inside one), and at
// least one character per line, so that wrapping always ends.
std::vector<std::string> WrapText(const std::string& text, int available,
                                  const std::function<int(const std::string&)>& measure);

class YUIToolTipWnd : public YUIWnd {
public:
    BOOL Create(HWND owner);
    int SetWidth(int newWidth);
    int SetText(const char* newText);
    int Render(YImage* target, int left, int top, int right, int bottom) override;

    COLORREF backgroundColour = 0x00FFFFFF;
    std::string text;
    std::string fontName;
    int width = 0;
    int height = 0;
    int marginTop = 0, marginLeft = 0, marginBottom = 0, marginRight = 0;
    int lineGap = 0;
    std::vector<std::string> lines;
    int forwardWheel = 0; // for the list tool tip built on this one
    int hoveredItem = -1;
    int fontSize = 0;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(CREATESTRUCT* create) override;
};
