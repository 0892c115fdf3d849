// Whether a play-list row's file can be opened, and when not, whether the row may go: only a file
// that was deleted (or moved away) from a folder that is there takes its row out. A file whose folder
// is not there either (a drive not mounted, a share that is down, a stick not plugged in), or that
// cannot be looked at, keeps its row, so that it plays again once its drive is back.
#pragma once

#include <string>
#include <string_view>

enum class SongFile {
    There,     // a regular file: it may be opened
    Deleted,   // nothing of that name in a folder that is there: the row goes
    OutOfReach // its folder is not there, or the file cannot be looked at: the row stays
};

// Looks at rows' files one after another. Rows of one folder share one look at that folder, so that
// many rows on a drive that is not there cost one look each, as a row whose file is there does. The
// answer for a folder is kept only as long as the object, which lives for a moment (a slice of the
// look for a song that opens).
class SongFileLook {
public:
    SongFile operator()(std::string_view path);

private:
    std::string folder_;
    bool looked_ = false;
    bool folderThere_ = false;
};
