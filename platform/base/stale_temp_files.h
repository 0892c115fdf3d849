// The temporary files of TempFile that a writer left behind when its process ended (was killed)
// before it could commit or remove them. Nothing else removes them, and each can be as large as the
// file it was to replace.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace plat {

// The pid of the process that wrote `name` as the temporary file of a target named `base` (in the
// same folder); 0 when `name` is no such file. Besides TempFile's own form (`base` + ".tmp<pid>-<n>")
// the form `base` + ".tmp.tmp<pid>-<n>" counts, which an earlier writer left for a temporary name of
// its own.
pid_t TempFileWriter(std::string_view name, std::string_view base);

// Removes the regular files of `folder` that are temporary files of one of `bases` and whose writer
// runs no more. Links, folders and anything else under such a name stay, as do the files of a process
// that still runs. The number of files removed.
int RemoveStaleTempFiles(const std::string& folder, const std::vector<std::string>& bases);

} // namespace plat
