// The host side of the plug-in contract: the part of a wrapper that owns the loaded library and the
// plug-in's object, the binder that checks a library against one interface and binds its exports,
// and the scan of the program folder.
#pragma once

#include <cstddef>
#include <string>
#include <typeinfo>
#include <vector>

#include "sound/plugin_api/audio_plugin.h"
#include "sound/plugin_host/dll_module.h"

// Plug-ins are the shared objects of the program folder whose names match this pattern; the other
// libraries of the folder are never tried.
inline constexpr const char* kPluginFilePattern = "kalevo-audio-*.so";

// Absolute paths of the plug-in files of the program folder, in byte order. Empty when the program
// folder is unknown: plug-ins are never searched anywhere else.
std::vector<std::string> ListPluginFiles();

// The export prefix of an interface: its class name without the namespace ("IAudioIn").
std::string PluginExportPrefix(const std::type_info& type);

using PluginEntry1 = PluginWord (*)(PluginWord);
using PluginEntry2 = PluginWord (*)(PluginWord, PluginWord);

// Owns the library and the plug-in's object; shared by the wrapper's other parts.
class CPluginModule {
public:
    virtual ~CPluginModule() { ReleaseObject(); }
    bool IsBound() const { return module_.IsLoaded(); }
    PluginWord ObjectHandle() const { return handle_; }

protected:
    CPluginModule() = default;
    // Releases the object (when the release export is bound), unloads the library, forgets everything.
    void ReleaseObject();

    DllModule module_;
    PluginWord handle_ = 0;
    PluginEntry1 createObject_ = nullptr;
    PluginEntry1 releaseObject_ = nullptr;
};

struct CPluginSignature {
    const PluginInterfaceId* interfaceId = nullptr;
    PluginEntry2 isSignature = nullptr;
};

// Must be exported; never called.
struct CPluginMajorType {
    void* getMajorType = nullptr;
};

// One export of an interface operation and the slot whose entry point it fills.
struct PluginExport {
    const char* name;
    int slot;
};

// Binds one library to one interface; the wrappers add the interface's own operations.
class CPluginBinder : public CPluginSignature, public CPluginMajorType, public virtual CPluginModule {
public:
    // Binds the library at `path`: every export of the contract and of the interface must be there,
    // the object must be created and its signature must answer exactly 1. On failure the object is
    // released, the library unloaded and the wrapper left empty.
    bool LoadPlugin(const std::string& path);

protected:
    CPluginBinder(PluginKind kind, const std::type_info& type, const PluginExport* exports, size_t count);
    ~CPluginBinder() override = default;

    // Calls the entry point of `slot` with the object handle first; 0 when nothing is bound.
    template <class... A>
    PluginWord Call(size_t slot, A... args) const {
        void* entry = procs_[slot];
        if (!entry)
            return 0;
        using Fn = PluginWord (*)(PluginWord, std::conditional_t<true, PluginWord, A>...);
        return reinterpret_cast<Fn>(entry)(handle_, ToPluginWord(args)...);
    }

private:
    void Unbind();

    const std::type_info& type_;
    const PluginExport* exports_;
    size_t exportCount_;
    std::vector<void*> procs_;
};
