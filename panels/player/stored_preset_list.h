// What stands under the user preset list's name when the player closes, so that the close never
// writes over what it does not understand: a text of another kind is kept under a name of its own,
// and a player that never read the list (it started on preset files) keeps the list's entries.
#pragma once

#include <string>
#include <vector>

struct StoredPresetList {
    enum class Kind {
        Missing,    // nothing under the name
        Blank,      // no bytes, or blanks and line ends only
        List,       // the header line, then the entries
        Foreign,    // a text whose first line is not the header
        Unreadable, // a folder, a FIFO, a file the user cannot read: it stays as it is
    };
    Kind kind = Kind::Missing;
    // The lines after the header, as the file holds them.
    std::vector<std::string> entries;
};

StoredPresetList ReadStoredPresetList(const std::string& path);

// A line of the list as the reader takes it: "[PF]" in front (with more after it) stands for the
// root folder, and on an installation's first run the root folder goes in front of every line.
std::string ResolvedPresetListEntry(const std::string& line, const std::string& rootFolder, int firstStart);

// The stored entries first, then each of the session's that they do not hold (as written or as
// read), once. On a first run the stored preset paths are written as read: the close ends the first
// run, after which the reader no longer puts the root folder in front.
std::vector<std::string> JoinedPresetList(const std::vector<std::string>& stored,
                                          const std::vector<std::string>& session,
                                          const std::string& rootFolder, int firstStart);

// Moves the file to the first free name of "<path>.foreign", "<path>.foreign-2", ... and gives that
// name; "" when it could not be moved (errno says why), and then it stays where it was.
std::string KeepForeignPresetList(const std::string& path);
