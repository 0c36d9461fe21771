#pragma once
// A connectivity-check address on 127.0.0.1 (ephemeral port) whose answer the test
// sets: every request gets the current status code; "/moved" answers 302 to "/".
// While held, requests wait unanswered until release(). Every wait is bounded.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace game::test {

class CheckServer {
public:
    CheckServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 16);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~CheckServer() {
        stop_ = true;
        thread_.join();
        for (const auto& p : pending_) ::close(p.fd);
        ::close(fd_);
    }
    CheckServer(const CheckServer&) = delete;
    CheckServer& operator=(const CheckServer&) = delete;

    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    void setStatus(int code) { status_ = code; }
    void hold() { held_ = true; }
    void release() { held_ = false; }
    int requests() const { return requests_; }
    int answered() const { return answered_; }

private:
    struct Pending {
        int fd;
        std::string path;
    };

    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 5) > 0) {
                int c = ::accept(fd_, nullptr, nullptr);
                if (c >= 0) {
                    pending_.push_back({c, pathOf(readRequest(c))});
                    ++requests_;
                }
            }
            if (held_) continue;
            for (const auto& r : pending_) answer(r);
            pending_.clear();
        }
    }
    void answer(const Pending& r) {
        const int code = r.path == "/moved" ? 302 : status_.load();
        std::string text = "HTTP/1.0 " + std::to_string(code) + " Answer\r\nContent-Length: 2\r\n";
        if (code == 302) text += "Location: /\r\n";
        text += "Connection: close\r\n\r\nok";
        ::send(r.fd, text.data(), text.size(), MSG_NOSIGNAL);
        ::close(r.fd);
        ++answered_;
    }
    static std::string pathOf(const std::string& request) {
        auto sp = request.find(' ');
        if (sp == std::string::npos) return "";
        return request.substr(sp + 1, request.find(' ', sp + 1) - sp - 1);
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
    std::atomic<bool> held_{false};
    std::atomic<int> status_{200};
    std::atomic<int> requests_{0};
    std::atomic<int> answered_{0};
    std::vector<Pending> pending_;   // server thread only
    std::thread thread_;
};

}  // namespace game::test
