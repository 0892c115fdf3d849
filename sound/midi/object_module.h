// A library that hands out one object: the loaded library, the object's handle and the library's
// "CreateObject" and "ReleaseObject" entry points.
#pragma once

#include <string>

#include "libs/midiplayer/tonewire.h"
#include "sound/plugin_host/dll_module.h"

class CObjectModule : public DllModule {
public:
    CObjectModule() = default;
    // Releases the object and unloads the library when still bound, so a binding released earlier
    // is not released twice.
    virtual ~CObjectModule();
    // Calls "ReleaseObject" for a held object, unloads the library and empties the binding. Safe to
    // call again: an empty binding has nothing to release.
    void Release();
    tonewire::Handle Object() const { return object_; }

protected:
    // Loads the library and creates its object; false (and an empty binding) on any failure.
    bool LoadObject(const std::string& path);
    // Calls "CreateObject" with the current handle (null: the library makes a new object).
    tonewire::Handle CreateObject(tonewire::Handle current) const;
    void ReleaseObject(tonewire::Handle object) const;
    virtual void ForgetEntries() {}

private:
    tonewire::Handle object_ = nullptr;
    tonewire::CreateObjectFn createObject_ = nullptr;
    tonewire::ReleaseObjectFn releaseObject_ = nullptr;
};
