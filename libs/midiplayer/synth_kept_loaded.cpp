// The synthesizer library and what it brings in cannot be unloaded cleanly: the OpenMP runtime frees
// nothing of what it allocated when it started, and the instrument library's registered types leave
// pointers into its unloaded memory in the type system, which stays loaded, so loading this library a
// second time read freed memory. Once loaded, the synthesizer stays for the life of the process; this
// library itself still unloads.
#include <dlfcn.h>
#include <fluidsynth.h>

namespace {

[[maybe_unused]] const bool kSynthKept = [] {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&new_fluid_settings), &info) || !info.dli_fname)
        return false;
    return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}();

} // namespace
