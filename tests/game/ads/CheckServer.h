#pragma once
// A connectivity-check address on 127.0.0.1 (ephemeral port) whose answer the test
// sets: every request gets the current status code; "/moved" answers 302 to "/".
// While held, requests wait unanswered until release(). Every wait is bounded.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/LoopbackListener.h"

namespace game::test {

class CheckServer {
public:
    CheckServer() : thread_([this] { serve(); }) {}
    ~CheckServer() {
        stop_ = true;
        thread_.join();
        for (const auto& p : pending_) ::close(p.fd);
    }
    CheckServer(const CheckServer&) = delete;
    CheckServer& operator=(const CheckServer&) = delete;

    std::string url(const std::string& path = "/") const { return listener_.url(path); }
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
        using furrow::testing::LoopbackListener;
        while (!stop_) {
            int c = listener_.accept(5);
            if (c >= 0) {
                pending_.push_back({c, LoopbackListener::pathOf(LoopbackListener::readRequest(c))});
                ++requests_;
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
        furrow::testing::LoopbackListener::answer(r.fd, text);
        ++answered_;
    }
    furrow::testing::LoopbackListener listener_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> held_{false};
    std::atomic<int> status_{200};
    std::atomic<int> requests_{0};
    std::atomic<int> answered_{0};
    std::vector<Pending> pending_;   // server thread only
    std::thread thread_;             // last: starts once the listener is open
};

}  // namespace game::test
