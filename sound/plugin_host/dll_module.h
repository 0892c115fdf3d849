// One loaded shared library, kept until it is replaced or the holder goes away.
#pragma once

#include <string>

#include "platform/base/dynlib.h"

class DllModule {
public:
    DllModule() = default;
    virtual ~DllModule() = default;
    DllModule(const DllModule&) = delete;
    DllModule& operator=(const DllModule&) = delete;

    // Loads by absolute path. On failure the library held before stays; on success it is replaced.
    bool Load(const std::string& path);
    void Unload() { library_.Unload(); }
    bool IsLoaded() const { return library_.IsLoaded(); }
    // The export with this name, null when nothing is loaded or the export is missing.
    void* GetProc(const char* name) const { return library_.Symbol(name); }

private:
    plat::DynamicLibrary library_;
};
