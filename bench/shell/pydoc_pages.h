// Long pages from a tool nobody here wrote: the HTML pydoc writes for modules of Python's standard
// library (`python3 -m pydoc -w MODULE`), made where the benchmark runs, when it starts.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/player_process.h"

extern char** environ;

namespace start_pages {

struct PydocPages {
    std::vector<std::pair<std::string, std::string>> pages; // module, HTML
    bool noPython = false;                                  // no python3 to run: the pages are left out
    std::string why;                                        // what failed, when a page could not be made
};

// Writes the modules' pages into `folder` and reads them back.
inline PydocPages MakePydocPages(const std::string& folder, const std::vector<std::string>& modules) {
    PydocPages made;
    for (const std::string& module : modules) {
        std::vector<std::string> args = {"python3", "-m", "pydoc", "-w", module};
        std::vector<char*> argv = bench_player::NullEnded(args);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        pid_t pid = 0;
        const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc == ENOENT) {
            made.noPython = true;
            made.why = "no python3 on the PATH";
            made.pages.clear();
            return made;
        }
        int status = -1;
        if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            made.why = "python3 -m pydoc -w " + module + " failed";
            return made;
        }
        std::string html =
            bench_player::ReadAll((std::filesystem::path(folder) / (module + ".html")).string());
        if (html.empty()) {
            made.why = "python3 -m pydoc -w " + module + " wrote no page";
            return made;
        }
        made.pages.emplace_back(module, std::move(html));
    }
    return made;
}

} // namespace start_pages
