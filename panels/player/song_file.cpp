#include "panels/player/song_file.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// The folder a path names its file in: "." for a name alone (the player's own folder, as the open
// takes it), "/" for a file at the root. Separators at the end belong to no file name.
std::string_view FolderPart(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    const std::size_t cut = path.find_last_of('/');
    if (cut == std::string_view::npos) {
        return ".";
    }
    return cut == 0 ? std::string_view("/") : path.substr(0, cut);
}

// A drive that is not mounted leaves its mount point behind as an empty folder (a drive listed for
// mounting, a card reader, a disc, a network share): a folder that holds nothing says nothing of
// whether its files were deleted. Only a folder that can be read and holds a name besides "." and
// ".." is taken to be there.
bool HoldsSomething(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        return false;
    }
    bool holds = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            holds = true;
            break;
        }
    }
    ::closedir(dir);
    return holds;
}

} // namespace

bool SongFileLook::FolderHolds(std::string_view folder) {
    if (looked_ && folder == last_) {
        return lastHolds_;
    }
    const auto known = folders_.find(folder);
    if (known != folders_.end()) {
        lastHolds_ = known->second;
    } else {
        std::string name(folder);
        lastHolds_ = HoldsSomething(name);
        folders_.emplace(std::move(name), lastHolds_);
    }
    last_.assign(folder);
    looked_ = true;
    return lastHolds_;
}

void SongFileLook::TakePath(std::string_view rowPath) {
    path_.assign(rowPath);
    std::replace(path_.begin(), path_.end(), '\\', '/');
}

bool SongFileLook::FolderStillHolds(std::string_view rowPath) {
    TakePath(rowPath);
    return !path_.empty() && FolderHolds(FolderPart(path_));
}

SongFile SongFileLook::operator()(std::string_view rowPath) {
    TakePath(rowPath);
    if (path_.empty()) {
        return SongFile::OutOfReach;
    }
    // The name itself first: one look answers for a file that is there and for one that is gone, the
    // rows a walk passes by the thousand; only a link is followed with a second.
    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0) {
        // A link left pointing at a drive that is not there is the user's own, as the drive's files
        // are; something that is no song file (a folder, a pipe) is not deleted, and not opened.
        if (S_ISLNK(st.st_mode) && ::stat(path_.c_str(), &st) != 0) {
            return SongFile::OutOfReach;
        }
        return S_ISREG(st.st_mode) ? SongFile::There : SongFile::OutOfReach;
    }
    // Only "no such file" may mean deleted: a folder the user may not enter, a drive that fails or a
    // path too long for the system say nothing of whether the file is there.
    if (errno != ENOENT || !FolderHolds(FolderPart(path_))) {
        return SongFile::OutOfReach;
    }
    return SongFile::Deleted;
}
