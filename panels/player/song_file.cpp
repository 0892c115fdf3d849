#include "panels/player/song_file.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/base/paths.h"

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

} // namespace

SongFile SongFileLook::operator()(std::string_view rowPath) {
    const std::string path = plat::NormalizeSeparators(rowPath);
    struct stat st {};
    if (!path.empty() && ::stat(path.c_str(), &st) == 0) {
        // Something stands there that is no song file (a folder, a pipe): not deleted, and not opened.
        return S_ISREG(st.st_mode) ? SongFile::There : SongFile::OutOfReach;
    }
    // Only "no such file" may mean deleted: a folder the user may not enter, a drive that fails or a
    // path too long for the system say nothing of whether the file is there.
    if (path.empty() || errno != ENOENT) {
        return SongFile::OutOfReach;
    }
    const std::string_view folder = FolderPart(path);
    if (!looked_ || folder != folder_) {
        folderThere_ = plat::DirectoryExists(folder);
        folder_.assign(folder);
        looked_ = true;
    }
    if (!folderThere_) {
        return SongFile::OutOfReach;
    }
    // A link left pointing at a drive that is not there is the user's own, as the drive's files are.
    struct stat link {};
    return ::lstat(path.c_str(), &link) == 0 ? SongFile::OutOfReach : SongFile::Deleted;
}
