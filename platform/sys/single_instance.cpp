/*
 * Lets the first start of a user's program serve, and later starts pass it one-byte requests.
 * Claim opens the private folder, tries the lock in it and, with the lock held, binds the socket;
 * Serve then starts a thread on which Listen hands each byte to the handler through Answer. A
 * later start calls Claim, TakeTurn if starts may collide, and then Send, which needs the folder
 * that Claim found. The locks belong to open descriptors, so a crash leaves none behind. Stop
 * wakes the thread through a pipe and joins it.
 */
#include "platform/sys/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/debug.h"
#include "platform/base/paths.h"

namespace plat {

namespace {

// The runtime folder's path: under $XDG_RUNTIME_DIR when that is an absolute path to a folder, else
// in /tmp with the user's id in its name.
std::string RuntimeFolderPath(const std::string& name) {
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && run[0] == '/' && DirectoryExists(run)) {
        return JoinPath(run, name);
    }
    return "/tmp/" + name + "-" + std::to_string(getuid());
}

// Opens the private folder at `path`, making it first when it is missing; -1, and `why` set, when it
// cannot be had. It is looked at and mended through the one descriptor: a link put under the name
// meanwhile is never followed, so no mode but the folder's own is changed.
int OpenPrivateFolder(const std::string& path, std::string& why) {
    const auto refuse = [&path, &why](const std::string& reason) {
        why = path + " " + reason;
        DebugOut("instance: %s\n", why.c_str());
        return -1;
    };
    // EEXIST is no failure: whatever stands under the name is judged by the checks below.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return refuse(std::string("cannot be made: ") + std::strerror(errno));
    }
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat named {};
        // The open has already failed; this second look only picks the wording of the reason.
        if (lstat(path.c_str(), &named) == 0 && !S_ISDIR(named.st_mode)) {
            return refuse(S_ISLNK(named.st_mode) ? "is a link, not a folder" : "is not a folder");
        }
        return refuse(std::string("cannot be opened: ") + std::strerror(error));
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        const int error = errno;
        close(fd);
        return refuse(std::string("cannot be looked at: ") + std::strerror(error));
    }
    if (st.st_uid != getuid()) {
        close(fd);
        return refuse("belongs to another user");
    }
    // Any bit for the group or others counts: 0755 leaves 055 here and is changed to 0700, while
    // 0700 leaves 0 and is not touched.
    if ((st.st_mode & 077) != 0) {
        if (fchmod(fd, 0700) != 0) {
            const int error = errno;
            close(fd);
            return refuse(std::string("is open to other users and cannot be made private: ") +
                          std::strerror(error));
        }
        DebugOut("instance: %s was open to other users; it is private now\n", path.c_str());
    }
    return fd;
}

// The user comes from the kernel's record of the connected socket, not from anything the other end
// sends.
bool PeerIsSameUser(int fd) {
    struct ucred cred {};
    socklen_t len = sizeof(cred);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof(cred)) {
        return false;
    }
    return cred.uid == getuid();
}

// The path must fit together with its closing zero: sun_path has 108 bytes on Linux, so 107
// characters are the most it takes.
bool SocketAddress(const std::string& path, sockaddr_un& addr) {
    addr = {};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof(addr.sun_path)) {
        DebugOut("instance: socket path too long: %s\n", path.c_str());
        return false;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Waits until `fd` is readable; false on time-out or error.
bool WaitReadable(int fd, DWORD timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        const int rc = poll(&p, 1, timeoutMs == INFINITE ? -1 : static_cast<int>(timeoutMs));
        if (rc < 0 && errno == EINTR) {
            continue;
        }
        // A peer that has hung up counts as readable too; the read in Send then gets no byte and
        // answers Lost.
        return rc > 0;
    }
}

} // namespace

std::string PrivateRuntimeFolder(const std::string& name, std::string* why) {
    const std::string path = RuntimeFolderPath(name);
    std::string reason;
    const int fd = OpenPrivateFolder(path, reason);
    if (fd < 0) {
        if (why) {
            *why = reason;
        }
        return {};
    }
    close(fd);
    return path;
}

SingleInstance::SingleInstance(std::string name) : name_(std::move(name)) {}

// The thread is joined first, since Listen uses the listening socket. The socket's name goes while
// the lock is still held; later it could already be the socket of the next first instance. The
// folder is closed last because unlinkat needs it.
SingleInstance::~SingleInstance() {
    Stop();
    EndTurn();
    if (listenFd_ >= 0) {
        close(listenFd_);
        unlinkat(folderFd_, "socket", 0);
    }
    if (lockFd_ >= 0) {
        close(lockFd_);
    }
    if (folderFd_ >= 0) {
        close(folderFd_);
    }
}

SingleInstance::Role SingleInstance::Claim() {
    // A repeated call after First changes nothing. After any other answer the call tries again,
    // using the folder already found if there is one.
    if (lockFd_ >= 0) {
        return Role::First;
    }
    why_.clear();
    if (folderFd_ < 0) {
        const std::string path = RuntimeFolderPath(name_);
        folderFd_ = OpenPrivateFolder(path, why_);
        if (folderFd_ < 0) {
            folder_.clear();
            return Role::Unavailable;
        }
        folder_ = path;
    }
    const std::string lockPath = JoinPath(folder_, "lock");
    // The lock file is left in place at the end: were it removed, two starts could each lock a
    // different file of the same name.
    const int fd = openat(folderFd_, "lock", O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        why_ = "cannot open " + lockPath + ": " + std::strerror(errno);
        DebugOut("instance: %s\n", why_.c_str());
        return Role::Unavailable;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK) {
            return Role::Second;
        }
        why_ = "cannot lock " + lockPath + ": " + std::strerror(error);
        DebugOut("instance: %s\n", why_.c_str());
        return Role::Unavailable;
    }
    // Holding the lock, nobody else serves here: a socket left by a run that crashed can go.
    const std::string socketPath = JoinPath(folder_, "socket");
    sockaddr_un addr{};
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0 || !SocketAddress(socketPath, addr)) {
        why_ = s < 0 ? std::string("cannot make a socket: ") + std::strerror(errno)
                     : "the path " + socketPath + " is too long for a socket";
        if (s >= 0) {
            close(s);
        }
        close(fd);
        return Role::Unavailable;
    }
    // bind fails on a name that exists, even when nobody listens behind it.
    unlinkat(folderFd_, "socket", 0);
    if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(s, 16) != 0) {
        why_ = "cannot listen on " + socketPath + ": " + std::strerror(errno);
        DebugOut("instance: %s\n", why_.c_str());
        close(s);
        close(fd);
        return Role::Unavailable;
    }
    // Stored only when both are ready, as the failures above close what they opened: lockFd_ being
    // set means that the socket listens too.
    lockFd_ = fd;
    listenFd_ = s;
    return Role::First;
}

bool SingleInstance::TakeTurn() {
    if (turnFd_ >= 0) {
        return true;
    }
    if (folderFd_ < 0) {
        return false;
    }
    const int fd = openat(folderFd_, "turn", O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;
    }
    int result;
    // Unlike the lock in Claim this one waits, without a time limit, until the start ahead calls
    // EndTurn or ends.
    while ((result = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (result != 0) {
        close(fd);
        return false;
    }
    turnFd_ = fd;
    return true;
}

void SingleInstance::EndTurn() {
    if (turnFd_ >= 0) {
        close(turnFd_);
        turnFd_ = -1;
    }
}

SingleInstance::SendResult SingleInstance::Send(char request, DWORD timeoutMs) {
    if (folder_.empty()) {
        return SendResult::Lost;
    }
    sockaddr_un addr{};
    if (!SocketAddress(JoinPath(folder_, "socket"), addr)) {
        return SendResult::Lost;
    }
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        return SendResult::Lost;
    }
    // Closes the socket on each of the returns below.
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{s};
    // One deadline covers the whole exchange: if connecting took 300 of 1000 ms, the answer gets
    // the other 700.
    const std::uint64_t deadline = TickCount64() + timeoutMs;
    // A first instance that has stopped leaves its backlog full, and connect then waits for room: the
    // send time-out bounds that wait too.
    timeval limit{static_cast<time_t>(timeoutMs / 1000), static_cast<suseconds_t>(timeoutMs % 1000) * 1000};
    setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
    if (connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        // A connect that runs out of send time reports EAGAIN: the first is there but takes
        // nothing. Other errors, such as a missing socket or one without a listener, count as
        // nobody serving.
        return errno == EAGAIN || errno == EWOULDBLOCK ? SendResult::NoAnswer : SendResult::Lost;
    }
    if (!PeerIsSameUser(s)) {
        DebugOut("instance: the socket's owner is another user\n");
        return SendResult::Lost;
    }
    // send without SIGPIPE: a first instance that has just ended must not end this one too.
    if (send(s, &request, 1, MSG_NOSIGNAL) != 1) {
        return SendResult::Lost;
    }
    const std::uint64_t now = TickCount64();
    // With the time used up the wait is 0, which still finds an answer that has already come.
    if (!WaitReadable(s, now < deadline ? static_cast<DWORD>(deadline - now) : 0)) {
        return SendResult::NoAnswer;
    }
    char reply = 0;
    // End of file means that the connection was closed without an answer, as Listen does with
    // those it drops.
    if (read(s, &reply, 1) != 1) {
        return SendResult::Lost;
    }
    if (reply == kRefusedAnswer) {
        return SendResult::Refused;
    }
    // Success is the request's own byte sent back, so a request must not equal kRefusedAnswer: it
    // would read as refused even when done.
    return reply == request ? SendResult::Taken : SendResult::Lost;
}

bool SingleInstance::Serve(std::function<bool(char)> handler) {
    if (listenFd_ < 0 || listener_.IsRunning()) {
        return false;
    }
    // The pipe and the handler are both in place before the thread starts, since Listen uses them
    // without a lock.
    if (pipe2(wakePipe_, O_CLOEXEC) != 0) {
        return false;
    }
    handler_ = std::move(handler);
    return listener_.Start([this] { Listen(); });
}

// An open pipe shows that there is something to stop, so a second call does nothing. The pipe is
// closed only after the join, because Listen polls it until then. The handler must not call this:
// it runs on the thread being joined.
void SingleInstance::Stop() {
    if (wakePipe_[1] >= 0) {
        const char stop = 0;
        (void)!write(wakePipe_[1], &stop, 1);
        listener_.Join();
        close(wakePipe_[0]);
        close(wakePipe_[1]);
        wakePipe_[0] = wakePipe_[1] = -1;
    }
}

// One thread serves all connections. Each round first answers those that were waiting, then drops
// the ones out of time, and accepts at most one new connection. The handler runs on this thread,
// so while it works everybody else waits.
void SingleInstance::Listen() {
    // A connection accepted before its request byte came, and the time at which it is given up.
    struct Waiting {
        int fd;
        std::uint64_t deadline;
    };
    std::vector<Waiting> waiting;
    const auto drop = [&waiting](std::size_t i) {
        close(waiting[i].fd);
        waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(i));
    };
    std::vector<pollfd> p;
    for (;;) {
        // The first two places are fixed, so waiting[i] is polled at p[2 + i]; the list is built
        // anew each round because connections come and go.
        p.assign({{wakePipe_[0], POLLIN, 0}, {listenFd_, POLLIN, 0}});
        std::uint64_t next = UINT64_MAX;
        for (const Waiting& w : waiting) {
            p.push_back({w.fd, POLLIN, 0});
            next = std::min(next, w.deadline);
        }
        const std::uint64_t now = TickCount64();
        // Sleeps until the earliest deadline, or without limit when nobody waits: with the clock
        // at 5000, deadlines of 5200 and 5900 give 200 ms.
        const int timeout = next == UINT64_MAX ? -1 : static_cast<int>(next > now ? next - now : 0);
        if (poll(p.data(), p.size(), timeout) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (p[0].revents != 0) {
            break;
        }
        // From the last, so that dropping one leaves the indexes of those before it as they were.
        for (std::size_t i = waiting.size(); i-- > 0;) {
            // Hang-ups and errors count as well as data: Answer then gets no byte and returns
            // true, so the connection is dropped.
            if (p[2 + i].revents != 0 && Answer(waiting[i].fd)) {
                drop(i);
            }
        }
        // Read again because the handler may have taken time since the poll.
        const std::uint64_t after = TickCount64();
        for (std::size_t i = waiting.size(); i-- > 0;) {
            if (waiting[i].deadline <= after) {
                drop(i);
            }
        }
        // Accepting comes last, since a new connection has no place in p until the next round.
        if ((p[1].revents & POLLIN) == 0) {
            continue;
        }
        const int c = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (c < 0) {
            continue;
        }
        if (!PeerIsSameUser(c)) {
            DebugOut("instance: refused a request from another user\n");
            close(c);
        } else if (Answer(c)) {
            close(c);
        } else {
            if (waiting.size() >= static_cast<std::size_t>(kMaxWaiting)) {
                // New connections are added at the end, so index 0 has waited longest.
                drop(0);
            }
            waiting.push_back({c, after + kRequestTimeLimitMs});
        }
    }
    // These are closed unanswered, which Send reports as Lost at the other end.
    for (const Waiting& w : waiting) {
        close(w.fd);
    }
}

// True means that the connection is finished and the caller must close it, whether the byte was
// answered, the other end hung up or the read failed.
bool SingleInstance::Answer(int fd) {
    char request = 0;
    const ssize_t n = recv(fd, &request, 1, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        return false;
    }
    if (n == 1) {
        const char answer = handler_(request) ? request : kRefusedAnswer;
        // The later start may have stopped waiting meanwhile; its closed end must not raise SIGPIPE,
        // which would end this process.
        (void)!send(fd, &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    return true;
}

} // namespace plat
