// Whether a play-list row's file can be opened, and when not, whether the row may go: only a file
// that was deleted (or moved away) from a folder that is there and holds something takes its row out.
// A file whose folder is not there either (a drive not mounted, a share that is down, a stick not
// plugged in), whose folder is empty (the mount point a drive that is not mounted leaves behind), or
// that cannot be looked at, keeps its row, so that it plays again once its drive is back.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

enum class SongFile {
    There,     // a regular file: it may be opened
    Deleted,   // nothing of that name in a folder that is there and holds something: the row goes
    OutOfReach // its folder is not there or empty, or the file cannot be looked at: the row stays
};

// Looks at rows' files one after another. Rows of one folder share one look at that folder, in
// whatever order they come (a shuffled list visits its folders in turns), so that many rows on a
// drive that is not there cost one look each, as a row whose file is there does; a row costs no
// allocation of its own. The answer for a folder is kept only as long as the object, which lives for
// a moment (a slice of the look for a song that opens), and a row is taken out only on a look at its
// folder made just before (UIMainFrame::PruneGoneRows).
class SongFileLook {
public:
    SongFile operator()(std::string_view path);
    // Whether the folder of a row's file, found Deleted a moment ago, is still there and holds
    // something: whether the row may go now. A folder taken away or emptied since (a drive unmounted
    // while the look went on) keeps its rows. One look at each folder, however many of its rows go.
    bool FolderStillHolds(std::string_view path);

private:
    // Sets path_ to the row's path with the system's separators.
    void TakePath(std::string_view rowPath);
    // Whether the folder is there and holds something: the first look at it, or the answer kept.
    bool FolderHolds(std::string_view folder);

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // The row's path with the system's separators, its memory kept from row to row.
    std::string path_;
    // The folder looked at last, and its answer: rows of one folder mostly come together.
    std::string last_;
    bool lastHolds_ = false;
    bool looked_ = false;
    std::unordered_map<std::string, bool, Hash, std::equal_to<>> folders_;
};
