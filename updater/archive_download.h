// Fetching the update archive and its signature from the update server.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace updater {

enum class DownloadResult {
    Done,
    NoConnection, // the server could not be reached
    NoFile,       // the server answered without the file (any status but 200)
    Failed,       // the transfer broke off or ran out of time, or its length was not the one announced,
                  // or the file not written
    Cancelled,    // the cancel flag was set
};

// The time a whole download may take: `baseMs` for the connection and the server's first answer,
// plus the archive's size at `minBytesPerSecond`. A server that trickles (a byte now and then keeps a
// connection from counting as stalled) cannot hold the updater longer than that.
struct DownloadPace {
    long baseMs = 30000;
    std::uint64_t minBytesPerSecond = 16 * 1024;
};
long DownloadDeadlineMs(std::uint64_t size, const DownloadPace& pace);

// GETs `url` with the agent `agent` into `bytes` and into a new file at `path` (created without
// following a link, readable by the user only), within the deadline `pace` gives `expectedSize`. The
// body must be exactly `expectedSize` bytes, and so must the length the server announces when it
// sends one. `progress` gets every new bar position (on the downloading thread). Setting `cancel`
// from another thread ends the download within about a second. On anything but Done the file is
// deleted.
DownloadResult DownloadArchive(const std::string& url, const std::string& agent, const std::string& path,
                               std::uint64_t expectedSize, std::string& bytes,
                               const std::function<void(int position)>& progress, const DownloadPace& pace,
                               const std::atomic<bool>* cancel);

// GETs a small file (at most `maxBytes`, within 30 seconds) into `bytes`.
DownloadResult DownloadSmall(const std::string& url, const std::string& agent, std::size_t maxBytes,
                             std::string& bytes);

} // namespace updater
