/*
 * Holds the text side of a file dialog: it turns the caller's filter list into patterns, lists a
 * folder through them, splits what was typed into names and writes the choice back into the
 * OPENFILENAME. The functions share no state. ParseFilters supplies the patterns that ListFolder
 * and SaveExtension take, and both of those test them with MatchesPattern. The names handed to
 * WriteChosenFiles can be those that SplitTypedNames returns.
 */
#include "platform/win/internal/file_dialog_names.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/win/internal/list_items.h"

namespace win {
namespace {

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Walks name and pattern together, ignoring case. A star tries the rest of the pattern against
// each remaining suffix of the name: for "a.txt" and "*.TXT" the suffix "a.txt" fails, then ".txt"
// matches.
bool Match(const char* n, const char* p) {
    for (; *p; ++p, ++n) {
        if (*p == '*') {
            while (*(p + 1) == '*')
                ++p;
            for (const char* rest = n;; ++rest) {
                if (Match(rest, p + 1))
                    return true;
                // The empty suffix has been tried by now, so a trailing star may match nothing at
                // all.
                if (!*rest)
                    return false;
            }
        }
        if (!*n || (*p != '?' && Lower(*p) != Lower(*n)))
            return false;
    }
    return !*n;
}

} // namespace

// The list is pairs of null-terminated strings, description then patterns, closed by an empty
// string. A null list gives no filters, and a last description without patterns is dropped.
std::vector<FileFilter> ParseFilters(const char* list) {
    std::vector<FileFilter> out;
    if (!list)
        return out;
    const char* p = list;
    while (*p) {
        FileFilter f;
        f.description = p;
        p += std::strlen(p) + 1;
        if (!*p)
            break;
        std::string patterns = p;
        p += patterns.size() + 1;
        size_t start = 0;
        while (start <= patterns.size()) {
            const size_t end = std::min(patterns.find(';', start), patterns.size());
            std::string one = patterns.substr(start, end - start);
            // Drops leading spaces, so "*.c; *.h" gives "*.c" and "*.h". For a piece of nothing
            // but spaces the search returns npos, which erases it whole.
            one.erase(0, one.find_first_not_of(' '));
            if (!one.empty())
                f.patterns.push_back(one);
            start = end + 1;
        }
        out.push_back(std::move(f));
    }
    return out;
}

bool MatchesPattern(const std::string& name, const std::string& pattern) {
    // "*.*" also accepts names without a dot, such as "Makefile", which Match would refuse.
    if (pattern == "*.*" || pattern == "*")
        return true;
    return Match(name.c_str(), pattern.c_str());
}

// Keeps the default when some pattern accepts it, else takes the extension of the first pattern:
// default "txt" with "*.csv" gives "csv". A first pattern like "*.tar.gz" or "*.c?" is no plain
// extension, so the default stays.
std::string SaveExtension(const std::vector<std::string>& patterns, const std::string& defaultExt) {
    if (defaultExt.empty() || patterns.empty() ||
        std::any_of(patterns.begin(), patterns.end(),
                    [&](const std::string& p) { return MatchesPattern("x." + defaultExt, p); }))
        return defaultExt;
    const std::string& first = patterns.front();
    const std::string ext =
        first.size() > 2 && first.compare(0, 2, "*.") == 0 ? first.substr(2) : std::string();
    return ext.empty() || ext.find_first_of("*?.") != std::string::npos ? defaultExt : ext;
}

std::vector<FolderEntry> ListFolder(const std::string& folder, const std::vector<std::string>& patterns) {
    std::vector<FolderEntry> folders, files;
    std::error_code ec;
    // Errors go into ec instead of being thrown; a folder that can't be opened gives an empty
    // list.
    for (std::filesystem::directory_iterator
             it(folder, std::filesystem::directory_options::skip_permission_denied, ec),
         end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        std::error_code typeError;
        // Folders skip the pattern test so the user can still walk into them. An entry whose type
        // can't be read counts as a file.
        if (it->is_directory(typeError)) {
            folders.push_back({name, true});
            continue;
        }
        const bool wanted =
            patterns.empty() || std::any_of(patterns.begin(), patterns.end(),
                                            [&](const std::string& p) { return MatchesPattern(name, p); });
        if (wanted)
            files.push_back({name, false});
    }
    const auto byName = [](const FolderEntry& a, const FolderEntry& b) { return LessNoCase(a.name, b.name); };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    folders.insert(folders.end(), files.begin(), files.end());
    return folders;
}

// Without quotes the whole text is one name, inner spaces included. With quotes, only the quoted
// parts count: "a.txt" "b c.txt" gives two names, and an unclosed quote ends the scan.
std::vector<std::string> SplitTypedNames(const std::string& typed) {
    std::vector<std::string> names;
    if (typed.find('"') == std::string::npos) {
        const size_t b = typed.find_first_not_of(' ');
        if (b != std::string::npos)
            names.push_back(typed.substr(b, typed.find_last_not_of(' ') - b + 1));
        return names;
    }
    size_t at = 0;
    while ((at = typed.find('"', at)) != std::string::npos) {
        const size_t end = typed.find('"', at + 1);
        if (end == std::string::npos)
            break;
        if (end > at + 1)
            names.push_back(typed.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    return names;
}

// One name gives a full path; several give folder, names and a closing extra null. names must hold
// an entry when a title buffer is set, as front() is read.
bool WriteChosenFiles(OPENFILENAME* ofn, const std::string& folder, const std::vector<std::string>& names) {
    std::string out;
    WORD offset = 0, extension = 0;
    if (names.size() == 1) {
        out = (std::filesystem::path(folder) / names[0]).string();
        const size_t slash = out.find_last_of('/');
        offset = static_cast<WORD>(slash == std::string::npos ? 0 : slash + 1);
        const size_t dot = out.find_last_of('.');
        // For "/home/a/b.txt" the offset is 8 and the extension 10. The test against offset keeps
        // a dot in a folder name from counting; without an extension this is the index of the
        // terminating null.
        extension = static_cast<WORD>(dot != std::string::npos && dot >= offset ? dot + 1 : out.size());
        out.push_back('\0');
    } else {
        out = folder;
        out.push_back('\0');
        offset = static_cast<WORD>(out.size());
        for (const std::string& n : names) {
            out += n;
            out.push_back('\0');
        }
        out.push_back('\0');
    }
    // out already includes its terminators, so an exact fit is accepted.
    if (!ofn->lpstrFile || out.size() > ofn->nMaxFile) {
        // The size needed goes into the first two bytes, as callers of the classic dialog expect.
        if (ofn->lpstrFile && ofn->nMaxFile >= 2) {
            const auto needed = static_cast<WORD>(std::min<size_t>(out.size(), 0xFFFF));
            std::memcpy(ofn->lpstrFile, &needed, sizeof needed);
        }
        return false;
    }
    std::memcpy(ofn->lpstrFile, out.data(), out.size());
    ofn->nFileOffset = offset;
    ofn->nFileExtension = extension;
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        const std::string title = names.front();
        const size_t n = std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1);
        std::memcpy(ofn->lpstrFileTitle, title.data(), n);
        ofn->lpstrFileTitle[n] = '\0';
    }
    return true;
}

} // namespace win
