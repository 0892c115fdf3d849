/*
 * Answers HTTP requests on a loopback port from a table of canned replies and logs what was asked
 * and how many body bytes went out. The constructor opens the listening socket and starts a thread
 * in Serve, which hands each accepted connection to Answer before taking the next. Tests use Set,
 * Requests and BodyBytesSent from their own thread, so mutex_ guards the table, the log, the byte
 * counts and the stop flag. The destructor ends the thread before the members go away.
 */
#include "tests/updater/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>

namespace updatertest {

namespace {

// The name must be given in lower case, because only the head is folded before the search. An
// absent header gives an empty string.
std::string HeaderValue(const std::string& head, const std::string& name) {
    std::string lower = head;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    const std::size_t at = lower.find("\r\n" + name + ":");
    if (at == std::string::npos) {
        return {};
    }
    // The 3 skips the line break before the name and the colon after it. Folding case keeps
    // positions, so the index found in the copy fits head.
    const std::size_t start = head.find_first_not_of(' ', at + name.size() + 3);
    return head.substr(start, head.find("\r\n", start) - start);
}

bool SendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

LoopbackServer::LoopbackServer() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd_, 8);
    socklen_t len = sizeof addr;
    // The zeroed port in addr lets the system pick a free one, which is read back here for Host.
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

// Setting the flag under the mutex keeps a trickling Answer from missing the wake-up. Shutting the
// socket down makes a blocked accept4 fail, so Serve returns and join can finish.
LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
}

std::string LoopbackServer::Host() const {
    return "127.0.0.1:" + std::to_string(port_);
}

void LoopbackServer::Set(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
}

std::vector<Request> LoopbackServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t LoopbackServer::BodyBytesSent(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto it = sent_.find(path);
    return it == sent_.end() ? 0 : it->second;
}

void LoopbackServer::Serve() {
    for (;;) {
        const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            return;
        }
        Answer(client);
        close(client);
    }
}

void LoopbackServer::Answer(int client) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return;
        }
        head.append(buffer, static_cast<std::size_t>(n));
    }
    Request request;
    const std::size_t sp1 = head.find(' ');
    const std::size_t sp2 = head.find(' ', sp1 + 1);
    request.method = head.substr(0, sp1);
    request.path = head.substr(sp1 + 1, sp2 - sp1 - 1);
    request.agent = HeaderValue(head, "user-agent");
    request.contentType = HeaderValue(head, "content-type");
    Reply reply{.status = 404, .body = "not here"};
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        // The reply is copied out so that the lock is not held while sending.
        if (auto it = replies_.find(request.path); it != replies_.end()) {
            reply = it->second;
        }
    }
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nConnection: close\r\n";
    if (!reply.noLength) {
        // A cut reply still announces its whole body: 1000 bytes with sendBytes 300 says 1000, so
        // the client sees the connection end early.
        out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    }
    out += "\r\n";
    const std::size_t send =
        reply.sendBytes < 0 ? reply.body.size() : static_cast<std::size_t>(reply.sendBytes);
    // With 1000 bytes to send, trickleAfter 100 and trickleMs 10, 100 bytes leave with the headers
    // and 900 follow singly.
    const std::size_t atOnce = reply.trickleMs > 0 ? std::min(send, reply.trickleAfter) : send;
    out.append(reply.body, 0, atOnce);
    if (!SendAll(client, out.data(), out.size())) {
        return;
    }
    auto count = [&](std::size_t bytes) {
        std::lock_guard lock(mutex_);
        sent_[request.path] += bytes;
    };
    count(atOnce);
    // A slow server: a byte at a time until the client goes or the server is stopped.
    for (std::size_t i = atOnce; i < send; ++i) {
        {
            std::unique_lock lock(mutex_);
            if (stop_.wait_for(lock, std::chrono::milliseconds(reply.trickleMs),
                               [this] { return stopping_; })) {
                return;
            }
        }
        if (!SendAll(client, reply.body.data() + i, 1)) {
            return;
        }
        count(1);
    }
}

} // namespace updatertest
