// A loopback web site for the start page tests: fixed bodies by path, any number of requests.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <string>
#include <thread>

// Serves fixed bodies by path until it is destroyed.
class LoopbackSite {
public:
    explicit LoopbackSite(std::map<std::string, std::string> pages) : pages_(std::move(pages)) {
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
                const auto it = pages_.find(path);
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
    }
    std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string Address(const std::string& path) const { return "http://" + Host() + path; }

private:
    std::map<std::string, std::string> pages_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};
