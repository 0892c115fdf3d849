/*
 * Writes zip archives into a string and signs data with a key derived from a hex seed. Each entry
 * adds its header, name and data to the output, and at the same time a matching record to a
 * separate directory string, which is appended after the last entry and followed by the end
 * record. The little-endian helpers write all the numeric fields.
 */
#include "tests/updater/zip_maker.h"

#include <sodium.h>
#include <zlib.h>

#include <array>
#include <stdexcept>

namespace updatertest {

const char* const kTestSeedHex = "5e6b50e4ab7f8678f8937c9a2054dbcec8a1ea517d1ad5be41e3c72bf8299002";
const char* const kTestPublicKeyHex = "362b61526c25a09f1f2b2a66538eb77d25489e817df9be0f7de79817ece990dc";

namespace {

// Low byte first: 0x0102 becomes the bytes 02 01. Bits above the sixteenth are dropped.
void U16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void U32(std::string& out, std::uint32_t v) {
    // The low half goes first, which keeps the whole number little-endian.
    U16(out, v & 0xFFFF);
    U16(out, v >> 16);
}

} // namespace

std::string MakeZip(const std::vector<ZipEntry>& entries) {
    std::string out;
    std::string central;
    for (const ZipEntry& e : entries) {
        std::uint32_t crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
        if (e.badCrc) {
            // One flipped bit is enough for a mismatch. Both headers get this same value, so they
            // agree with each other and only the data disagrees.
            crc ^= 1;
        }
        const auto size = static_cast<std::uint32_t>(e.data.size());
        // Taken before the local header is written, because the directory record must point at
        // that header's first byte.
        const auto offset = static_cast<std::uint32_t>(out.size());
        U32(out, 0x04034b50);
        U16(out, 20);
        U16(out, 0);    // flags
        U16(out, 0);    // stored
        U16(out, 0);    // time
        U16(out, 0x21); // date: 1980-01-01
        U32(out, crc);
        U32(out, size);
        U32(out, size);
        U16(out, static_cast<std::uint32_t>(e.name.size()));
        U16(out, 0);
        out += e.name;
        out += e.data;

        U32(central, 0x02014b50);
        // The high byte 3 marks the attributes as Unix ones; without it a reader has no reason to
        // look for a file mode in them.
        U16(central, e.unixMode != 0 ? (3u << 8) | 20 : 20);
        U16(central, 20);
        U16(central, 0);
        U16(central, 0);
        U16(central, 0);
        U16(central, 0x21);
        U32(central, crc);
        U32(central, size);
        U32(central, size);
        U16(central, static_cast<std::uint32_t>(e.name.size()));
        U16(central, 0); // extra
        U16(central, 0); // comment
        U16(central, 0); // disk
        U16(central, 0); // internal attributes
        // The mode sits in the upper 16 bits: octal 100644 is 0x81A4 and is stored as 0x81A40000.
        U32(central, e.unixMode << 16);
        U32(central, offset);
        central += e.name;
    }
    // Measured before the directory is appended, so it is the directory's start and not its end.
    const auto centralOffset = static_cast<std::uint32_t>(out.size());
    out += central;
    U32(out, 0x06054b50);
    U16(out, 0);
    U16(out, 0);
    U16(out, static_cast<std::uint32_t>(entries.size()));
    U16(out, static_cast<std::uint32_t>(entries.size()));
    U32(out, static_cast<std::uint32_t>(central.size()));
    U32(out, centralOffset);
    U16(out, 0);
    return out;
}

std::string Sign(const std::string& data, const char* seedHex) {
    if (sodium_init() < 0) {
        throw std::runtime_error("sodium");
    }
    std::array<unsigned char, crypto_sign_SEEDBYTES> seed{};
    // Exactly 64 characters are read whatever the string's length, so seedHex must hold at least
    // that many.
    if (sodium_hex2bin(seed.data(), seed.size(), seedHex, 64, nullptr, nullptr, nullptr) != 0) {
        throw std::runtime_error("seed");
    }
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> pk{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> sk{};
    crypto_sign_seed_keypair(pk.data(), sk.data(), seed.data());
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(data.data()), data.size(), sk.data());
    return signature;
}

} // namespace updatertest
