// The player's resource table (install it with plat::win::InstallResources at start).
#pragma once

#include "platform/win/resource.h"
#include "resources/player/player_ids.h"

namespace res {

const plat::win::ResourceTable& PlayerResources();

} // namespace res
