// The player's arguments: the options it takes, the files it opens, and what it answers without
// starting (its usage, its version, an option it does not know).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "shell/main_window.h"

// The command line as the player reads it: the paths made absolute and re-joined in double quotes,
// separated by blanks, and the run's switches ("--no-updater", "--allow-power-off"; KALEVO_NO_UPDATER=1 in
// the environment also turns the updater off).
struct ParsedArgs {
    // Help, Version and UnknownOption are answered before the player looks for another instance: they
    // start nothing and hand nothing over.
    enum class Action { Start, Help, Version, UnknownOption };
    Action action = Action::Start;
    std::string unknownOption; // the argument, for UnknownOption
    std::string commandLine;
    StartSwitches switches;
    // "--sound-check": only say whether a sound output can be opened (exit status 0) or why not (1, the
    // reason on standard error); scripts/run asks this before it starts the player.
    bool soundCheck = false;
};

// Options are read up to "--"; an argument after it, or one that does not start with '-', or one that
// names an existing file (a file called "-x"), is a path. The first of --help, --version and an unknown
// option decides the answer.
ParsedArgs ParseArgs(const std::vector<std::string>& args, const char* noUpdaterEnv);

// The exit status for Help (usage on `out`), Version (on `out`) and UnknownOption (on `err`, status 2);
// -1 for Start, when nothing was written. The unknown option is shown with the bytes a terminal would
// act on escaped (shell/terminal_text.h).
int AnswerWithoutStarting(const ParsedArgs& args, std::FILE* out, std::FILE* err);

// The usage text that --help prints.
std::string UsageText();
