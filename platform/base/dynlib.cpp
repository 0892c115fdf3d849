/*
 * Wraps dlopen, dlsym and dlclose in a movable object that owns at most one library handle. Load
 * drops the former library before trying the new one, so after a failure the object is empty.
 * Addresses obtained from Symbol must not be used once Unload, a new Load or destruction has
 * released the library.
 */
#include "platform/base/dynlib.h"

#include <dlfcn.h>

#include <utility>

#include "platform/base/debug.h"

namespace plat {

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), path_(std::move(other.path_)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
    if (this != &other) {
        Unload();
        // The source is left with null, so its destructor does not close the handle that moved
        // here.
        handle_ = std::exchange(other.handle_, nullptr);
        path_ = std::move(other.path_);
    }
    return *this;
}

bool DynamicLibrary::Load(const std::string& absolutePath) {
    Unload();
    // Only absolute paths: a bare name would send dlopen through the library search path.
    if (absolutePath.empty() || absolutePath[0] != '/')
        return false;
    // RTLD_NOW makes unresolved functions fail here instead of at their first call; RTLD_LOCAL
    // keeps the library's symbols from resolving those of libraries loaded later.
    handle_ = ::dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        DebugOut("dlopen failed: %s\n", ::dlerror());
        return false;
    }
    path_ = absolutePath;
    return true;
}

void DynamicLibrary::Unload() {
    if (handle_)
        ::dlclose(handle_);
    handle_ = nullptr;
    path_.clear();
}

void* DynamicLibrary::Symbol(const char* name) const {
    if (!handle_ || !name)
        return nullptr;
    return ::dlsym(handle_, name);
}

} // namespace plat
