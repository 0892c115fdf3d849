// A page trial never outlives the player that started it, whenever the player dies: these tests take
// the place of the system's reaper (a child subreaper), so that a trial orphaned by its player comes to
// them, and look at how it ended.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/paths.h"
#include "shell/start_page_bands.h"
#include "shell/start_page_trial.h"
#include "tests/shell/start_page_trial_folder.h"

extern char** environ;

namespace {

// Orphans of this process's children are its own while one lives.
class Subreaper {
public:
    Subreaper() { prctl(PR_SET_CHILD_SUBREAPER, 1); }
    ~Subreaper() { prctl(PR_SET_CHILD_SUBREAPER, 0); }
    Subreaper(const Subreaper&) = delete;
    Subreaper& operator=(const Subreaper&) = delete;
};

// The processes this thread started, as the kernel lists them.
std::string ChildrenOfThisThread() {
    std::ifstream in("/proc/self/task/" + std::to_string(gettid()) + "/children");
    std::string children;
    std::getline(in, children);
    return children;
}

// Reaps `child`, then the orphans it named through `named` before it died (the trials it started):
// the wait status of the one it left. Only those are waited for, as trials of other tests of the same
// program may end meanwhile.
int StatusOfOrphan(pid_t child, int named) {
    std::string pids;
    char buffer[256];
    for (ssize_t n; (n = read(named, buffer, sizeof(buffer))) > 0;) {
        pids.append(buffer, static_cast<std::size_t>(n));
    }
    close(named);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    std::istringstream list(pids);
    int orphans = 0;
    for (pid_t orphan = 0; list >> orphan; ++orphans) {
        EXPECT_EQ(waitpid(orphan, &status, 0), orphan);
    }
    EXPECT_EQ(orphans, 1) << "the player left " << orphans << " trials";
    return status;
}

bool EndedWell(int status) {
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// A player killed at any moment after it started a trial: killed at once (before the trial could ask
// to be killed with it) and a little later, the trial does not go on to finish its page.
TEST(StartPageTrialOrphanTest, ATrialEndsWithItsPlayerWheneverThePlayerDies) {
    const StartPageTrialFolder folder;
    const Subreaper reaper;
    StartPageTrialPage page;
    page.html = "<html><body><p>Hello</p></body></html>";
    page.address = "http://127.0.0.1:9/klv_player/defaultpage.html";
    for (const bool atOnce : {true, false}) {
        for (int round = 0; round < 3; ++round) {
            int named[2];
            ASSERT_EQ(pipe(named), 0);
            const pid_t player = fork();
            ASSERT_GE(player, 0);
            if (player == 0) {
                close(named[0]);
                StartPageTrial trial(400, 300, "http://127.0.0.1:9", page);
                const std::string children = ChildrenOfThisThread();
                (void)!write(named[1], children.data(), children.size());
                if (!atOnce) {
                    // Long enough for the trial to have started, far too short for it to finish.
                    usleep(20'000);
                }
                kill(getpid(), SIGKILL);
            }
            close(named[1]);
            const int status = StatusOfOrphan(player, named[0]);
            EXPECT_FALSE(EndedWell(status))
                << (atOnce ? "killed at once" : "killed later") << ": the trial finished its page alone";
        }
    }
}

// Should a trial ever lose its player unseen, its own limit of processor time ends it: a page that
// keeps the layout busy far longer than the player's bound is ended by that limit.
TEST(StartPageTrialOrphanTest, ATrialCannotRunPastItsOwnLimitOfProcessorTime) {
    const StartPageTrialFolder folder;
    std::string items;
    for (int i = 0; i < 300; ++i) {
        items += "<li>x</li>";
    }
    const std::string html = "0\nhttp://127.0.0.1:9/p.html\n<html><head><style>ol{list-style-type: "
                             "upper-ro/**/man}</style></head><body>"
                             "<ol start=\"2000000000\">" +
                             items + "</ol></body></html>";
    char in[] = "/tmp/kalevo-trial-page-XXXXXX";
    const int fd = mkstemp(in);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, html.data(), html.size()), static_cast<ssize_t>(html.size()));
    lseek(fd, 0, SEEK_SET);
    unlink(in);
    const std::string program = plat::JoinPath(plat::ProgramFolder(), kStartPageTrialProgram);
    // Started as the player starts it, its parent named, with no one to watch its bounds.
    std::vector<std::string> args = {program,
                                     "400",
                                     "300",
                                     "http://127.0.0.1:9",
                                     std::to_string(kStartPageTrialMemoryBytes),
                                     std::to_string(kStartPageDrawUs)};
    // Its page is there from the start, and the slots it draws into.
    int go[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, go), 0);
    const StartPageTrialMessage page{StartPageTrialMessage::Page, 0, 0, 0, 0};
    ASSERT_EQ(send(go[1], &page, sizeof(page), 0), static_cast<ssize_t>(sizeof(page)));
    const int share = memfd_create("slots", 0);
    ASSERT_EQ(ftruncate(share, static_cast<off_t>(kStartPageShareBytes)), 0);
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::string parent = std::string(kStartPageTrialParentVariable) + "=" + std::to_string(getpid());
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
        envp.push_back(*e);
    }
    envp.push_back(parent.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, go[0], 3);
    posix_spawn_file_actions_adddup2(&actions, share, 4);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(fd);
    close(go[0]);
    close(share);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(go[1]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the trial ended by itself, status " << status;
    EXPECT_TRUE(WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL) << WTERMSIG(status);
}
