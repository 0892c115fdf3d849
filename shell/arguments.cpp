/*
 * Turns the argument vector into one line of quoted absolute paths plus the run's switches, and
 * answers the starts that need no player. ParseArgs either collects paths to the end or stops at
 * an argument that settles the action. AnswerWithoutStarting then turns that action into output
 * and an exit status, with -1 telling the caller to go on. The help text takes its extensions from
 * the tables that also sort the paths, so the two stay in step.
 */
#include "shell/arguments.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <span>
#include <system_error>

#include "shell/command_line.h"
#include "shell/terminal_text.h"

#ifndef KALEVO_VERSION
#error "the build defines KALEVO_VERSION (the project's version)"
#endif

namespace {

// The separator goes in front of each item once the text holds something: PS, KLV and PSL become
// "PS, KLV, PSL".
std::string JoinExtensions(std::span<const char* const> extensions) {
    std::string text;
    for (const char* e : extensions) {
        if (!text.empty()) {
            text += ", ";
        }
        text += e;
    }
    return text;
}

// The error_code overload reports a failed lookup as false instead of throwing, so ParseArgs then
// treats the argument as an unknown option. A folder counts as existing too.
bool IsExistingFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

} // namespace

std::string UsageText() {
    return "Usage: kalevo [OPTION]... [FILE]...\n"
           "Plays music and draws its sound as moving pictures.\n"
           "\n"
           "Music files and play lists (" +
           JoinExtensions(MediaExtensions()) +
           ") join the play\n"
           "list, preset files and preset lists (" +
           JoinExtensions(PresetExtensions()) +
           ") the preset list; other files\n"
           "are passed over. A new player lists the files without playing them. When this\n"
           "user's player runs already, the files are handed to it and this start ends\n"
           "(with status 1 and the reason when they cannot be): there the first music\n"
           "file plays (preset files alone start the current song when the player is\n"
           "stopped), and a preset list puts its song in the place of the play list.\n"
           "Either way preset files take the place of the user's presets in the preset\n"
           "list; the close stores them after the user's presets, which it keeps (a new\n"
           "player's as the stored list holds them, a running player's as it listed them\n"
           "before). Only a new player that cannot open one of its files lists the user's\n"
           "presets as well. An emptied stored preset list is written anew; one whose\n"
           "first line is not the player's is kept beside the new list as\n"
           "userpresetlist.dat.foreign (-2, -3 and on when that is taken), and the close\n"
           "names both files.\n"
           "\n"
           "Options:\n"
           "  -h, --help             print this help and exit\n"
           "      --version          print the version and exit\n"
           "      --no-updater       do not start the updater (as KALEVO_NO_UPDATER=1)\n"
           "      --allow-power-off  let the quit time power the computer off (only in a\n"
           "                         build made with -DKALEVO_POWEROFF=ON)\n"
           "      --sound-check      only say whether a sound output can be opened: exit\n"
           "                         status 0, or 1 with the reason on standard error\n"
           "      --                 take every later argument as a file, even one that\n"
           "                         starts with '-'\n"
           "\n"
           "KALEVO_DEBUG=1 writes the player's debug messages to standard error.\n";
}

// An early return leaves the paths and switches gathered so far in the result: for "a.mp3 --help"
// the action is Help although commandLine already holds a.mp3. Look at the action before using the
// rest.
ParsedArgs ParseArgs(const std::vector<std::string>& args, const char* noUpdaterEnv) {
    ParsedArgs parsed;
    // Only the exact text "1" turns the updater off; "0", "true" or an empty value leaves it on.
    // The null test must come first, because a std::string cannot be built from a null pointer.
    if (noUpdaterEnv && std::string(noUpdaterEnv) == "1") {
        parsed.switches.updater = false;
    }
    bool options = true;
    for (const std::string& a : args) {
        if (options && a.starts_with('-')) {
            if (a == "--") {
                // This holds for the rest of the run, so a second "--" is joined to the line as a
                // path.
                options = false;
                continue;
            }
            if (a == "--no-updater") {
                parsed.switches.updater = false;
                continue;
            }
            if (a == "--allow-power-off") {
                parsed.switches.powerOff = true;
                continue;
            }
            if (a == "--sound-check") {
                parsed.soundCheck = true;
                continue;
            }
            if (a == "--help" || a == "-h") {
                parsed.action = ParsedArgs::Action::Help;
                return parsed;
            }
            if (a == "--version") {
                parsed.action = ParsedArgs::Action::Version;
                return parsed;
            }
            // A file manager may hand over a file whose name starts with '-'.
            if (!IsExistingFile(a)) {
                // Parsing ends at the first unknown option: "-x --help" is answered with status 2
                // and the help is not printed.
                parsed.action = ParsedArgs::Action::UnknownOption;
                parsed.unknownOption = a;
                return parsed;
            }
        }
        if (!parsed.commandLine.empty()) {
            parsed.commandLine += ' ';
        }
        // A second start hands its paths to a player that runs in another folder.
        std::error_code error;
        const std::filesystem::path full = std::filesystem::absolute(a, error);
        // SplitCommandLine finds a path's end by its extension and the closing quote, so blanks
        // inside a path do no harm. In /m, the arguments "a b.mp3" and "c.psl" become "/m/a b.mp3"
        // "/m/c.psl" with one blank between them. If no absolute path can be formed, the argument
        // goes in as given.
        parsed.commandLine += '"' + (error ? a : full.string()) + '"';
    }
    return parsed;
}

int AnswerWithoutStarting(const ParsedArgs& args, std::FILE* out, std::FILE* err) {
    switch (args.action) {
    case ParsedArgs::Action::Start:
        // -1 cannot be mistaken for one of the real answers 0, 1 and 2.
        return -1;
    case ParsedArgs::Action::Help:
        std::fputs(UsageText().c_str(), out);
        break;
    case ParsedArgs::Action::Version:
        std::fputs("kalevo " KALEVO_VERSION "\n", out);
        break;
    case ParsedArgs::Action::UnknownOption:
        // Echoed raw, an escape sequence in the argument would act on the user's terminal.
        std::fprintf(err, "kalevo: unknown option '%s'\nTry 'kalevo --help' for the options.\n",
                     TerminalSafeText(args.unknownOption).c_str());
        // This returns at once, since nothing went to `out`; Help and Version leave the switch and
        // go through the write check below.
        return 2;
    }
    // A full disk is the one way this answer can fail; it must not pass for an answer given.
    if (std::fflush(out) != 0 || std::ferror(out)) {
        // The flush brings out a failure that buffering would hide until exit, and ferror also
        // catches one from the earlier fputs.
        std::fprintf(err, "kalevo: cannot write to standard output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
