#include "shell/hand_off.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/base/debug.h"
#include "platform/base/paths.h"
#include "platform/base/regular_file.h"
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

std::string HandOffFilePath(const std::string& privateFolder) {
    return plat::JoinPath(privateFolder, "tempDat.dat");
}

bool WriteHandOffFile(const std::string& path, const std::string& commandLine, std::string* why) {
    const auto fail = [&path, why](int error) {
        plat::DebugOut("shell: cannot write %s: %s\n", path.c_str(), std::strerror(error));
        if (why) {
            *why = std::strerror(error);
        }
        return false;
    };
    // Whatever stands under the name goes first: a FIFO or a link left there must not take the
    // write (a FIFO would block it for good).
    unlink(path.c_str());
    const Fd f{open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
    if (f.fd < 0) {
        return fail(errno);
    }
    std::size_t done = 0;
    while (done < commandLine.size()) {
        const ssize_t n = write(f.fd, commandLine.data() + done, commandLine.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            unlink(path.c_str());
            return fail(error);
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool TakeHandOffFile(const std::string& path, std::string& text) {
    // Only the file a later start made is taken: it creates the name itself and never follows a
    // link, so a link under the name is someone else's and is left alone.
    struct stat named {};
    if (lstat(path.c_str(), &named) != 0) {
        return false;
    }
    if (S_ISLNK(named.st_mode)) {
        plat::DebugOut("shell: %s is a link, not a hand-over\n", path.c_str());
        return false;
    }
    // Opened without blocking and regular only, so that a FIFO under the name cannot stop the
    // listener.
    plat::RegularFile file = plat::RegularFile::Open(path, kHandOffLimit);
    if (!file.IsOpen()) {
        plat::DebugOut("shell: %s: %s\n", path.c_str(), plat::RefusalText(file.Refusal()));
        return false;
    }
    // The name may have been replaced by a link between the look and the open: what was opened must
    // be the file that was looked at.
    struct stat opened {};
    if (fstat(file.Descriptor(), &opened) != 0 || opened.st_dev != named.st_dev ||
        opened.st_ino != named.st_ino) {
        plat::DebugOut("shell: %s changed while it was opened\n", path.c_str());
        return false;
    }
    // A file cut short meanwhile gives what is there; one grown past the cap is refused.
    std::string bytes;
    if (!file.ReadAll(bytes)) {
        plat::DebugOut("shell: %s: %s\n", path.c_str(), plat::RefusalText(file.Refusal()));
        return false;
    }
    plat::DeleteFileAt(path);
    text = std::move(bytes);
    return true;
}

bool CHandOffInbox::Receive(char request) {
    std::string text;
    const bool taken = request == kRequestHandOff && TakeHandOffFile(path_, text);
    std::lock_guard lock(mutex_);
    if (taken) {
        texts_.push_back(std::move(text));
    }
    if (!window_) {
        activate_ = true;
        return taken || request != kRequestHandOff;
    }
    // The window is brought to the front first, then it opens the paths.
    PostMessage(window_, WM_ACTIVATE_INSTANCE, 0, 0);
    if (taken) {
        PostMessage(window_, WM_OPEN_HANDOFF, 0, 0);
    }
    return taken || request != kRequestHandOff;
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
