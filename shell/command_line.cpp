/*
 * Cuts a line of quoted paths into single paths and feeds them to the panels by extension.
 * SplitCommandLine searches an upper-case copy for an extension followed by a quote and cuts the
 * matching stretch from the original text. OpenPathList sorts each path with KindOfPath, adds it
 * to the play list or the preset list, and starts an entry only after the adding has been closed.
 * The end patterns and the two extension lists must name the same extensions, or a path that can
 * be sorted would not be cut from a line.
 */
#include "shell/command_line.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "shell/panel_host.h"

namespace {

struct EndPattern {
    const char* text;
    int lastOffset; // from the pattern's start to the path's last character
};
// The closing quote belongs to the pattern, so ".mp3" in the middle of a name ends nothing and
// ".PS" cannot match the start of ".PSL". The offset leaves the quote out: a ".KLV" found at 5
// ends at 5 + 3 = 8.
constexpr std::array<EndPattern, 10> kEndPatterns = {{{".KLV\"", 3},
                                                      {".PSL\"", 3},
                                                      {".MP3\"", 3},
                                                      {".MP2\"", 3},
                                                      {".MP1\"", 3},
                                                      {".M3U\"", 3},
                                                      {".WAV\"", 3},
                                                      {".MID\"", 3},
                                                      {".CDA\"", 3},
                                                      {".PS\"", 2}}};

constexpr std::array<const char*, 7> kMediaExtensions = {"MP3", "MP2", "MP1", "MID", "M3U", "WAV", "CDA"};
constexpr std::array<const char*, 3> kPresetExtensions = {"PS", "KLV", "PSL"};

std::string Upper(std::string s) {
    for (char& c : s) {
        // toupper is undefined for negative values, which bytes above 127 are where char is
        // signed. Changing byte for byte keeps the length, so positions in the copy also hold in
        // the original.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return s;
}

} // namespace

// The patterns are upper case and the text is searched as it stands, so the caller must pass
// upper-case text. The earliest end wins, not the first pattern in the table: "A.MP3" "B.PS" has
// ends at 5 and 12 and gives 5.
int FindQuotedPathEnd(const std::string& text) {
    int best = -1;
    for (const EndPattern& p : kEndPatterns) {
        const std::size_t at = text.find(p.text);
        if (at == std::string::npos) {
            continue;
        }
        const int end = static_cast<int>(at) + p.lastOffset;
        if (best < 0 || end < best) {
            best = end;
        }
    }
    return best;
}

std::vector<std::string> SplitCommandLine(const std::string& input) {
    std::vector<std::string> paths;
    // The extensions are found case-blind in an upper-case copy; the paths are cut from the text as
    // given, since the file system tells cases apart. Each pattern's next place is kept until the cut
    // passes it, so that a long line of many paths is read through once, not once per path.
    const std::string upper = Upper(input);
    std::array<std::size_t, kEndPatterns.size()> next{};
    for (std::size_t i = 0; i < kEndPatterns.size(); ++i) {
        next[i] = upper.find(kEndPatterns[i].text);
    }
    std::size_t from = 0;
    for (;;) {
        std::size_t e = std::string::npos;
        for (std::size_t i = 0; i < kEndPatterns.size(); ++i) {
            // Only a place behind the cut is searched for again. A pattern that was not found
            // stays npos, since a later start cannot find it either.
            if (next[i] != std::string::npos && next[i] < from) {
                next[i] = upper.find(kEndPatterns[i].text, from);
            }
            if (next[i] != std::string::npos) {
                e = std::min(e, next[i] + static_cast<std::size_t>(kEndPatterns[i].lastOffset));
            }
        }
        if (e == std::string::npos) {
            break;
        }
        const std::size_t q = input.find('"', from);
        // A quote that stands after the pattern's end opens no path: the path is empty.
        if (q != std::string::npos && q < e) {
            // q is the opening quote and e the last character of the path: for "a.mp3" they are 0
            // and 5, so five characters are taken from position 1.
            paths.push_back(input.substr(q + 1, e - q));
        } else {
            paths.emplace_back();
        }
        // From the path's last character, +1 is the closing quote, +2 the blank and +3 the next
        // opening quote. This relies on the single blank that ParseArgs writes between paths.
        if (input.size() > e + 3) {
            from = e + 3;
        } else {
            break;
        }
    }
    return paths;
}

std::span<const char* const> MediaExtensions() {
    return kMediaExtensions;
}

std::span<const char* const> PresetExtensions() {
    return kPresetExtensions;
}

// A dot in a folder name counts when the file name has none: "/a.b/song" gives "B/SONG", which
// matches no known extension.
std::string UpperExtension(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    return Upper(dot == std::string::npos ? path : path.substr(dot + 1));
}

PathKind KindOfPath(const std::string& path) {
    const std::string ext = UpperExtension(path);
    for (const char* m : kMediaExtensions) {
        if (ext == m) {
            return PathKind::Media;
        }
    }
    for (const char* p : kPresetExtensions) {
        if (ext == p) {
            return PathKind::Preset;
        }
    }
    return PathKind::Other;
}

// An add result of 1 is a success, any other result from 0 up is a failure that leads to the
// message, and a negative one is passed over silently. Paths of kind Other do not affect the
// result.
int OpenPathList(CPanelHost& panels, const std::vector<std::string>& paths, int play, int replace,
                 void (*showError)(const char* text)) {
    int allOk = 1;
    bool mediaAdded = false;
    bool presetsAdded = false;
    // Taken before anything is added, so it is the index of the first row appended.
    const int firstNewRow = panels.PlayListRowCount();
    int listMusicRow = -1;
    std::vector<int> added;
    struct AddingFiles {
        explicit AddingFiles(CPanelHost& host) : host(host) { host.BeginAddingFiles(); }
        ~AddingFiles() { host.EndAddingFiles(); }
        AddingFiles(const AddingFiles&) = delete;
        AddingFiles& operator=(const AddingFiles&) = delete;
        CPanelHost& host;
    };
    // The optional lets the adding be closed early by reset() below, while its destructor still
    // closes it if an add throws.
    std::optional<AddingFiles> adding(std::in_place, panels);
    for (const std::string& path : paths) {
        const PathKind kind = KindOfPath(path);
        if (kind == PathKind::Media) {
            const int r = panels.AddFileToPlayList(path);
            if (r == 1) {
                mediaAdded = true;
            } else if (r >= 0) {
                allOk = 0;
            }
        } else if (kind == PathKind::Preset) {
            const bool isList = UpperExtension(path) == "PSL";
            // The user's presets are cleared before the first preset goes in; once one has been
            // added, later files join it.
            if (!presetsAdded && replace == 1) {
                panels.ClearUserPresets(isList);
                if (isList) {
                    // 0 keeps the row count below from being taken and ends up as 0 - 1 = -1, the
                    // same value as when no row is known.
                    listMusicRow = 0;
                }
            }
            const int r = panels.AddPresetFile(path);
            if (r == 1) {
                added.push_back(panels.PresetListCount() - 1);
                presetsAdded = true;
            } else if (r >= 0) {
                allOk = 0;
            }
            if (isList && listMusicRow == -1) {
                // The count less one is the last row at this moment: 4 rows give row 3. Only the
                // first preset list sets it.
                listMusicRow = panels.PlayListRowCount();
            }
        }
    }
    // The adding must end before entries are shown and started below.
    adding.reset();
    if (mediaAdded && play == 1) {
        panels.StartAddedEntry(1, firstNewRow);
    }
    // Unlike music files, added presets are started whatever `play` says.
    if (presetsAdded) {
        panels.ShowAddedPresets(added);
        panels.StartAddedEntry(1, listMusicRow != -1 ? listMusicRow - 1 : -1);
    }
    if (allOk == 0 && showError) {
        showError(kOpenFailedText);
    }
    return allOk;
}
