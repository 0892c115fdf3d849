/*
 * Finds plug-in files and binds one library to one interface. LoadPlugin derives the export names
 * from the interface's class name, creates the plug-in's object, checks its signature and fills
 * the slots the wrappers call through. A failure leaves the binder empty and ready for the next
 * file.
 */
#include "sound/plugin_host/plugin_module.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/base/debug.h"
#include "platform/base/paths.h"

std::vector<std::string> ListPluginFiles() {
    std::vector<std::string> paths;
    std::string folder = plat::ProgramFolder();
    if (folder.empty() || folder[0] != '/')
        return paths;
    for (const std::string& name : plat::FindFiles(folder, kPluginFilePattern))
        paths.push_back(plat::JoinPath(folder, name));
    return paths;
}

std::string PluginExportPrefix(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns malloc memory, so free is the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : type.name();
    // The last "::" counts: quor::IManageCD gives IManageCD.
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

void CPluginModule::ReleaseObject() {
    // The release export lives in the library, so it must run before the unload.
    if (module_.IsLoaded() && releaseObject_)
        releaseObject_(handle_);
    module_.Unload();
    handle_ = 0;
    createObject_ = nullptr;
    releaseObject_ = nullptr;
}

CPluginBinder::CPluginBinder(PluginKind kind, const std::type_info& type, const PluginExport* exports,
                             size_t count)
    : type_(type), exports_(exports), exportCount_(count), procs_(count, nullptr) {
    interfaceId = &PluginInterfaceIds[kind];
}

void CPluginBinder::Unbind() {
    ReleaseObject();
    isSignature = nullptr;
    getMajorType = nullptr;
    std::fill(procs_.begin(), procs_.end(), nullptr);
}

bool CPluginBinder::LoadPlugin(const std::string& path) {
    // The old plug-in goes first; a failed load does not bring it back.
    if (module_.IsLoaded())
        Unbind();
    if (!module_.Load(path))
        return false;

    const std::string prefix = PluginExportPrefix(type_);
    auto find = [&](const char* suffix) { return module_.GetProc((prefix + suffix).c_str()); };

    createObject_ = reinterpret_cast<PluginEntry1>(find("_createObject"));
    releaseObject_ = reinterpret_cast<PluginEntry1>(find("_releaseObject"));
    bool ok = createObject_ && releaseObject_;
    if (ok) {
        // handle_ is still 0 here, so the plug-in is passed 0.
        handle_ = createObject_(handle_);
        ok = handle_ != 0;
    }
    if (ok) {
        isSignature = reinterpret_cast<PluginEntry2>(find("_isSignature"));
        // Only the low byte counts: 0x101 passes, 2 is refused.
        ok = isSignature && (isSignature(handle_, ToPluginWord(interfaceId)) & 0xFF) == 1;
    }
    if (ok) {
        getMajorType = find("_getMajorType");
        ok = getMajorType != nullptr;
    }
    for (size_t i = 0; ok && i < exportCount_; ++i) {
        void* entry = find((std::string("_") + exports_[i].name).c_str());
        // Slots index procs_, so each must be below the table's row count.
        procs_[exports_[i].slot] = entry;
        ok = entry != nullptr;
    }
    if (!ok) {
        plat::DebugOut("plug-in %s rejected for %s\n", path.c_str(), prefix.c_str());
        Unbind();
    }
    return ok;
}
