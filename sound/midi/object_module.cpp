/*
 * Ties the life of one library object to the library that made it: LoadObject loads, resolves and
 * creates, and Release undoes this in reverse.
 */
#include "sound/midi/object_module.h"

CObjectModule::~CObjectModule() {
    // The derived part is already destroyed here, so ForgetEntries resolves to the empty base
    // version.
    Release();
}

void CObjectModule::Release() {
    // The library's release checks the handle it is given and cannot fault, so nothing is caught here.
    if (releaseObject_ && object_)
        releaseObject_(object_);
    // Pointers into the library are dropped before Unload, and the object is released while its
    // code is still loaded.
    ForgetEntries();
    object_ = nullptr;
    createObject_ = nullptr;
    releaseObject_ = nullptr;
    Unload();
}

bool CObjectModule::LoadObject(const std::string& path) {
    Release();
    if (!Load(path))
        return false;
    createObject_ = reinterpret_cast<tonewire::CreateObjectFn>(GetProc("CreateObject"));
    releaseObject_ = reinterpret_cast<tonewire::ReleaseObjectFn>(GetProc("ReleaseObject"));
    if (createObject_ && releaseObject_)
        object_ = CreateObject(nullptr);
    if (!object_) {
        Release();
        return false;
    }
    return true;
}

tonewire::Handle CObjectModule::CreateObject(tonewire::Handle current) const {
    return createObject_ ? createObject_(current) : nullptr;
}

// For extra objects from CreateObject; object_ is left untouched, so the held one goes through
// Release.
void CObjectModule::ReleaseObject(tonewire::Handle object) const {
    if (releaseObject_ && object)
        releaseObject_(object);
}
