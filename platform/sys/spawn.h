// Starting another program: by absolute path, with its arguments as they are (no shell reads them).
#pragma once

#include <string>
#include <vector>

namespace plat {

// Starts `program` (an absolute path to an executable file) with `args` after the program name; the
// child is reaped in the background. False when the path is not absolute or the start failed.
bool SpawnProgram(const std::string& program, const std::vector<std::string>& args);

} // namespace plat
