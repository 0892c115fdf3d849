// Runs a tool nobody here wrote (python3, ImageMagick) in a folder, for the pages and pictures the start
// page benchmarks open. Its output is left out; what it says on standard error is kept, so that a run
// it breaks can say why.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/player_process.h"

extern char** environ;

namespace start_pages {

enum class ToolRun { Done, Missing, Failed };

struct ToolResult {
    ToolRun run = ToolRun::Failed;
    std::string output; // standard output, when asked for
    std::string errors; // standard error, its last 512 bytes
};

// `keepOutput` keeps the tool's standard output (a version line, say); otherwise it goes nowhere.
inline ToolResult RunTool(const std::string& folder, std::vector<std::string> args, bool keepOutput = false) {
    namespace fs = std::filesystem;
    const std::string outPath = (fs::path(folder) / ".tool-output").string();
    const std::string errPath = (fs::path(folder) / ".tool-errors").string();
    std::vector<char*> argv = bench_player::NullEnded(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, keepOutput ? outPath.c_str() : "/dev/null",
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ToolResult result;
    if (rc == ENOENT) {
        result.run = ToolRun::Missing;
        return result;
    }
    int status = -1;
    const bool exited = rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status);
    result.run = exited && WEXITSTATUS(status) == 0 ? ToolRun::Done : ToolRun::Failed;
    if (keepOutput) {
        result.output = bench_player::ReadAll(outPath);
    }
    result.errors = bench_player::ReadAll(errPath);
    if (result.errors.size() > 512) {
        result.errors.erase(0, result.errors.size() - 512);
    }
    while (!result.errors.empty() && (result.errors.back() == '\n' || result.errors.back() == ' ')) {
        result.errors.pop_back();
    }
    if (rc != 0 && rc != ENOENT) {
        result.errors = "could not be started (error " + std::to_string(rc) + ")";
    } else if (rc == 0 && !exited) {
        result.errors += (result.errors.empty() ? "" : "; ") + std::string("ended by a signal");
    }
    std::error_code ignored;
    fs::remove(outPath, ignored);
    fs::remove(errPath, ignored);
    return result;
}

} // namespace start_pages
