// The start options ("option.dat"): key and value lines in pairs, applied once at the next start.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/types.h"

using OptionsMapType = std::map<std::string, std::string>;

// The result of reading "option.dat".
enum class OptionsLoad {
    Missing, // no file: the map is empty and may be written at close
    Empty,   // a file without a line
    Loaded,  // at least one line read, every line as the program writes them
    // Read, but with lines the program never writes: a comment or an unknown key (which shift the
    // pairing of every line after them), a key twice, an unpaired last line or a CR inside a line.
    // The pairs are applied as read; the file must not be written over, since writing the map back
    // would make the damage permanent.
    NotUnderstood,
    Failed, // the file exists but could not be read: it must not be written over
};
OptionsLoad LoadOptionsFile(const std::string& path, OptionsMapType& map);
// Writes every pair in key order, replacing the file at once; false when it cannot be written.
bool SaveOptionsFile(const std::string& path, const OptionsMapType& map);
// Whether the close writes "option.dat": only over a file the program fully understood (or none),
// and only when the map is no longer what was read.
bool OptionsNeedSaving(OptionsLoad load, const OptionsMapType& asRead, const OptionsMapType& now);
// The keys of the options the program reads and the "Environment" dialog writes.
bool IsOptionKey(const std::string& key);

// "PLAYLIST": the quoted paths of "(\"a\",\"b\")", in order.
std::vector<std::string> ParsePlayListOption(const std::string& value);
// "PRESET" as a hand-written list "(1,5,7)": the positions (number - 1), in order.
std::vector<int> ParsePresetNumbers(const std::string& value);
// "QUITTIME" "H:M" against the local time h:m: the minutes until the timer fires, under a day (a
// time past the day counts as that time of day).
int QuitTimerMinutes(int quitHour, int quitMinute, int hour, int minute);
// "FPS": the index of the frame-rate choice (15, 30, 60, 120).
int FrameRateChoice(int fps);
// "TRANSITION": seconds within 0..9.9.
float ClampTransition(float seconds);
// "VOLUME": percent within 0..100.
int ClampVolume(int percent);
// "REPEAT": the repeat mode (0 all, 1 off, 2 one).
int RepeatModeOf(const std::string& value);
// "RES": the entry equal to W x H, else the nearest by area (first of equals); 0 for an empty list.
int NearestResolution(const std::vector<POINT>& entries, int width, int height);
// "A:B" split at the first ':' into two decimal integers (atoi rules).
std::pair<int, int> SplitPair(const std::string& value, char separator);

// The automatic preset change of "AUTOPLAY", "BYTIME" and "BYVOLUME".
struct AutoPresetOptions {
    bool apply = false; // at least one of the keys is present: hand `flags` to the preference panel
    int flags = 1;
    std::optional<int> byTimeSeconds;
    std::optional<int> byVolume;
};
AutoPresetOptions ReadAutoPresetOptions(const OptionsMapType& map);
