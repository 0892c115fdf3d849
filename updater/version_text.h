// The texts the update server answers: version texts, the archive size, and the progress the
// download shows while it reads the archive in blocks of 256 bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace updater {

// Longest version text taken from the server.
constexpr std::size_t kMaxVersionLength = 99;

// A version text: three one-digit fields and a last field of digits, "." at positions 1, 3 and 5
// and nowhere else, at most 99 characters ("2.2.0.1", "1.0.0.10"). Only digits: it becomes part of an
// address and a file name, and byte order is number order.
bool IsVersionText(std::string_view text);

// Negative when `installed` is older than `offered`, 0 when equal or when either is not a version
// text or their lengths differ (traced as invalid), positive when newer. Plain byte order, which for
// two version texts of one length is the order of their numbers.
int CompareVersions(std::string_view installed, std::string_view offered);

// The announced archive size: a decimal number from 1 to `cap`, digits only; nothing otherwise.
std::optional<std::uint64_t> ParseUpdateSize(std::string_view text, std::uint64_t cap);

// The download's progress: the archive is counted in blocks of 256 bytes, and every block read
// (the last may be short) moves the bar to blocks read x 100 / blocks in the archive.
class BlockProgress {
public:
    explicit BlockProgress(std::uint64_t size);
    // Counts `bytes` more; returns the positions reached by blocks completed with them.
    std::vector<int> Add(std::uint64_t bytes);
    // The end of the data: a short last block counts as read.
    std::vector<int> Finish();

private:
    std::uint64_t blocks_;
    std::uint64_t received_ = 0;
    std::uint64_t counted_ = 0;
    std::vector<int> CountUpTo(std::uint64_t blocksRead);
};

} // namespace updater
