/*
 * Starts another program with posix_spawn without waiting for it, then hands the child's pid to a
 * detached thread that waits for its exit, so that no zombie is left behind.
 */
#include "platform/sys/spawn.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/base/debug.h"

extern char** environ;

namespace plat {

bool SpawnProgram(const std::string& program, const std::vector<std::string>& args) {
    if (program.empty() || program[0] != '/') {
        DebugOut("spawn: not an absolute path: %s\n", program.c_str());
        return false;
    }
    // These pointers borrow the strings' own storage, so program and args must stay alive and
    // unchanged until posix_spawn returns.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns the error number itself instead of setting errno, hence strerror(rc)
    // below.
    const int rc = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        DebugOut("spawn: %s: %s\n", program.c_str(), std::strerror(rc));
        return false;
    }
    // The child outlives nothing of ours; only its exit status has to be collected.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace plat
