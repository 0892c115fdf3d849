// The CD library binding of the player bar: every export of the library by name, all or none, and
// the poll's memory of whether a disc is in the drive.
#pragma once

#include <array>
#include <string>

#include "libs/cdrip/cdrip.h"
#include "sound/plugin_host/dll_module.h"

class CDRipModule : public DllModule {
public:
    // Loads the library by absolute path and binds every export. False, and nothing held, when the
    // library cannot be loaded, lacks an export, or finds no CD drive (nothing to poll then).
    bool Bind(const std::string& path);
    // Frees the library and forgets its exports.
    void Unload();
    bool IsBound() const { return IsLoaded(); }

    // The calls the player makes; each answers failure while nothing is bound.
    cdrip::Status ReadToc() const;
    cdrip::Status GetNumTocEntries() const;
    cdrip::Status IsMediaLoaded(std::int32_t* status) const;
    cdrip::Status LockCD(std::int32_t lock) const;

    // 1 once a poll has seen a disc, 0 again once it has seen the drive empty.
    unsigned char MediaPresent = 0;

private:
    template <typename Fn>
    Fn Get(int index) const {
        return reinterpret_cast<Fn>(entries_[static_cast<std::size_t>(index)]);
    }
    std::array<void*, cdrip::kExportCount> entries_{};
};

// The CD library in the program folder; empty when the program folder is unknown.
std::string CdRipLibraryPath();
