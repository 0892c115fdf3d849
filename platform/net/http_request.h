// HTTP(S) requests through libcurl: certificate checks on, no redirects, a time limit, and a cap on
// the bytes kept of the reply.
#pragma once

#include <string>

namespace plat::net {

struct HttpReply {
    bool sent = false; // a reply arrived (any status)
    long status = 0;
    std::string body; // at most the bytes asked for
};

// POSTs an empty form body to `url` and keeps at most `maxBytes` of the reply.
HttpReply PostForm(const std::string& url, std::size_t maxBytes, long timeoutMs);

// GETs `url` and keeps at most `maxBytes` of the reply (pages and their images).
HttpReply Get(const std::string& url, std::size_t maxBytes, long timeoutMs);

// The host part of an address ("http://a.b:80/x" -> "a.b:80"; "a.b/x" -> "a.b").
std::string HostOf(const std::string& address);

} // namespace plat::net
