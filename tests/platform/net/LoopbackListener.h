#pragma once
// A listening socket on 127.0.0.1 with an ephemeral port, and the request reading that
// the tests' small HTTP/1.0 servers share. Every wait is bounded.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace furrow::testing {

class LoopbackListener {
public:
    LoopbackListener() {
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
    }
    ~LoopbackListener() { ::close(fd_); }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // A connection accepted within waitMs, or -1.
    int accept(int waitMs) const {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0) return -1;
        return ::accept(fd_, nullptr, nullptr);
    }
    // The request line and headers, read for at most about a second.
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
    static std::string pathOf(const std::string& request) {
        auto sp = request.find(' ');
        if (sp == std::string::npos) return "";
        return request.substr(sp + 1, request.find(' ', sp + 1) - sp - 1);
    }
    // Sends the answer and closes the connection.
    static void answer(int c, const std::string& text) {
        ::send(c, text.data(), text.size(), MSG_NOSIGNAL);
        ::close(c);
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace furrow::testing
