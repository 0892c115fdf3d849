/*
 * Locates the program folder, takes path strings apart and joins them, and answers small
 * file-system queries. The string functions never touch the disk; the queries turn backslashes
 * into slashes and then ask the system. Failures come back as false or an empty result, not as a
 * reason. The folder override is the only shared state, and its mutex guards both the read and the
 * write.
 */
#include "platform/base/paths.h"

#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace plat {

namespace {
std::mutex g_folderMutex;
std::string g_folderOverride;

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}
} // namespace

// An override wins; otherwise the link is read anew on each call, after the lock has been
// released.
std::string ProgramFolder() {
    {
        std::lock_guard lock(g_folderMutex);
        if (!g_folderOverride.empty())
            return g_folderOverride;
    }
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return exe.parent_path().string();
}

void OverrideProgramFolder(std::string folder) {
    std::lock_guard lock(g_folderMutex);
    g_folderOverride = std::move(folder);
}

std::string NormalizeSeparators(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::string JoinPath(std::string_view a, std::string_view b) {
    std::string left = NormalizeSeparators(a);
    std::string right = NormalizeSeparators(b);
    // A lone "/" is kept so that the root survives: "/" and "a" join to "/a", while "data/" and
    // "/a" join to "data/a".
    while (!left.empty() && left.back() == '/' && left.size() > 1)
        left.pop_back();
    size_t skip = 0;
    while (skip < right.size() && right[skip] == '/')
        ++skip;
    right.erase(0, skip);
    // The leading slashes of the second part are already gone, so "" and "/a" give the relative
    // path "a".
    if (left.empty())
        return right;
    if (right.empty())
        return left;
    if (left.back() == '/')
        return left + right;
    return left + "/" + right;
}

std::string FileNameOf(std::string_view path) {
    size_t i = path.size();
    while (i > 0 && !IsSeparator(path[i - 1]))
        --i;
    return std::string(path.substr(i));
}

std::string FolderOf(std::string_view path) {
    size_t i = path.size();
    while (i > 0 && !IsSeparator(path[i - 1]))
        --i;
    if (i == 0)
        return {};
    // Drops the separator except at the root: "a/b" gives "a", but "/b" gives "/". A path that
    // ends in a separator loses just that one, so "a/b/" gives "a/b".
    return NormalizeSeparators(path.substr(0, i > 1 ? i - 1 : 1));
}

std::string ExtensionOf(std::string_view path) {
    std::string name = FileNameOf(path);
    // Searching only the file name keeps dots in folders out: "v1.2/readme" has no extension. The
    // last dot counts, so "a.tar.gz" gives "gz" and ".profile" gives "profile".
    size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return {};
    return name.substr(dot + 1);
}

std::vector<std::string> FindFiles(std::string_view folder, std::string_view pattern) {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(NormalizeSeparators(folder), ec);
    if (ec)
        return names;
    std::string pat(pattern);
    for (const auto& entry : it) {
        std::error_code fe;
        // Links are followed, so a link to a regular file is listed; an entry whose type cannot be
        // read is skipped.
        if (!entry.is_regular_file(fe))
            continue;
        std::string name = entry.path().filename().string();
        if (::fnmatch(pat.c_str(), name.c_str(), FNM_CASEFOLD) == 0)
            names.push_back(std::move(name));
    }
    // Directory iteration has no defined order, so sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

bool FileExists(std::string_view path) {
    struct stat st {};
    return ::stat(NormalizeSeparators(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(std::string_view path) {
    struct stat st {};
    return ::stat(NormalizeSeparators(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateFolder(std::string_view path) {
    std::string p = NormalizeSeparators(path);
    ::mkdir(p.c_str(), 0755);
    // mkdir also fails when the folder already exists, so the outcome is judged by looking
    // afterwards. Parents are not created: with "a" missing, "a/b" returns false.
    return DirectoryExists(p);
}

bool DeleteFileAt(std::string_view path) {
    return std::remove(NormalizeSeparators(path).c_str()) == 0;
}

bool ReplaceFile(std::string_view from, std::string_view to) {
    // Across file systems rename fails rather than copying, which leaves the source in place.
    return std::rename(NormalizeSeparators(from).c_str(), NormalizeSeparators(to).c_str()) == 0;
}

} // namespace plat
