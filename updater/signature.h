// Checking a downloaded archive against the detached Ed25519 signature published next to it.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace updater {

using PublicKey = std::array<unsigned char, 32>;
// Length of a detached signature file.
constexpr std::size_t kSignatureBytes = 64;

// A public key written as 64 hexadecimal digits; nothing for anything else.
std::optional<PublicKey> ParsePublicKey(std::string_view hex);

// True only when `signature` is exactly 64 bytes and signs `data` under `key`.
bool VerifySignature(std::string_view data, std::string_view signature, const PublicKey& key);

} // namespace updater
