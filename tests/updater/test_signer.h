// A signing key made for one test by the signing tool (tools/klvsign keygen), and update statements
// signed with it: by the tool itself, or directly for statements the tool would refuse to write.
#pragma once

#include <string>
#include <vector>

#include "tests/updater/updater_temp_folder.h"

namespace updatertest {

class TestSigner {
public:
    TestSigner();

    // The public key, 64 hex digits, as the updater is built with it.
    const std::string& PublicKeyHex() const { return publicKey_; }
    // The statement `klvsign sign` writes for `archive` as `version`; empty when the tool refused.
    std::string Statement(const std::string& version, const std::string& archive) const;
    // `body` followed by its signature line, whatever the body says.
    std::string SignedText(const std::string& body) const;

private:
    TempFolder folder_;
    std::string keyFile_;
    std::string publicKey_;
};

// Runs the signing tool with `args`; its standard output, or nothing when it failed.
bool RunSigner(const std::vector<std::string>& args, std::string* output);

} // namespace updatertest
