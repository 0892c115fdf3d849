// Long pages from a tool nobody here wrote: the HTML pydoc writes for modules of Python's standard
// library (`python3 -m pydoc -w MODULE`), made where the benchmark runs, when it starts.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench/shell/tool_run.h"
#include "bench/support/player_process.h"

namespace start_pages {

struct PydocPages {
    std::vector<std::pair<std::string, std::string>> pages; // module, HTML
    std::string why; // what failed, when a page could not be made: the run is broken
};

// Writes the modules' pages into `folder` and reads them back.
inline PydocPages MakePydocPages(const std::string& folder, const std::vector<std::string>& modules) {
    PydocPages made;
    for (const std::string& module : modules) {
        const ToolResult tool = RunTool(folder, {"python3", "-m", "pydoc", "-w", module});
        if (tool.run == ToolRun::Missing) {
            made.why = "no python3 on the PATH to write the pydoc pages: install Debian's package python3 "
                       "(scripts/setup-deps does)";
            made.pages.clear();
            return made;
        }
        if (tool.run == ToolRun::Failed) {
            made.why = "python3 -m pydoc -w " + module + " failed: " + tool.errors;
            return made;
        }
        std::string html =
            bench_player::ReadAll((std::filesystem::path(folder) / (module + ".html")).string());
        if (html.empty()) {
            made.why = "python3 -m pydoc -w " + module + " wrote no page";
            return made;
        }
        made.pages.emplace_back(module, std::move(html));
    }
    return made;
}

} // namespace start_pages
