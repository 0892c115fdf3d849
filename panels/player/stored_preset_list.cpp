/*
 * Reads the stored preset list and sorts what it finds into kinds, so that a caller can choose
 * between merging and setting the file aside. ReadStoredPresetList yields the raw lines for
 * JoinedPresetList, which resolves each through ResolvedPresetListEntry to find the session names
 * already held. KeepForeignPresetList is the other path, for a text that is not such a list. The
 * functions share no state; failures come back as a kind or an empty name.
 */
#include "panels/player/stored_preset_list.h"

#include <cerrno>
#include <cstdio>
#include <set>

#include <sys/stat.h>

#include "core/text/text_mode.h"
#include "panels/player/preset_list_wnd.h"
#include "shell/command_line.h"
#include "shell/folder_files.h"

StoredPresetList ReadStoredPresetList(const std::string& path) {
    StoredPresetList stored;
    struct stat info {};
    // The name itself is looked at, not what a link leads to: a link whose target is gone still
    // counts as something standing there, not as Missing.
    if (::lstat(path.c_str(), &info) != 0) {
        stored.kind = errno == ENOENT ? StoredPresetList::Kind::Missing : StoredPresetList::Kind::Unreadable;
        return stored;
    }
    std::string text;
    if (!textmode::ReadFile(path.c_str(), text)) {
        stored.kind = StoredPresetList::Kind::Unreadable;
        return stored;
    }
    // A user who emptied the file to start afresh, or an editor that left only line ends.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        stored.kind = StoredPresetList::Kind::Blank;
        return stored;
    }
    std::vector<std::string> lines = SplitPlainLines(text);
    if (lines.empty() || lines[0] != UIPresetListWnd::kFileHeader) {
        stored.kind = StoredPresetList::Kind::Foreign;
        return stored;
    }
    stored.kind = StoredPresetList::Kind::List;
    stored.entries.assign(lines.begin() + 1, lines.end());
    return stored;
}

std::string ResolvedPresetListEntry(const std::string& line, const std::string& rootFolder, int firstStart) {
    std::string entry = line;
    if (entry.size() > 4 && entry.compare(0, 4, "[PF]") == 0) {
        // Joined without a separator: with the root "/r/", "[PF]a" becomes "/r/a", so the root has
        // to end in its own slash.
        entry = rootFolder + entry.substr(4);
    }
    if (firstStart == 1) {
        entry = rootFolder + entry;
    }
    return entry;
}

std::vector<std::string> JoinedPresetList(const std::vector<std::string>& stored,
                                          const std::vector<std::string>& session,
                                          const std::string& rootFolder, int firstStart) {
    std::vector<std::string> joined;
    std::set<std::string> held;
    for (const std::string& line : stored) {
        const std::string read = ResolvedPresetListEntry(line, rootFolder, firstStart);
        // Built-in names and copies are no files whichever way they are read: they stay as written.
        joined.push_back(firstStart == 1 && KindOfPath(read) == PathKind::Preset ? read : line);
        // Both spellings are held, so a session name matching either one is not added a second
        // time.
        held.insert(line);
        held.insert(read);
    }
    for (const std::string& name : session) {
        // The insert also drops a name that the session itself holds twice.
        if (held.insert(name).second) {
            joined.push_back(name);
        }
    }
    return joined;
}

std::string KeepForeignPresetList(const std::string& path) {
    // An earlier kept file is the user's too: the first name nothing stands under.
    for (int number = 1; number <= 1000; ++number) {
        const std::string kept = path + ".foreign" + (number == 1 ? "" : "-" + std::to_string(number));
        struct stat info {};
        if (::lstat(kept.c_str(), &info) == 0) {
            continue;
        }
        // Only a name known to be free is used; with any other failure of the look, errno is left
        // for the caller.
        if (errno != ENOENT) {
            return "";
        }
        return std::rename(path.c_str(), kept.c_str()) == 0 ? kept : "";
    }
    errno = EEXIST;
    return "";
}
