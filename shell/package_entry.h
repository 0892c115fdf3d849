// Reading one whole entry of an open package.
#pragma once

#include <vector>

#include "core/infi/infi_archive.h"
#include "platform/base/types.h"

// False when the package lacks the entry or it cannot be read whole.
bool ReadPackageEntry(CInFiArchive& archive, const char* name, std::vector<BYTE>& bytes);
