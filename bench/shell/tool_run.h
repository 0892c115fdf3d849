// Runs a tool nobody here wrote (python3, convert) in a folder, for the pages and pictures the start
// page benchmarks open, with its output left out.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <vector>

#include "bench/support/player_process.h"

extern char** environ;

namespace start_pages {

enum class ToolRun { Done, Missing, Failed };

inline ToolRun RunTool(const std::string& folder, std::vector<std::string> args) {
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
        return ToolRun::Missing;
    }
    int status = -1;
    if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return ToolRun::Failed;
    }
    return ToolRun::Done;
}

} // namespace start_pages
