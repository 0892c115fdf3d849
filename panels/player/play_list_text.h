// The texts of the play list and the song display: play-time texts, the title made from a path, and
// the number and time lines the player bar shows.
#pragma once

#include <string>
#include <string_view>

// How a play time is written: a decoder-measured file pads the minutes to two places ("%2d").
enum class LengthStyle { Decoder, Plain };

// Minutes and seconds, or hours, minutes and seconds from one hour on (hours wrap at 60).
std::string LengthText(int seconds, LengthStyle style);
// The seconds a length text stands for: the number after the last ':', the minutes before it and
// the hours before the one before (0 with fewer than two ':').
int SecondsOfLengthText(std::string_view text);
// The file name without its last extension; a name without '.' gives an empty title. Both '\' and
// '/' separate folders.
std::string TitleOfPath(std::string_view path);

// "07. Title": the row number from 1, at least two digits.
std::string SongText(int row, std::string_view title);
// "1:05/3:20" or, when the length text has an hour part, "1:02:05/1:10:00".
std::string SongTimeText(int seconds, std::string_view lengthText);
