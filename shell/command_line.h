// Opening paths from a command line, a hand-off or dropped files: cutting a command line into quoted
// paths and sorting the paths by extension into the play list and the preset list.
#pragma once

#include <span>
#include <string>
#include <vector>

class CPanelHost;

// The position of the last character of the first quoted path (one of the known extensions directly
// followed by a double quote), -1 when there is none.
int FindQuotedPathEnd(const std::string& text);
// The quoted paths of a command line, upper-cased as the whole line is.
std::vector<std::string> SplitCommandLine(const std::string& line);

enum class PathKind { Media, Preset, Other };
PathKind KindOfPath(const std::string& path);
// The upper-case extensions of the files that join the play list (music files and play lists) and the
// preset list (preset files and preset lists).
std::span<const char* const> MediaExtensions();
std::span<const char* const> PresetExtensions();
// The extension after the last '.', upper-cased (the whole path when it has no '.').
std::string UpperExtension(const std::string& path);

// The message for paths that could not be added, here and in the picture lists' open dialog, word
// for word as the player has always shown it (its doubled words too).
inline constexpr const char* kOpenFailedText =
    "Could not open the file because it is not it is not the proper format.";

// Sorts and adds the paths; 1 when every recognised path was added. `showError` is called once when
// any failed.
int OpenPathList(CPanelHost& panels, const std::vector<std::string>& paths, int play, int replace,
                 void (*showError)(const char* text));
