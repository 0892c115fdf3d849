// Unpacking a verified update archive into a folder of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace updater {

struct ExtractLimits {
    std::uint64_t maxEntries = 10000;
    std::uint64_t maxTotalBytes = 1024ull * 1024 * 1024;
};

// An entry name that may be written below the extraction folder: relative, '/' or '\' between
// components, no drive letter, no empty, "." or ".." component, no NUL. A trailing separator marks a
// folder.
bool IsSafeEntryName(std::string_view name);

struct ExtractObserver {
    // The archive opened with this many entries.
    std::function<void(std::uint64_t count)> opened;
    // Entry `index` is about to be written to `path`.
    std::function<void(std::uint64_t index, const std::string& path)> entry;
};

// Extracts every entry of the zip archive held in `archive` into `folder` (an existing, empty folder
// private to the caller). Files are created new (never through a link, never over an existing name);
// links, devices and entries with unsafe names are refused; the entry count and the unpacked bytes
// are capped; every entry's checksum is checked. True only when every entry was extracted.
bool ExtractArchive(std::string_view archive, const std::string& folder, const ExtractLimits& limits,
                    const ExtractObserver& observer);

} // namespace updater
