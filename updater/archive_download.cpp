/*
 * Fetches files over HTTP piece by piece: an archive of known size goes to disk and memory
 * together, a small file to memory only. Both downloads give GetStream a callback that checks each
 * piece against the room left before taking it, and both turn the reply into a result through
 * ResultOf. The callback notes its own refusals in a flag, which ResultOf weighs along with the
 * reply. Unless the result is Done, the caller's bytes end up empty.
 */
#include "updater/archive_download.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/base/debug.h"
#include "platform/net/http_request.h"
#include "updater/unique_fd.h"
#include "updater/version_text.h"

namespace updater {

namespace {

constexpr long kConnectTimeoutMs = 30000;
constexpr long kStallMs = 60000;
constexpr long kSmallFileMs = 30000;
// No download is given more than a day.
constexpr long kLongestMs = 24L * 60 * 60 * 1000;

// write may take only part of what it is given, so the rest is offered again until nothing
// remains.
bool WriteAll(int fd, std::string_view piece) {
    while (!piece.empty()) {
        const ssize_t n = write(fd, piece.data(), piece.size());
        if (n <= 0) {
            return false;
        }
        piece.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The order of the tests decides which cause is named when several apply: a cancelled transfer is
// Cancelled even if nothing was sent, and a 404 is NoFile whatever bodyOk says.
DownloadResult ResultOf(const plat::net::HttpStreamReply& reply, bool bodyOk) {
    if (reply.cancelled) {
        return DownloadResult::Cancelled;
    }
    if (!reply.sent) {
        return DownloadResult::NoConnection;
    }
    if (reply.status != 200) {
        return DownloadResult::NoFile;
    }
    return reply.complete && bodyOk ? DownloadResult::Done : DownloadResult::Failed;
}

} // namespace

long DownloadDeadlineMs(std::uint64_t size, const DownloadPace& pace) {
    const std::uint64_t rate = pace.minBytesPerSecond > 0 ? pace.minBytesPerSecond : 1;
    // Whole seconds and the remainder are converted apart, so size is divided before it is
    // multiplied by 1000: 2500 bytes at 1000 a second give 2000 + 500 ms.
    const std::uint64_t transfer = size / rate * 1000 + size % rate * 1000 / rate;
    const std::uint64_t total = static_cast<std::uint64_t>(pace.baseMs > 0 ? pace.baseMs : 0) + transfer;
    return total > static_cast<std::uint64_t>(kLongestMs) ? kLongestMs
                                                          : static_cast<long>(total < 1 ? 1 : total);
}

DownloadResult DownloadArchive(const std::string& url, const std::string& agent, const std::string& path,
                               std::uint64_t expectedSize, std::string& bytes,
                               const std::function<void(int position)>& progress, const DownloadPace& pace,
                               const std::atomic<bool>* cancel) {
    bytes.clear();
    // Truncation discards an earlier file at this path at once, even if the download then fails. A
    // symbolic link as the last part of the path makes open fail.
    UniqueFd out(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.Valid()) {
        plat::DebugOut("updater: cannot create %s\n", path.c_str());
        return DownloadResult::Failed;
    }
    BlockProgress blocks(expectedSize);
    auto report = [&](const std::vector<int>& positions) {
        if (progress && !positions.empty()) {
            progress(positions.back());
        }
    };
    bool lengthOk = true;
    plat::net::StreamLimits limits;
    limits.connectTimeoutMs = kConnectTimeoutMs;
    limits.stallMs = kStallMs;
    limits.totalMs = DownloadDeadlineMs(expectedSize, pace);
    limits.cancel = cancel;
    const plat::net::HttpStreamReply reply =
        plat::net::GetStream(url, agent, limits, [&](std::string_view piece, long long announced) {
            // A negative announced length skips the first test. The second runs before the append
            // and so keeps bytes.size() within expectedSize, which is why the unsigned subtraction
            // cannot wrap: with 90 of 100 bytes held, a piece of 11 is refused.
            if ((announced >= 0 && static_cast<std::uint64_t>(announced) != expectedSize) ||
                piece.size() > expectedSize - bytes.size()) {
                lengthOk = false;
                return false;
            }
            bytes.append(piece);
            if (!WriteAll(out.Get(), piece)) {
                lengthOk = false;
                return false;
            }
            report(blocks.Add(piece.size()));
            return true;
        });
    // Closed before the result is worked out, since a write error may surface only at close. The
    // size comparison then catches a body that ended short.
    const bool closed = out.Close();
    DownloadResult result = ResultOf(reply, lengthOk && closed && bytes.size() == expectedSize);
    if (result == DownloadResult::Done) {
        report(blocks.Finish());
    } else {
        plat::DebugOut("updater: download of %s %s (status %ld, %zu of %llu bytes)\n", url.c_str(),
                       reply.cancelled ? "cancelled" : (reply.timedOut ? "out of time" : "failed"),
                       reply.status, bytes.size(), static_cast<unsigned long long>(expectedSize));
        unlink(path.c_str());
        bytes.clear();
    }
    return result;
}

// Has no file, progress or cancel flag, and ignores the announced length: only the bytes received
// count against maxBytes, and a body of exactly that size passes.
DownloadResult DownloadSmall(const std::string& url, const std::string& agent, std::size_t maxBytes,
                             std::string& bytes) {
    bytes.clear();
    bool sizeOk = true;
    plat::net::StreamLimits limits;
    limits.connectTimeoutMs = kConnectTimeoutMs;
    limits.stallMs = kStallMs;
    limits.totalMs = kSmallFileMs;
    const plat::net::HttpStreamReply reply =
        plat::net::GetStream(url, agent, limits, [&](std::string_view piece, long long) {
            if (piece.size() > maxBytes - bytes.size()) {
                sizeOk = false;
                return false;
            }
            bytes.append(piece);
            return true;
        });
    const DownloadResult result = ResultOf(reply, sizeOk);
    if (result != DownloadResult::Done) {
        bytes.clear();
    }
    return result;
}

} // namespace updater
