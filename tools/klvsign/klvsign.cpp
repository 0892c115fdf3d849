// klvsign: the keys and statements of signed updates.
//
//   klvsign keygen <key file>                    makes a key pair; the file gets the secret seed
//                                                (64 hex digits, readable by its owner only), the
//                                                public key (for -DKALEVO_UPDATE_PUBLIC_KEY) is printed
//   klvsign public <key file>                    prints the public key of a key file
//   klvsign sign <key file> <version> <archive> [<statement file>]
//                                                writes the signed statement of the archive as that
//                                                version (default: "<version>.statement" beside it)
//
// The server publishes "<version>.zip" and "<version>.statement" in its update folder and answers
// the version query with the version.
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "updater/update_app.h"
#include "updater/update_statement.h"
#include "updater/version_text.h"

namespace {

using Seed = std::array<unsigned char, crypto_sign_SEEDBYTES>;

int Usage() {
    std::fprintf(stderr, "usage: klvsign keygen <key file>\n"
                         "       klvsign public <key file>\n"
                         "       klvsign sign <key file> <version> <archive> [<statement file>]\n");
    return 2;
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "klvsign: %s\n", what.c_str());
    return 1;
}

bool ReadSeed(const std::string& path, Seed& seed) {
    std::ifstream in(path);
    std::string hex;
    if (!(in >> hex) || hex.size() != seed.size() * 2) {
        return false;
    }
    std::size_t length = 0;
    return sodium_hex2bin(seed.data(), seed.size(), hex.c_str(), hex.size(), nullptr, &length, nullptr) ==
               0 &&
           length == seed.size();
}

struct KeyPair {
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> publicKey{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secretKey{};
};

KeyPair FromSeed(const Seed& seed) {
    KeyPair keys;
    crypto_sign_seed_keypair(keys.publicKey.data(), keys.secretKey.data(), seed.data());
    return keys;
}

int KeyGen(const std::string& path) {
    Seed seed{};
    randombytes_buf(seed.data(), seed.size());
    // A new file only, for its owner only: an existing key is never overwritten.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return Fail("cannot create " + path + " (it must not exist yet)");
    }
    const std::string text = updater::Hex(seed.data(), seed.size()) + "\n";
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (close(fd) != 0 || !written) {
        unlink(path.c_str());
        return Fail("cannot write " + path);
    }
    const KeyPair keys = FromSeed(seed);
    std::printf("%s\n", updater::Hex(keys.publicKey.data(), keys.publicKey.size()).c_str());
    return 0;
}

int Public(const std::string& path) {
    Seed seed{};
    if (!ReadSeed(path, seed)) {
        return Fail(path + " holds no key");
    }
    const KeyPair keys = FromSeed(seed);
    std::printf("%s\n", updater::Hex(keys.publicKey.data(), keys.publicKey.size()).c_str());
    return 0;
}

int Sign(const std::string& keyPath, const std::string& version, const std::string& archive,
         std::string out) {
    Seed seed{};
    if (!ReadSeed(keyPath, seed)) {
        return Fail(keyPath + " holds no key");
    }
    if (!updater::IsVersionText(version)) {
        return Fail("\"" + version + "\" is not a version (digits: 2.2.0.1)");
    }
    std::ifstream in(archive, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        return Fail("cannot read " + archive);
    }
    if (bytes.empty() || bytes.size() > updater::kMaxArchiveBytes) {
        return Fail(archive + " is empty or larger than the updater takes");
    }
    updater::UpdateStatement statement;
    statement.version = version;
    statement.size = bytes.size();
    statement.sha256 = updater::HashOf(bytes);
    const std::string text =
        updater::SignedStatement(updater::StatementBody(statement), FromSeed(seed).secretKey.data());
    if (out.empty()) {
        const std::size_t slash = archive.rfind('/');
        out = (slash == std::string::npos ? std::string() : archive.substr(0, slash + 1)) + version +
              ".statement";
    }
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    if (!(file << text) || !file.flush()) {
        return Fail("cannot write " + out);
    }
    std::printf("%s\n", out.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (sodium_init() < 0) {
        return Fail("the signature library cannot start");
    }
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "keygen") {
        return KeyGen(args[1]);
    }
    if (args.size() == 2 && args[0] == "public") {
        return Public(args[1]);
    }
    if ((args.size() == 4 || args.size() == 5) && args[0] == "sign") {
        return Sign(args[1], args[2], args[3], args.size() == 5 ? args[4] : std::string());
    }
    return Usage();
}
