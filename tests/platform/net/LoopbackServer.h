#pragma once
// A tiny HTTP/1.0 server on 127.0.0.1 with an ephemeral port, for the request tests.
// Paths: /ok answers 200 "hello"; /missing 404; /redirect 302 to /ok; /to-file 302 to a
// file URL; /hang reads the request and never answers. Single thread, every wait bounded.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace furrow::testing {

class LoopbackServer {
public:
    LoopbackServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 16);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        thread_.join();
        for (int h : hanging_) ::close(h);
        ::close(fd_);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            std::string req = readRequest(c);
            auto sp = req.find(' ');
            std::string path = sp == std::string::npos ? "" : req.substr(sp + 1, req.find(' ', sp + 1) - sp - 1);
            if (path == "/hang") {
                hanging_.push_back(c);
                continue;
            }
            std::string answer;
            if (path == "/ok") answer = reply("200 OK", "hello");
            else if (path == "/redirect") answer = reply("302 Found", "", "Location: /ok\r\n");
            else if (path == "/to-file") answer = reply("302 Found", "", "Location: file:///etc/hostname\r\n");
            else answer = reply("404 Not Found", "nothing here");
            ::send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }
    static std::string reply(const std::string& status, const std::string& body, const std::string& extra = "") {
        return "HTTP/1.0 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra +
               "Connection: close\r\n\r\n" + body;
    }
    static std::string readRequest(int c) {
        std::string req;
        char buf[1024];
        for (int i = 0; i < 50 && req.find("\r\n\r\n") == std::string::npos; ++i) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            req.append(buf, std::size_t(n));
        }
        return req;
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::vector<int> hanging_;
    std::thread thread_;
};

}  // namespace furrow::testing
