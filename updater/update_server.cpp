/*
 * Sends the update queries over HTTP and reduces each outcome to a short reply text or an empty
 * string. PostQuery has IsBareHost check the host before it is joined into the address, so a
 * setting with a slash, '@' or space in it never reaches the request. The result alone does not
 * tell a refused host, a failed request and a "None" reply apart.
 */
#include "updater/update_server.h"

#include "platform/base/debug.h"
#include "platform/net/http_request.h"

namespace updater {

namespace {

// A reply of this many bytes or more is no answer of the update scripts.
constexpr std::size_t kMaxReply = 100;
constexpr long kQueryTimeoutMs = 30000;

bool IsHostChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' || c == '-';
}

} // namespace

bool IsBareHost(std::string_view host) {
    const std::size_t colon = host.find(':');
    const std::string_view name = host.substr(0, colon);
    if (name.empty() || name.front() == '-' || name.front() == '.') {
        return false;
    }
    for (const char c : name) {
        if (!IsHostChar(c)) {
            return false;
        }
    }
    if (colon == std::string_view::npos) {
        return true;
    }
    const std::string_view port = host.substr(colon + 1);
    if (port.empty() || port.size() > 5) {
        return false;
    }
    // At most five digits get here, so the value stays within 99999 and fits a long; 65536 passes
    // the loop and fails the range check.
    long value = 0;
    for (const char c : port) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

std::string PostQuery(const std::string& host, const char* objectPath) {
    if (!IsBareHost(host)) {
        plat::DebugOut("Not connected internet.\n");
        return {};
    }
    const plat::net::HttpReply reply =
        plat::net::PostForm("http://" + host + objectPath, kMaxReply, kQueryTimeoutMs);
    if (!reply.sent) {
        plat::DebugOut("Not connected internet.\n");
        return {};
    }
    if (reply.status != 200 || reply.body.size() >= kMaxReply || reply.body == "None" ||
        reply.body == "NoVersion") {
        return {};
    }
    return reply.body;
}

} // namespace updater
