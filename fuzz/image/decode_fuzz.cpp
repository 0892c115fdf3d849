// The PNG, JPEG and Targa targets: the checks every image target makes (decode_checks.h).
#include "fuzz/image/decode_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckImageDecodes(data, size);
    return 0;
}
