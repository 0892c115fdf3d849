/*
 * Runs blocking HTTP transfers, each on a curl handle of its own. PostForm and Get share Request,
 * which gathers the reply in a string up to a cap; GetStream passes the body to the caller's sink
 * as it arrives and reports how the transfer ended. Curl runs the callbacks inside
 * curl_easy_perform, on the calling thread, so the state they are given can live on the stack of
 * the function that started the transfer.
 */
#include "platform/net/http_request.h"

#include <curl/curl.h>

#include <mutex>

#include "platform/base/debug.h"

namespace plat::net {

namespace {

struct Sink {
    std::string* body;
    std::size_t max;
};

// Any answer but the size of the piece makes curl end the transfer with CURLE_WRITE_ERROR. With a
// cap of 100 and 90 bytes held, a piece of 30 adds 10 and the answer is 0. A reply of exactly the
// cap stops here too, which Request still counts as sent.
std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t n = size * count;
    const std::size_t room = sink->max - sink->body->size();
    sink->body->append(data, n < room ? n : room);
    // Once the cap is reached the transfer stops: the rest of the reply is never read.
    return sink->body->size() < sink->max ? n : 0;
}

// Curl's global set-up has to come before the first handle; call_once also makes threads that
// arrive together wait until it is done.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What every request shares: plain or secure HTTP only, no redirects, checked certificates.
void SetCommonOptions(CURL* curl, const std::string& url, const char* agent) {
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl from using signals for its time-outs, which do not go well with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, agent);
}

struct Stream {
    CURL* curl;
    const BodySink* sink;
    bool refused = false; // not a 200 reply, or the sink stopped the transfer
};

// The headers have been read by the time the body starts, so status and length are known here. The
// refused flag lets GetStream tell a transfer stopped here from one that the network broke off.
std::size_t StreamWrite(char* data, std::size_t size, std::size_t count, void* user) {
    auto* stream = static_cast<Stream*>(user);
    const std::size_t n = size * count;
    long status = 0;
    curl_easy_getinfo(stream->curl, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t length = -1;
    curl_easy_getinfo(stream->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (status != 200 || !(*stream->sink)(std::string_view(data, n), static_cast<long long>(length))) {
        stream->refused = true;
        return 0;
    }
    return n;
}

// Progress calls: a non-zero answer ends the transfer.
int Cancelled(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

HttpReply Request(const std::string& url, std::size_t maxBytes, long timeoutMs, bool post) {
    GlobalInit();
    HttpReply reply;
    CURL* curl = curl_easy_init();
    if (!curl) {
        return reply;
    }
    Sink sink{&reply.body, maxBytes};
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    SetCommonOptions(curl, url, "SimplePost");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    if (post) {
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // The empty body is given outright: without it curl would ask its read callback for the
        // data to post.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, 0L);
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    const CURLcode rc = curl_easy_perform(curl);
    // A transfer cut at the cap has still been answered.
    reply.sent = rc == CURLE_OK || (rc == CURLE_WRITE_ERROR && reply.body.size() >= maxBytes);
    if (!reply.sent) {
        DebugOut("net: %s: %s\n", url.c_str(), curl_easy_strerror(rc));
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    // Curl keeps a pointer to the header list, not a copy, so the list is freed only after the
    // transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return reply;
}

} // namespace

HttpReply PostForm(const std::string& url, std::size_t maxBytes, long timeoutMs) {
    return Request(url, maxBytes, timeoutMs, true);
}

HttpReply Get(const std::string& url, std::size_t maxBytes, long timeoutMs) {
    return Request(url, maxBytes, timeoutMs, false);
}

HttpStreamReply GetStream(const std::string& url, const std::string& agent, const StreamLimits& limits,
                          const BodySink& sink) {
    GlobalInit();
    HttpStreamReply reply;
    CURL* curl = curl_easy_init();
    if (!curl) {
        return reply;
    }
    Stream stream{curl, &sink};
    SetCommonOptions(curl, url, agent.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    // Below one byte a second for the stall time counts as a stalled transfer.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Curl counts the stall in whole seconds, and 0 would turn the check off: 500 ms becomes 1 s
    // and 2500 ms becomes 2 s.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.stallMs < 1000 ? 1L : limits.stallMs / 1000);
    // A server that trickles stays above the stall rate: the whole transfer has its own limit.
    if (limits.totalMs > 0) {
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.totalMs);
    }
    if (limits.cancel) {
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Cancelled);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA,
                         const_cast<void*>(static_cast<const void*>(limits.cancel)));
        // Curl calls the progress function only while this option is off.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &StreamWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &stream);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    reply.contentLength = static_cast<long long>(length);
    // Without any reply the status stays 0; a transfer that broke off after the headers still
    // counts as sent.
    reply.sent = reply.status != 0;
    // The status is tested beside the flag, because a 404 without a body need not reach
    // StreamWrite, which sets the flag.
    reply.complete = rc == CURLE_OK && reply.status == 200 && !stream.refused;
    reply.timedOut = rc == CURLE_OPERATION_TIMEDOUT;
    reply.cancelled = rc == CURLE_ABORTED_BY_CALLBACK;
    if (rc != CURLE_OK && !stream.refused) {
        DebugOut("net: %s: %s\n", url.c_str(), curl_easy_strerror(rc));
    }
    curl_easy_cleanup(curl);
    return reply;
}

std::string HostOf(const std::string& address) {
    std::size_t start = address.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    const std::size_t end = address.find_first_of("/?#", start);
    return address.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace plat::net
