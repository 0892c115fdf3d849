// The player program: one instance per user, the main window and the message loop.
#pragma once

#include "shell/arguments.h"

class CKLVApp {
public:
    // Runs the player with its panels (null: the base host without panels); the process's exit code.
    int Run(const ParsedArgs& args, CPanelHost* panels = nullptr);
};
