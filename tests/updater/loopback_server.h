// A small HTTP/1.1 server on 127.0.0.1 for the updater tests: one reply per path, every request
// recorded, one connection at a time.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace updatertest {

struct Reply {
    int status = 200;
    std::string body{};
    // Bytes of the body actually sent (the rest is cut off by closing); -1 sends all of it.
    long long sendBytes = -1;
    // Sends no Content-Length line.
    bool noLength = false;
    // After the first `trickleAfter` bytes of the body, one byte every `trickleMs` (0: all at once).
    int trickleMs = 0;
    std::size_t trickleAfter = 0;
};

struct Request {
    std::string method;
    std::string path;
    std::string agent;
    std::string contentType;
};

class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // "127.0.0.1:port"
    std::string Host() const;
    void Set(const std::string& path, Reply reply);
    std::vector<Request> Requests() const;
    // Body bytes of `path` sent so far, over every request.
    std::size_t BodyBytesSent(const std::string& path) const;

private:
    void Serve();
    void Answer(int client);

    int fd_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::vector<Request> requests_;
    std::map<std::string, std::size_t> sent_;
    bool stopping_ = false;
    std::condition_variable stop_;
    std::thread thread_;
};

} // namespace updatertest
