/*
 * Runs the signing tool as a child process, collects its standard output, and builds a one-test
 * key holder on top of that. The constructor has the tool write a key file into the object's own
 * temporary folder and keeps the public key it printed. Later signing goes back to that key file,
 * either through the tool or by loading the seed and signing in this process. A failed tool run
 * gives false or an empty string, while a failed key setup throws.
 */
#include "tests/updater/test_signer.h"

#include <sodium.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

#include "updater/update_statement.h"

extern char** environ;

namespace updatertest {

bool RunSigner(const std::vector<std::string>& args, std::string* output) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<std::string> all{KALEVO_TEST_SIGNER};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, KALEVO_TEST_SIGNER, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go before the loop, or read would never see the
    // end of the output and would wait forever.
    close(pipeFds[1]);
    std::string out;
    char buffer[256];
    ssize_t n = 0;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        out.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    // The order matters: with no child started, waitpid must not run on the unset pid. A child
    // ended by a signal fails like a nonzero exit.
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return false;
    }
    if (output) {
        *output = out;
    }
    return true;
}

TestSigner::TestSigner() : keyFile_(folder_ / "update.key") {
    // 64 hex digits and a line end make 65 characters.
    if (!RunSigner({"keygen", keyFile_}, &publicKey_) || publicKey_.size() != 65) {
        throw std::runtime_error("klvsign keygen failed");
    }
    publicKey_.pop_back(); // the line end
}

std::string TestSigner::Statement(const std::string& version, const std::string& archive) const {
    const std::string zip = folder_ / "archive.zip";
    const std::string out = folder_ / "out.statement";
    WriteFile(zip, archive);
    // A statement from an earlier call goes first, so the text read back can only come from this
    // run.
    std::remove(out.c_str());
    if (!RunSigner({"sign", keyFile_, version, zip, out}, nullptr)) {
        return {};
    }
    return ReadFile(out);
}

std::string TestSigner::SignedText(const std::string& body) const {
    if (sodium_init() < 0) {
        throw std::runtime_error("sodium");
    }
    const std::string hex = ReadFile(keyFile_).substr(0, 64);
    std::array<unsigned char, crypto_sign_SEEDBYTES> seed{};
    if (sodium_hex2bin(seed.data(), seed.size(), hex.c_str(), hex.size(), nullptr, nullptr, nullptr) != 0) {
        throw std::runtime_error("seed");
    }
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> pk{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> sk{};
    crypto_sign_seed_keypair(pk.data(), sk.data(), seed.data());
    return updater::SignedStatement(body, sk.data());
}

} // namespace updatertest
