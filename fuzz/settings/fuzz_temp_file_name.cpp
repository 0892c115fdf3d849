// Reads arbitrary bytes as "<base>\n<name>" and checks that a name counted as a temporary file of
// the base names a writer's pid the way TempFile writes it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/base/stale_temp_files.h"
#include "platform/base/temp_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\n');
    if (split == std::string_view::npos) {
        return 0;
    }
    const std::string_view base = input.substr(0, split);
    const std::string_view name = input.substr(split + 1);
    const pid_t writer = plat::TempFileWriter(name, base);
    if (writer < 0) {
        std::abort();
    }
    if (writer > 0) {
        // The name ends in "<pid>-<number>" after the base and one or two marks.
        const std::string pid = std::to_string(writer);
        const std::string_view rest = name.substr(base.size());
        const bool once =
            rest.substr(0, plat::kTempFileMark.size() + pid.size()) == std::string(plat::kTempFileMark) + pid;
        const bool twice = rest.substr(0, 2 * plat::kTempFileMark.size() + pid.size()) ==
                           std::string(plat::kTempFileMark) + std::string(plat::kTempFileMark) + pid;
        if (name.substr(0, base.size()) != base || (!once && !twice)) {
            std::abort();
        }
    }
    return 0;
}
