// The panels' way to the main window's shared hover tip: registering a control with its text and
// changing the text later. Without a main window (or before its tip exists) nothing happens.
#pragma once

#include <ostream>
#include <string>

#include "platform/base/handles.h"

void AddSharedTip(HWND tool, const char* text);
void SetSharedTipText(HWND tool, const char* text);

// A tip text that follows its control: assigning a text changes what the shared tip shows for the
// control once it is attached.
class SharedTipText {
public:
    explicit SharedTipText(const char* text) : text_(text) {}

    // Registers the control with the current text.
    void Attach(HWND tool);
    SharedTipText& operator=(const char* text);
    const std::string& Text() const { return text_; }

    friend bool operator==(const SharedTipText& tip, const char* text) { return tip.text_ == text; }
    friend std::ostream& operator<<(std::ostream& out, const SharedTipText& tip) { return out << tip.text_; }

private:
    std::string text_;
    HWND tool_ = nullptr;
};
