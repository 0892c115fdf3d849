// The settings a player of a program folder starts with to show a start page of a loopback site: the
// folder's shipped config.ini (not the one a user's runs left in it) with its "StartPage" section set to
// the site and the page's title.
#pragma once

#include <sstream>
#include <string>

#include "bench/support/player_process.h"

namespace start_pages {

// The shipped settings with the start page on the loopback site.
inline std::string SettingsFor(const std::string& app, const std::string& host, const std::string& title) {
    std::istringstream shipped(bench_player::ReadAll(bench_player::ShippedSettingsFile(app, "config.ini")));
    std::string settings, line;
    bool inStartPage = false;
    while (std::getline(shipped, line)) {
        if (!line.empty() && line[0] == '[') {
            inStartPage = line.rfind("[StartPage]", 0) == 0;
        }
        if (!inStartPage) {
            settings += line + "\n";
        }
    }
    return settings + "[StartPage]\nHost = " + host + "\nTitle = \"" + title + "\"\n";
}

// The text between <title> and </title>, which the title check compares with the setting.
inline std::string TitleOf(const std::string& html) {
    const std::size_t open = html.find("<title>");
    const std::size_t close = html.find("</title>");
    return open == std::string::npos || close == std::string::npos ? ""
                                                                   : html.substr(open + 7, close - open - 7);
}

} // namespace start_pages
