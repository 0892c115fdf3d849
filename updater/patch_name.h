// The patch program named by the archive's "UpdateInfo.ini".
#pragma once

#include <string>
#include <string_view>

namespace updater {

// One plain file name: letters, digits, '.', '_' and '-', not "." or "..".
bool IsPlainFileName(std::string_view name);

// The "Name" of section "PATCH" of `folder`/UpdateInfo.ini when it is a plain file name of a regular
// file (not a link) in `folder`; empty otherwise.
std::string GetPatchName(const std::string& folder);

} // namespace updater
