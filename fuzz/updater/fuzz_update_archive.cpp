// Unpacks arbitrary bytes as an update archive into a scratch folder and reads them as the archive's
// patch settings and as server replies: nothing may land outside the folder, and names and values
// must keep their limits.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "updater/folder_clear.h"
#include "updater/ini_value.h"
#include "updater/patch_name.h"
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
    return 0;
}
