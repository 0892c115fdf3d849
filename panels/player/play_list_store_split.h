// The entries of a list file the player wrote, found in its bytes without reading them as a list: the
// stored list's writer takes the file it finds at the start as its own copy of the rows, as it is, and
// needs to know where each row's entry lies. Only a file in the writer's own form is split: the
// "#EXTM3U" line, then per entry its "#EXTINF" line and its path line, each ending in CR LF, every one
// of them exactly the bytes the writer writes for the row the reader makes of them. Anything else (a
// comment, an empty line, LF alone, a number written "007", a title with a CR, a relative path that a
// file next to the list would resolve) reads as a row whose entry the writer would write otherwise, so
// the copy could not stand for the row: the list is then written whole instead.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Calls `entry` with the offset and length of each entry of `bytes` (a whole list file, its header
// included), in order. False, after any number of calls, when the bytes are not a list in the writer's
// own form. `folder` is the list's folder, where relative paths are looked for.
bool SplitWrittenList(std::string_view bytes, const std::string& folder,
                      const std::function<void(std::size_t offset, std::size_t length)>& entry);
