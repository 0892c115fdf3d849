// Builds small stored (uncompressed) zip archives byte by byte, so that tests can write the names,
// attributes and sizes that an archive tool would refuse to make; and signs them with the tests' key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace updatertest {

struct ZipEntry {
    std::string name{};
    std::string data{};
    // Unix file mode stored in the attributes (0: none, as archives made on other systems).
    std::uint32_t unixMode = 0;
    // A wrong checksum, as a damaged archive has.
    bool badCrc = false;
};

std::string MakeZip(const std::vector<ZipEntry>& entries);

// The tests' key pair (the updater under test is built with its public key).
extern const char* const kTestSeedHex;
extern const char* const kTestPublicKeyHex;

// The detached signature of `data` under the tests' key, or under a key of `seedHex`.
std::string Sign(const std::string& data, const char* seedHex = kTestSeedHex);

} // namespace updatertest
