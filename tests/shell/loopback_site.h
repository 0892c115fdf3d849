// A loopback web site for the start page tests: fixed bodies by path, any number of requests.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

// Serves fixed bodies by path until it is destroyed. A path it does not serve gets 404, or, for a
// site that stalls, is read, counted and left open until the site goes. A path of `begun` gets the
// start of its body, announced at its whole length, and then nothing more until the site goes.
class LoopbackSite {
public:
    enum class Unknown { NotFound, Stalled };
    struct Begun {
        std::string start;
        std::size_t length = 0;
    };
    explicit LoopbackSite(std::map<std::string, std::string> pages, Unknown unknown = Unknown::NotFound,
                          std::map<std::string, Begun> begun = {})
        : pages_(std::move(pages)), unknown_(unknown), begun_(std::move(begun)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        socklen_t len = sizeof(addr);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        listen(fd_, 8);
        thread_ = std::thread([this] {
            for (;;) {
                const int c = accept(fd_, nullptr, nullptr);
                if (c < 0) {
                    return;
                }
                char buffer[4096];
                const ssize_t n = read(c, buffer, sizeof(buffer));
                const std::string request(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
                const std::size_t start = request.find(' ') + 1;
                const std::string path = request.substr(start, request.find(' ', start) - start);
                ++requests;
                if (const auto part = begun_.find(path); part != begun_.end()) {
                    const std::string head =
                        "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(part->second.length) +
                        "\r\n\r\n" + part->second.start;
                    (void)!write(c, head.data(), head.size());
                    held_.push_back(c);
                    continue;
                }
                const auto it = pages_.find(path);
                if (it == pages_.end() && unknown_ == Unknown::Stalled) {
                    ++stalled;
                    held_.push_back(c);
                    continue;
                }
                const std::string body = it == pages_.end() ? "" : it->second;
                const std::string status = it == pages_.end() ? "404 Not Found" : "200 OK";
                const std::string reply = "HTTP/1.1 " + status +
                                          "\r\nContent-Length: " + std::to_string(body.size()) +
                                          "\r\nConnection: close\r\n\r\n" + body;
                (void)!write(c, reply.data(), reply.size());
                close(c);
            }
        });
    }
    ~LoopbackSite() {
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
        for (const int c : held_) {
            close(c);
        }
    }
    std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string Address(const std::string& path = "") const { return "http://" + Host() + path; }
    std::atomic<int> stalled{0};
    std::atomic<int> requests{0}; // of every path, answered or not

private:
    std::map<std::string, std::string> pages_;
    Unknown unknown_;
    std::map<std::string, Begun> begun_;
    std::vector<int> held_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};
