// A process id nothing runs under: a child that has ended and been reaped. Tests of what the player
// does with the files of a process that ended (killed, say) need one that is sure to be free.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

inline pid_t DeadPid() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return child;
}

} // namespace testsupport
