// Reads arbitrary bytes as the start options file ("option.dat"), reads every value with each of the
// option readers, and checks that the options save and load back the same.
#include "shell/options.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/scratch_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string in = fuzzinput::WriteScratch(data, size, "options-in");
    static const std::string out = fuzzinput::ScratchPath("options-out");
    OptionsMapType map;
    const OptionsLoad loaded = LoadOptionsFile(in, map);
    if (loaded == OptionsLoad::Missing || loaded == OptionsLoad::Failed) {
        std::abort();
    }
    bool anyCr = false;
    for (const auto& [key, value] : map) {
        anyCr = anyCr || key.find('\r') != std::string::npos || value.find('\r') != std::string::npos;
        for (const std::string& path : ParsePlayListOption(value)) {
            if (value.find(path) == std::string::npos) {
                std::abort();
            }
        }
        ParsePresetNumbers(value);
        RepeatModeOf(value);
        const auto [hour, minute] = SplitPair(value, ':');
        for (const int now : {0, 1439}) {
            const int d = QuitTimerMinutes(hour, minute, now / 60, now % 60);
            if (d < 0 || d >= 1440) {
                std::abort(); // the quit timer is at most a day away
            }
        }
    }
    ReadAutoPresetOptions(map);
    OptionsMapType back;
    if (!SaveOptionsFile(out, map)) {
        std::abort();
    }
    const OptionsLoad reloaded = LoadOptionsFile(out, back);
    // A written file is one the program understands exactly when every key is an option key.
    bool known = true;
    for (const auto& [key, value] : map) {
        known = known && IsOptionKey(key);
    }
    const OptionsLoad expected =
        map.empty() ? OptionsLoad::Empty : (known ? OptionsLoad::Loaded : OptionsLoad::NotUnderstood);
    if (!anyCr && (back != map || reloaded != expected)) {
        std::abort();
    }
    // Nothing changed, nothing written; a file not understood is never written over.
    if (OptionsNeedSaving(loaded, map, map) ||
        (loaded == OptionsLoad::NotUnderstood &&
         OptionsNeedSaving(loaded, map, OptionsMapType{{"FPS", "1"}}))) {
        std::abort();
    }
    std::remove(out.c_str());
    return 0;
}
