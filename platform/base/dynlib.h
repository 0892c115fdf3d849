// A shared library loaded by absolute path (never through the library search path), its exports
// looked up by exact name, and unloaded on Unload or destruction.
#pragma once

#include <string>

namespace plat {

class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary() { Unload(); }
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;

    // False for a relative path, a missing file or a library that fails to load.
    bool Load(const std::string& absolutePath);
    void Unload();
    bool IsLoaded() const { return handle_ != nullptr; }
    // The export with exactly this name, or null.
    void* Symbol(const char* name) const;
    const std::string& Path() const { return path_; }

private:
    void* handle_ = nullptr;
    std::string path_;
};

} // namespace plat
