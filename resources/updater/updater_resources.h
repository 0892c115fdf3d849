// The updater's resource table (install it with plat::win::InstallResources at start). Its numbers
// overlap the player's; the two programs never share a table.
#pragma once

#include "platform/win/resource.h"

namespace res {

// Strings.
constexpr UINT kStringCannotExecute = 1;
constexpr UINT kStringCannotConnect = 2;
constexpr UINT kStringCannotRead = 3;
constexpr UINT kStringInvalidVersion = 4;
constexpr UINT kStringStarting = 5;
constexpr UINT kStringDownloading = 7;
constexpr UINT kStringExtracting = 8;
constexpr UINT kStringNotVerified = 9;

constexpr UINT kIconUpdater = 128;
constexpr UINT kDialogUpdate = 102;

const plat::win::ResourceTable& UpdaterResources();

} // namespace res
