/*
 * Passes tip texts to the main window's tip, and drops them while there is no main window.
 */
#include "shell/shared_tip.h"

#include "shell/main_window.h"
#include "shell/shell_globals.h"

void AddSharedTip(HWND tool, const char* text) {
    if (MainWindow) {
        MainWindow->ToolTip.AddTool(tool, text);
    }
}

void SetSharedTipText(HWND tool, const char* text) {
    if (MainWindow) {
        MainWindow->ToolTip.UpdateTipText(text, tool);
    }
}

void SharedTipText::Attach(HWND tool) {
    tool_ = tool;
    AddSharedTip(tool, text_.c_str());
}

SharedTipText& SharedTipText::operator=(const char* text) {
    text_ = text;
    // Until Attach sets the control, only the stored text changes; Attach then registers the
    // latest one.
    if (tool_) {
        SetSharedTipText(tool_, text_.c_str());
    }
    return *this;
}
