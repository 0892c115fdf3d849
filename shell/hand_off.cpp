#include "shell/hand_off.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/base/debug.h"
#include "platform/base/paths.h"
#include "platform/sys/user_folders.h"
#include "platform/win/message.h"
#include "shell/main_window.h"

namespace {

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) {
            close(fd);
        }
    }
};

} // namespace

std::string HandOffFilePath() {
    return plat::JoinPath(plat::ResolveDataFolders(plat::ProgramFolder()).settings, "tempDat.dat");
}

bool WriteHandOffFile(const std::string& path, const std::string& commandLine) {
    // Whatever stands under the name goes first: a FIFO or a link left there must not take the
    // write (a FIFO would block it for good).
    unlink(path.c_str());
    const Fd f{open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
    if (f.fd < 0) {
        plat::DebugOut("shell: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    std::size_t done = 0;
    while (done < commandLine.size()) {
        const ssize_t n = write(f.fd, commandLine.data() + done, commandLine.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            plat::DebugOut("shell: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
            unlink(path.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool TakeHandOffFile(const std::string& path, std::string& text) {
    // Opened without blocking, so that a FIFO under the name cannot stop the listener.
    const Fd f{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC)};
    if (f.fd < 0) {
        return false;
    }
    struct stat st {};
    if (fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        plat::DebugOut("shell: %s is not a regular file\n", path.c_str());
        return false;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > kHandOffLimit) {
        plat::DebugOut("shell: %s is larger than a command line\n", path.c_str());
        return false;
    }
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = read(f.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            break; // cut short meanwhile: what is there is the hand-over
        }
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    plat::DeleteFileAt(path);
    text = std::move(bytes);
    return true;
}

void CHandOffInbox::Receive(char request) {
    std::string text;
    const bool taken = request == kRequestHandOff && TakeHandOffFile(path_, text);
    std::lock_guard lock(mutex_);
    if (taken) {
        texts_.push_back(std::move(text));
    }
    if (!window_) {
        activate_ = true;
        return;
    }
    // The window is brought to the front first, then it opens the paths.
    PostMessage(window_, WM_ACTIVATE_INSTANCE, 0, 0);
    if (taken) {
        PostMessage(window_, WM_OPEN_HANDOFF, 0, 0);
    }
}

void CHandOffInbox::Attach(HWND window) {
    std::lock_guard lock(mutex_);
    window_ = window;
    if (!window_) {
        return;
    }
    if (activate_) {
        PostMessage(window_, WM_ACTIVATE_INSTANCE, 0, 0);
        activate_ = false;
    }
    if (!texts_.empty()) {
        PostMessage(window_, WM_OPEN_HANDOFF, 0, 0);
    }
}

std::vector<std::string> CHandOffInbox::TakeTexts() {
    std::lock_guard lock(mutex_);
    return std::exchange(texts_, {});
}
