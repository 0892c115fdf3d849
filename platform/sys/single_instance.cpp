#include "platform/sys/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/base/clock.h"
#include "platform/base/debug.h"
#include "platform/base/paths.h"

namespace plat {

namespace {

bool PrivateFolderOk(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        return false;
    }
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

bool PeerIsSameUser(int fd) {
    struct ucred cred {};
    socklen_t len = sizeof(cred);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof(cred)) {
        return false;
    }
    return cred.uid == getuid();
}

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
        return rc > 0;
    }
}

} // namespace

std::string PrivateRuntimeFolder(const std::string& name) {
    std::string base;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && run[0] == '/' && DirectoryExists(run)) {
        base = JoinPath(run, name);
    } else {
        base = "/tmp/" + name + "-" + std::to_string(getuid());
    }
    if (mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) {
        DebugOut("instance: cannot create %s: %s\n", base.c_str(), std::strerror(errno));
        return {};
    }
    if (!PrivateFolderOk(base)) {
        DebugOut("instance: %s is not a private folder of this user\n", base.c_str());
        return {};
    }
    return base;
}

SingleInstance::SingleInstance(std::string name) : name_(std::move(name)) {}

SingleInstance::~SingleInstance() {
    Stop();
    EndTurn();
    if (listenFd_ >= 0) {
        close(listenFd_);
        unlink(JoinPath(folder_, "socket").c_str());
    }
    if (lockFd_ >= 0) {
        close(lockFd_);
    }
}

SingleInstance::Role SingleInstance::Claim() {
    if (lockFd_ >= 0) {
        return Role::First;
    }
    folder_ = PrivateRuntimeFolder(name_);
    if (folder_.empty()) {
        return Role::Unavailable;
    }
    const std::string lockPath = JoinPath(folder_, "lock");
    const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        DebugOut("instance: cannot open %s: %s\n", lockPath.c_str(), std::strerror(errno));
        return Role::Unavailable;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return errno == EWOULDBLOCK ? Role::Second : Role::Unavailable;
    }
    // Holding the lock, nobody else serves here: a socket left by a run that crashed can go.
    const std::string socketPath = JoinPath(folder_, "socket");
    sockaddr_un addr{};
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0 || !SocketAddress(socketPath, addr)) {
        if (s >= 0) {
            close(s);
        }
        close(fd);
        return Role::Unavailable;
    }
    unlink(socketPath.c_str());
    if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(s, 16) != 0) {
        DebugOut("instance: cannot listen on %s: %s\n", socketPath.c_str(), std::strerror(errno));
        close(s);
        close(fd);
        return Role::Unavailable;
    }
    lockFd_ = fd;
    listenFd_ = s;
    return Role::First;
}

bool SingleInstance::TakeTurn() {
    if (turnFd_ >= 0) {
        return true;
    }
    if (folder_.empty()) {
        return false;
    }
    const std::string path = JoinPath(folder_, "turn");
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;
    }
    int result;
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

bool SingleInstance::Send(char request, DWORD timeoutMs) {
    if (folder_.empty()) {
        return false;
    }
    sockaddr_un addr{};
    if (!SocketAddress(JoinPath(folder_, "socket"), addr)) {
        return false;
    }
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        return false;
    }
    bool ok = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    if (ok && !PeerIsSameUser(s)) {
        DebugOut("instance: the socket's owner is another user\n");
        ok = false;
    }
    // send without SIGPIPE: a first instance that has just ended must not end this one too.
    ok = ok && send(s, &request, 1, MSG_NOSIGNAL) == 1;
    if (ok && !WaitReadable(s, timeoutMs)) {
        // The request is in the first instance's queue; it is busy (a message box open) and handles it
        // when it pumps again. Sending it a second time would open the same files twice.
        close(s);
        return true;
    }
    char reply = 0;
    ok = ok && read(s, &reply, 1) == 1 && reply == request;
    close(s);
    return ok;
}

bool SingleInstance::Serve(std::function<void(char)> handler) {
    if (listenFd_ < 0 || listener_.IsRunning()) {
        return false;
    }
    if (pipe2(wakePipe_, O_CLOEXEC) != 0) {
        return false;
    }
    handler_ = std::move(handler);
    return listener_.Start([this] { Listen(); });
}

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

void SingleInstance::Listen() {
    for (;;) {
        pollfd p[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        if (poll(p, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (p[1].revents != 0) {
            return;
        }
        const int c = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) {
            continue;
        }
        char request = 0;
        if (!PeerIsSameUser(c)) {
            DebugOut("instance: refused a request from another user\n");
        } else if (WaitReadable(c, 2000) && read(c, &request, 1) == 1) {
            handler_(request);
            // The later start may have stopped waiting meanwhile; its closed end must not raise
            // SIGPIPE, which would end this process.
            (void)!send(c, &request, 1, MSG_NOSIGNAL);
        }
        close(c);
    }
}

} // namespace plat
