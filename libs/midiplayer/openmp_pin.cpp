// The synthesizer library brings in the OpenMP runtime, which keeps what it allocates when it starts in
// globals of its own and frees none of it when it is unloaded: every load and unload of this library
// would lose that memory. Once loaded, the runtime stays for the life of the process.
#include <dlfcn.h>

namespace {

[[maybe_unused]] const bool kOpenMpKept = [] {
    return dlopen("libgomp.so.1", RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}();

} // namespace
