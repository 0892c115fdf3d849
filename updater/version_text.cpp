/*
 * Checks and reads the short texts of an update offer and turns received byte counts into progress
 * bar positions. The text functions keep no state. A BlockProgress is fed through Add as data
 * arrives and through Finish at the end; it remembers how many blocks it has reported, so each
 * block yields one position.
 */
#include "updater/version_text.h"

#include <string>

#include "platform/base/debug.h"
#include "resources/updater/updater_resources.h"
#include "updater/update_app.h"

namespace updater {

namespace {

constexpr std::uint64_t kBlock = 256;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

void TraceInvalid() {
    plat::DebugOut("%s\n", UpdaterString(res::kStringInvalidVersion).c_str());
}

} // namespace

bool IsVersionText(std::string_view text) {
    if (text.size() < 7 || text.size() > kMaxVersionLength) {
        return false;
    }
    if (text[1] != '.' || text[3] != '.' || text[5] != '.') {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i != 1 && i != 3 && i != 5 && !IsDigit(text[i])) {
            return false;
        }
    }
    return true;
}

int CompareVersions(std::string_view installed, std::string_view offered) {
    if (!IsVersionText(installed) || !IsVersionText(offered) || installed.size() != offered.size()) {
        TraceInvalid();
        return 0;
    }
    const int order = installed.compare(offered);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

std::optional<std::uint64_t> ParseUpdateSize(std::string_view text, std::uint64_t cap) {
    if (text.empty() || text.size() > 20) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // This asks whether value * 10 + digit would pass the cap, without computing a product
        // that could overflow. The cap must be at least 9, or cap - digit wraps. With a cap of
        // 100, "101" stops at value 10 and digit 1, since 10 > 99 / 10 = 9.
        if (value > (cap - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    if (value == 0) {
        return std::nullopt;
    }
    return value;
}

BlockProgress::BlockProgress(std::uint64_t size) : blocks_(size / kBlock + (size % kBlock != 0 ? 1 : 0)) {}

std::vector<int> BlockProgress::Add(std::uint64_t bytes) {
    received_ += bytes;
    return CountUpTo(received_ / kBlock);
}

std::vector<int> BlockProgress::Finish() {
    return CountUpTo(received_ / kBlock + (received_ % kBlock != 0 ? 1 : 0));
}

std::vector<int> BlockProgress::CountUpTo(std::uint64_t blocksRead) {
    std::vector<int> positions;
    // A size of 600 makes 3 blocks: Add(600) gives 33 and 66, Finish gives 100. The blocks_ test
    // avoids a division by zero for a size of 0.
    for (; counted_ < blocksRead && blocks_ > 0; ++counted_) {
        positions.push_back(static_cast<int>((counted_ + 1) * 100 / blocks_));
    }
    return positions;
}

} // namespace updater
