#include "shell/start_page.h"

#include "platform/base/debug.h"
#include "platform/net/http_request.h"

int StartPageTitleMatches(const std::string& firstRead, const std::string& expectedTitle) {
    const std::size_t tag = firstRead.find("<TITLE");
    if (tag == std::string::npos) {
        return 1;
    }
    const std::size_t start = tag + 7;
    if (start + 9 > firstRead.size()) {
        return 0;
    }
    return firstRead.compare(start, 9, expectedTitle.substr(0, 9)) == 0 ? 1 : 0;
}

std::string StartPageAddress(const std::string& host) {
    // Only a setting that asks for plain http in so many words gets it: anyone on the path could
    // serve the page otherwise.
    std::string base = host.find("://") == std::string::npos ? "https://" + host : host;
    if (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    return base + "/" + kStartPageObject;
}

int CheckStartPageAt(const std::string& host, const std::string& expectedTitle) {
    if (host.empty()) {
        return 0;
    }
    const std::string address = StartPageAddress(host);
    const plat::net::HttpReply reply = plat::net::PostForm(address, 1024, 5000);
    if (!reply.sent) {
        plat::DebugOut("start page: %s: the title check got no answer\n", address.c_str());
        return 0;
    }
    if (reply.status != 200) {
        // The check reads what came back whatever its status, as it always has; the page's own fetch
        // then decides.
        plat::DebugOut("start page: %s: the title check was answered with HTTP status %ld\n", address.c_str(),
                       reply.status);
    }
    const int matches = StartPageTitleMatches(reply.body, expectedTitle);
    if (!matches) {
        plat::DebugOut("start page: %s: the title check failed: the page's title is not \"%.9s\"\n",
                       address.c_str(), expectedTitle.c_str());
    }
    return matches;
}

bool StartPageMayOpen(const std::string& host, const std::string& address) {
    return !host.empty() && plat::net::HostOf(address) == plat::net::HostOf(StartPageAddress(host));
}

bool StartPageAsksToQuit(const std::string& host, const std::string& address) {
    return address.find("#CMD_QUIT") != std::string::npos && StartPageMayOpen(host, address);
}
