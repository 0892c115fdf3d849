// Emptying the update folder.
#pragma once

#include <string>

namespace updater {

// Deletes everything inside `folder` (files, links and sub-folders; links are removed, never
// followed) and keeps the folder itself. Refuses an empty, relative or root path. True when the
// folder could be listed; failures to delete single entries are traced and passed over.
bool ClearFolder(const std::string& folder);

} // namespace updater
