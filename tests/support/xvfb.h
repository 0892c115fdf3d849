// A private X server for a test: Xvfb on a display number it picks itself.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace testsupport {

// Starts Xvfb with one screen of `screen` ("WIDTHxHEIGHTxDEPTH") on `display` (":N"; empty: the
// lowest free number, the server's own choice) and waits until it takes connections: the display's name,
// empty when no server came up. *pid is the server's process whenever one came up (the caller ends and
// reaps it), else 0.
inline std::string StartXvfbOn(const char* screen, const std::string& display, pid_t* pid) {
    *pid = 0;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The server writes its display number to descriptor 3 once it takes connections.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string name = display;
    const char* withDisplay[] = {"Xvfb", name.c_str(), "-displayfd", "3",    "-nolisten",
                                 "tcp",  "-screen",    "0",          screen, nullptr};
    const char* withoutDisplay[] = {"Xvfb",    "-displayfd", "3",    "-nolisten", "tcp",
                                    "-screen", "0",          screen, nullptr};
    const char* const* argv = display.empty() ? withoutDisplay : withDisplay;
    pid_t server = 0;
    const bool started =
        posix_spawnp(&server, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string number;
    char c;
    while (started && read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(fds[0]);
    if (!started) {
        return {};
    }
    if (number.empty()) {
        // It ended without taking connections (the display in use): reaped here.
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        return {};
    }
    *pid = server;
    return ":" + number;
}

inline std::string StartXvfb(const char* screen, pid_t* pid) {
    return StartXvfbOn(screen, "", pid);
}

// The same on the first display from :`first` up that no server holds (no /tmp/.X`N`-lock, and the
// server starts there), trying `tries` numbers: a shared machine's users each keep to a range of their
// own, where the lowest free number may be the one another is about to take.
inline std::string StartXvfbFrom(const char* screen, int first, pid_t* pid, int tries = 100) {
    *pid = 0;
    for (int n = first; n < first + tries; ++n) {
        if (access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) == 0) {
            continue;
        }
        const std::string name = StartXvfbOn(screen, ":" + std::to_string(n), pid);
        if (!name.empty()) {
            return name;
        }
    }
    return {};
}

// The server held for a test (or, as a static, for the process), stopped when the holder goes.
// Display() is empty where no Xvfb could be started.
class Xvfb {
public:
    explicit Xvfb(const char* screen = "1280x1024x24") : display_(StartXvfb(screen, &pid_)) {}
    ~Xvfb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = 0;
    std::string display_;
};

} // namespace testsupport
