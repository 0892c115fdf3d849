/*
 * Turns hexadecimal text into an Ed25519 public key and checks detached signatures with libsodium.
 * The library is started by the first check, and if that fails no signature verifies.
 */
#include "updater/signature.h"

#include <sodium.h>

#include <mutex>

#include "platform/base/debug.h"

namespace updater {

namespace {

bool SodiumReady() {
    static std::once_flag once;
    static bool ready = false;
    // sodium_init returns 1 when the library was already started, so only a negative result is a
    // failure. The outcome is kept and the start is not tried again.
    std::call_once(once, [] { ready = sodium_init() >= 0; });
    return ready;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::optional<PublicKey> ParsePublicKey(std::string_view hex) {
    PublicKey key{};
    if (hex.size() != key.size() * 2) {
        return std::nullopt;
    }
    // The length check above keeps 2 * i + 1 within the text. The high digit comes first: "a7"
    // gives 10 * 16 + 7 = 167.
    for (std::size_t i = 0; i < key.size(); ++i) {
        const int hi = HexDigit(hex[2 * i]);
        const int lo = HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        key[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    return key;
}

bool VerifySignature(std::string_view data, std::string_view signature, const PublicKey& key) {
    static_assert(crypto_sign_BYTES == kSignatureBytes);
    static_assert(crypto_sign_PUBLICKEYBYTES == std::tuple_size_v<PublicKey>);
    if (!SodiumReady()) {
        plat::DebugOut("updater: the signature library cannot start\n");
        return false;
    }
    // libsodium gets a bare pointer and reads 64 bytes from it, so the length has to be checked
    // first.
    if (signature.size() != kSignatureBytes) {
        return false;
    }
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                       reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                                       key.data()) == 0;
}

} // namespace updater
