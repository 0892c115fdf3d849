/*
 * Swaps in a new shared library only once it has loaded.
 */
#include "sound/plugin_host/dll_module.h"

#include <utility>

bool DllModule::Load(const std::string& path) {
    plat::DynamicLibrary fresh;
    if (!fresh.Load(path))
        return false;
    library_ = std::move(fresh);
    return true;
}
