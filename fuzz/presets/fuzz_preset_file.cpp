// Opens the input as a preset file (".KLV" or ".PS") into the program: entry checks, the old-shape
// fix-up, the store, the options and the image library.
#include "fuzz/presets/preset_fuzz_host.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    presetfuzz::RaiseInputCap(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = presetfuzz::WriteInput(data, size, ".KLV");
    presetfuzz::RunImport([&path](CPresetFile& file) { file.ImportPresetFile(path); });
    return 0;
}
