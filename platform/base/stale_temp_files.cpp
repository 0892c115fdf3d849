#include "platform/base/stale_temp_files.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/debug.h"
#include "platform/base/temp_file.h"

namespace plat {

namespace {

// A decimal number as the writer prints it (no sign, no leading zero) that fits `limit`; false
// otherwise.
bool ReadNumber(std::string_view digits, unsigned long long limit, unsigned long long& value) {
    if (digits.empty() || digits.size() > 20 || (digits.size() > 1 && digits[0] == '0')) {
        return false;
    }
    value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > limit) {
            return false;
        }
    }
    return true;
}

// A process that runs, or one we may not signal (which runs too); a zombie still counts as running.
bool Runs(pid_t pid) {
    return kill(pid, 0) == 0 || errno == EPERM;
}

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

} // namespace

pid_t TempFileWriter(std::string_view name, std::string_view base) {
    if (base.empty() || name.substr(0, base.size()) != base) {
        return 0;
    }
    std::string_view rest = name.substr(base.size());
    if (rest.substr(0, kTempFileMark.size()) != kTempFileMark) {
        return 0;
    }
    rest.remove_prefix(kTempFileMark.size());
    if (rest.substr(0, kTempFileMark.size()) == kTempFileMark) {
        rest.remove_prefix(kTempFileMark.size());
    }
    const std::size_t dash = rest.find('-');
    unsigned long long pid = 0;
    unsigned long long number = 0;
    if (dash == std::string_view::npos || !ReadNumber(rest.substr(0, dash), INT_MAX, pid) || pid == 0 ||
        !ReadNumber(rest.substr(dash + 1), UINT_MAX, number)) {
        return 0;
    }
    return static_cast<pid_t>(pid);
}

int RemoveStaleTempFiles(const std::string& folder, const std::vector<std::string>& bases) {
    const std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir) {
        return 0;
    }
    // Every look and removal goes through the folder that was opened, so that a folder swapped in
    // under its name meanwhile is never touched.
    const int fd = dirfd(dir.get());
    int removed = 0;
    while (const dirent* entry = readdir(dir.get())) {
        pid_t writer = 0;
        for (const std::string& base : bases) {
            if ((writer = TempFileWriter(entry->d_name, base)) != 0) {
                break;
            }
        }
        struct stat info {};
        if (writer == 0 || writer == getpid() || Runs(writer) ||
            fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) {
            continue;
        }
        // unlinkat removes the name itself: had it become a link since the look, only the link would
        // go, never what it leads to.
        if (unlinkat(fd, entry->d_name, 0) == 0) {
            ++removed;
            DebugOut("files: removed %s/%s, left by process %d\n", folder.c_str(), entry->d_name,
                     static_cast<int>(writer));
        } else {
            DebugOut("files: cannot remove %s/%s: %s\n", folder.c_str(), entry->d_name, std::strerror(errno));
        }
    }
    return removed;
}

} // namespace plat
