#include "shell/start_page.h"

#include <cstdio>

#include "platform/base/debug.h"
#include "platform/net/http_request.h"

namespace {

constexpr std::size_t kTitleLength = 9;

// Text of the page or of the settings in a debug line: quotes, backslashes and every byte outside
// printable ASCII as "\xNN", so that the line shows what was compared and stays one line.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E || c == '"' || c == '\\') {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace

StartPageTitleTag StartPageTitleTagIn(const std::string& firstRead) {
    StartPageTitleTag tag;
    const std::size_t at = firstRead.find("<TITLE");
    if (at == std::string::npos) {
        return tag;
    }
    tag.found = true;
    const std::size_t start = at + 7;
    if (start < firstRead.size()) {
        tag.text = firstRead.substr(start, kTitleLength);
    }
    return tag;
}

int StartPageTitleMatches(const std::string& firstRead, const std::string& expectedTitle) {
    const StartPageTitleTag tag = StartPageTitleTagIn(firstRead);
    if (!tag.found) {
        return 1;
    }
    return tag.text.size() == kTitleLength && tag.text == expectedTitle.substr(0, kTitleLength) ? 1 : 0;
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
        // The compared characters follow "<TITLE" and one more byte, the ">" of a tag without
        // attributes.
        const std::string compared = StartPageTitleTagIn(reply.body).text;
        const std::string page = Quoted(compared);
        const std::string title = Quoted(expectedTitle.substr(0, kTitleLength));
        if (compared.size() < kTitleLength) {
            plat::DebugOut("start page: %s: the title check failed: the answer read ends %s after \"<TITLE\" "
                           "and one more byte, short of the 9 characters compared with the Title's first 9, "
                           "%s\n",
                           address.c_str(), page.c_str(), title.c_str());
        } else if (expectedTitle.size() < kTitleLength) {
            plat::DebugOut(
                "start page: %s: the title check failed: the 9 characters after \"<TITLE\" and one "
                "more byte, %s, are not the Title %s, which has fewer than 9 and so never matches\n",
                address.c_str(), page.c_str(), title.c_str());
        } else {
            plat::DebugOut(
                "start page: %s: the title check failed: the 9 characters after \"<TITLE\" and one "
                "more byte, %s, are not the Title's first 9, %s\n",
                address.c_str(), page.c_str(), title.c_str());
        }
    }
    return matches;
}

bool StartPageMayOpen(const std::string& host, const std::string& address) {
    return !host.empty() && plat::net::HostOf(address) == plat::net::HostOf(StartPageAddress(host));
}

bool StartPageAsksToQuit(const std::string& host, const std::string& address) {
    return address.find("#CMD_QUIT") != std::string::npos && StartPageMayOpen(host, address);
}
