// Fetching the update archive and its signature from the update server.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace updater {

enum class DownloadResult {
    Done,
    NoConnection, // the server could not be reached
    NoFile,       // the server answered without the file (any status but 200)
    Failed,       // the transfer broke off, or its length was not the one announced, or the file not written
};

// GETs `url` with the agent `agent` into `bytes` and into a new file at `path` (created without
// following a link, readable by the user only). The body must be exactly `expectedSize` bytes, and so
// must the length the server announces when it sends one. `progress` gets every new bar position.
// On anything but Done the file is deleted.
DownloadResult DownloadArchive(const std::string& url, const std::string& agent, const std::string& path,
                               std::uint64_t expectedSize, std::string& bytes,
                               const std::function<void(int position)>& progress);

// GETs a small file (at most `maxBytes`) into `bytes`.
DownloadResult DownloadSmall(const std::string& url, const std::string& agent, std::size_t maxBytes,
                             std::string& bytes);

} // namespace updater
