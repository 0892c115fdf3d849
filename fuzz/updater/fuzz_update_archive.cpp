// Unpacks arbitrary bytes as an update archive into a scratch folder and reads them as the archive's
// patch settings, as server replies and as a statement (signed here with a key of the target's own,
// so that the fields behind the signature are read): nothing may land outside the folder, names and
// values must keep their limits, and a statement that verifies holds a version and a size in range.
#include <sodium.h>
#include <stdlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "updater/folder_clear.h"
#include "updater/ini_value.h"
#include "updater/patch_name.h"
#include "updater/update_app.h"
#include "updater/update_statement.h"
#include "updater/version_text.h"
#include "updater/zip_extract.h"

namespace {

const std::string& Scratch() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kalevo-fuzz-XXXXXX").string();
        std::string parent = mkdtemp(pattern.data()) ? pattern : std::string();
        std::filesystem::create_directory(parent + "/in");
        return parent;
    }();
    return folder;
}

struct SigningKey {
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> publicKey{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secretKey{};
    SigningKey() {
        const std::array<unsigned char, crypto_sign_SEEDBYTES> seed{1, 2, 3};
        crypto_sign_seed_keypair(publicKey.data(), secretKey.data(), seed.data());
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string in = Scratch() + "/in";
    updater::ExtractArchive(bytes, in, {.maxEntries = 64, .maxTotalBytes = 1 << 20}, {});
    // Only the extraction folder may have gained anything.
    for (const auto& entry : std::filesystem::directory_iterator(Scratch())) {
        if (entry.path().filename() != "in") {
            std::abort();
        }
    }
    const std::string name = updater::GetPatchName(in);
    if (!name.empty() && !updater::IsPlainFileName(name)) {
        std::abort();
    }
    updater::ClearFolder(in);

    if (const auto value = updater::FindIniValue(bytes, "PATCH", "Name"); value && value->size() > 255) {
        std::abort();
    }
    if (updater::IsVersionText(bytes) && (bytes.size() > updater::kMaxVersionLength ||
                                          bytes.find_first_of("/\\%") != std::string_view::npos)) {
        std::abort();
    }
    updater::CompareVersions("1.0.0.0", bytes);
    if (const auto parsed = updater::ParseUpdateSize(bytes, 1000);
        parsed && (*parsed == 0 || *parsed > 1000)) {
        std::abort();
    }

    static const SigningKey key;
    for (const std::string& text :
         {std::string(bytes), updater::SignedStatement(bytes, key.secretKey.data())}) {
        const auto statement = updater::VerifyStatement(text, key.publicKey);
        if (statement && (!updater::IsVersionText(statement->version) || statement->size == 0 ||
                          statement->size > updater::kMaxArchiveBytes ||
                          updater::StatementBody(*statement) + "signature=" !=
                              text.substr(0, text.rfind("signature=") + 10))) {
            std::abort();
        }
    }
    return 0;
}
