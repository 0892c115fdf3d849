// Opens the input as a preset list (".PSL") into the program: the list header, every preset entry,
// the member names, the registry and the play list.
#include "fuzz/presets/preset_fuzz_host.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    presetfuzz::RaiseInputCap(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = presetfuzz::WriteInput(data, size, ".PSL");
    presetfuzz::RunImport([&path](CPresetFile& file) { file.ImportPresetList(path.c_str()); });
    return 0;
}
