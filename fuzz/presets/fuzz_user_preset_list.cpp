// Arbitrary bytes as the user preset list read at start ("userpresetlist.dat"): the header line, the
// "[PF]" root folder prefix and the first-start prefix are handled for every line, and each line is
// offered to the preset list, which takes only preset files it can read (none exist here: the
// preset readers have targets of their own).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/scratch_input.h"
#include "panels/player/preset_list_wnd.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzinput::WriteScratch(data, size, "userpresetlist.dat");
    const bool header =
        size >= 16 && std::string(reinterpret_cast<const char*>(data), 16) == UIPresetListWnd::kFileHeader;
    for (const int firstStart : {0, 1}) {
        UIPresetListWnd list;
        const bool loaded = list.LoadUserPresetList(path, "/nonexistent-kalevo-root/", firstStart);
        if (loaded && (!header || list.GetCount() != 0)) {
            std::abort(); // only a file that starts with the header loads, and nothing here is a preset
        }
    }
    return 0;
}
