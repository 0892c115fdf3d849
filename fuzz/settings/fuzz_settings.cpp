// Loads arbitrary bytes as a settings text, reads every value typed, and checks that a saved store
// loads back to the same sections and values.
#include "core/settings/ini_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CIniFile store;
    const int result =
        store.LoadFromMemory(reinterpret_cast<const char*>(data), static_cast<unsigned>(size), 0);
    if (result != 1 && result != 0 && result != -1) {
        std::abort();
    }
    CIniFile copy;
    std::size_t longest = 0;
    for (const auto& [section, pairs] : store.GetSections()) {
        for (const auto& [key, value] : pairs) {
            PropValue typed;
            CIniFile::ParseTypedValue(value, typed);
            (void)typed.AsInt();
            (void)typed.GetDataSize();
            copy.SetString(section.c_str(), key.c_str(), value);
            longest = std::max(longest, key.size() + 3 + value.size());
        }
    }
    if (longest > CTextFile::kMaxLineLength - 2) {
        return 0; // a line the reader refuses by design
    }
    // What the parser accepted must survive a save and a load unchanged (first occurrence of a key).
    static const std::string path = "/tmp/kalevo-fuzz-settings-" + std::to_string(getpid()) + ".ini";
    if (copy.Save(path.c_str()) != 1) {
        std::abort();
    }
    CIniFile back;
    if (back.Load(path.c_str(), 0) != 1) {
        std::abort();
    }
    std::remove(path.c_str());
    for (const auto& [section, pairs] : copy.GetSections()) {
        for (const auto& [key, value] : pairs) {
            std::string read;
            if (!back.GetString(section.c_str(), key.c_str(), read) || read != value) {
                std::abort();
            }
        }
    }
    return 0;
}
