// The player program: one instance per user, the main window and the message loop.
#pragma once

#include <string>
#include <vector>

#include "shell/main_window.h"

// The command line as the player reads it: the paths made absolute and re-joined in double quotes,
// separated by blanks, and the run's switches ("--no-updater", "--allow-power-off"; KALEVO_NO_UPDATER=1 in
// the environment also turns the updater off).
struct ParsedArgs {
    std::string commandLine;
    StartSwitches switches;
    // "--sound-check": only say whether a sound output can be opened (exit status 0) or why not (1, the
    // reason on standard error); scripts/run asks this before it starts the player.
    bool soundCheck = false;
};
ParsedArgs ParseArgs(const std::vector<std::string>& args, const char* noUpdaterEnv);

class CKLVApp {
public:
    // Runs the player with its panels (null: the base host without panels); the process's exit code.
    int Run(const ParsedArgs& args, CPanelHost* panels = nullptr);
};
