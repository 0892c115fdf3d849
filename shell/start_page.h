// The start page: a web page of the configured host shown in the render area until the first
// playback, checked by its title before it is shown. The host and the expected title are settings
// (section "StartPage" of "config.ini", keys "Host" and "Title"); no host means no start page.
#pragma once

#include <string>

inline constexpr const char* kStartPageObject = "klv_player/defaultpage.html";

// What the title check compares: whether the bytes hold "<TITLE" (upper case, anywhere), and the
// characters that follow the first one from its 7th byte on, just behind "<TITLE>" when the tag has
// no attributes: 9 of them, or fewer when the bytes end sooner.
struct StartPageTitleTag {
    bool found = false;
    std::string text;
};
StartPageTitleTag StartPageTitleTagIn(const std::string& firstRead);
// 1 when the bytes of the first read may be shown: no "<TITLE" in them, or 9 characters behind the
// first such tag that equal the expected title's first 9. A title shorter than 9 characters never
// matches, as the page's 9 then hold more than it. Only the bytes received are looked at.
int StartPageTitleMatches(const std::string& firstRead, const std::string& expectedTitle);
// The page's address on the host: "https://" (certificates checked) is added when the host setting
// names no scheme; only a setting that starts with "http://" is fetched over plain http.
std::string StartPageAddress(const std::string& host);
// Fetches the first 1024 bytes and checks the title: 1 show the page, 0 show the help pages.
int CheckStartPageAt(const std::string& host, const std::string& expectedTitle);
// Navigation is kept on the configured host; "#CMD_QUIT" closes the player only from it.
bool StartPageMayOpen(const std::string& host, const std::string& address);
bool StartPageAsksToQuit(const std::string& host, const std::string& address);
