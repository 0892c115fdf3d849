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

DownloadResult ResultOf(const plat::net::HttpStreamReply& reply, bool bodyOk) {
    if (!reply.sent) {
        return DownloadResult::NoConnection;
    }
    if (reply.status != 200) {
        return DownloadResult::NoFile;
    }
    return reply.complete && bodyOk ? DownloadResult::Done : DownloadResult::Failed;
}

} // namespace

DownloadResult DownloadArchive(const std::string& url, const std::string& agent, const std::string& path,
                               std::uint64_t expectedSize, std::string& bytes,
                               const std::function<void(int position)>& progress) {
    bytes.clear();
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
    const plat::net::HttpStreamReply reply = plat::net::GetStream(
        url, agent, kConnectTimeoutMs, kStallMs, [&](std::string_view piece, long long announced) {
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
    const bool closed = out.Close();
    DownloadResult result = ResultOf(reply, lengthOk && closed && bytes.size() == expectedSize);
    if (result == DownloadResult::Done) {
        report(blocks.Finish());
    } else {
        plat::DebugOut("updater: download of %s failed (status %ld, %zu of %llu bytes)\n", url.c_str(),
                       reply.status, bytes.size(), static_cast<unsigned long long>(expectedSize));
        unlink(path.c_str());
        bytes.clear();
    }
    return result;
}

DownloadResult DownloadSmall(const std::string& url, const std::string& agent, std::size_t maxBytes,
                             std::string& bytes) {
    bytes.clear();
    bool sizeOk = true;
    const plat::net::HttpStreamReply reply =
        plat::net::GetStream(url, agent, kConnectTimeoutMs, kStallMs, [&](std::string_view piece, long long) {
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
