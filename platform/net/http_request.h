// HTTP(S) requests through libcurl: certificate checks on, no redirects, a time limit, and a cap on
// the bytes kept of the reply.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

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

struct HttpStreamReply {
    bool sent = false; // a reply arrived (any status)
    long status = 0;
    long long contentLength = -1; // the announced body length, -1 when none was sent
    bool complete = false;        // the whole body was received and taken by the sink
    bool timedOut = false;        // a limit of time ended the transfer
    bool cancelled = false;       // the cancel flag ended the transfer
};

// Takes one piece of the body as it arrives, with the announced length (-1 when none); false stops
// the transfer.
using BodySink = std::function<bool(std::string_view piece, long long contentLength)>;

// How long a streamed transfer may take, and how another thread ends it.
struct StreamLimits {
    long connectTimeoutMs = 30000; // to make the connection
    long stallMs = 60000;          // below one byte a second for this long: given up
    long totalMs = 0;              // the whole transfer, connection included; 0: no limit
    // Set by another thread to end the transfer; it ends within about a second (libcurl looks at
    // it at least that often while it waits for data).
    const std::atomic<bool>* cancel = nullptr;
};

// GETs `url` with the agent name `agent` and hands the body of a 200 reply to `sink` piece by piece
// (a reply with any other status reaches the sink with nothing), within `limits`.
HttpStreamReply GetStream(const std::string& url, const std::string& agent, const StreamLimits& limits,
                          const BodySink& sink);

// The host part of an address ("http://a.b:80/x" -> "a.b:80"; "a.b/x" -> "a.b").
std::string HostOf(const std::string& address);

} // namespace plat::net
