#pragma once
// A tiny HTTP/1.0 server on 127.0.0.1 with an ephemeral port, for the request tests.
// Paths: /ok answers 200 "hello"; /missing 404; /redirect 302 to /ok; /to-file 302 to a
// file URL; /hang reads the request and never answers. Single thread, every wait bounded.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/LoopbackListener.h"

namespace furrow::testing {

class LoopbackServer {
public:
    LoopbackServer() : thread_([this] { serve(); }) {}
    ~LoopbackServer() {
        stop_ = true;
        thread_.join();
        for (int h : hanging_) ::close(h);
    }
    std::string url(const std::string& path) const { return listener_.url(path); }

private:
    void serve() {
        while (!stop_) {
            int c = listener_.accept(20);
            if (c < 0) continue;
            std::string path = LoopbackListener::pathOf(LoopbackListener::readRequest(c));
            if (path == "/hang") {
                hanging_.push_back(c);
                continue;
            }
            std::string answer;
            if (path == "/ok") answer = reply("200 OK", "hello");
            else if (path == "/redirect") answer = reply("302 Found", "", "Location: /ok\r\n");
            else if (path == "/to-file") answer = reply("302 Found", "", "Location: file:///etc/hostname\r\n");
            else answer = reply("404 Not Found", "nothing here");
            LoopbackListener::answer(c, answer);
        }
    }
    static std::string reply(const std::string& status, const std::string& body, const std::string& extra = "") {
        return "HTTP/1.0 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra +
               "Connection: close\r\n\r\n" + body;
    }

    LoopbackListener listener_;
    std::atomic<bool> stop_{false};
    std::vector<int> hanging_;
    std::thread thread_;   // last: starts once the listener is open
};

}  // namespace furrow::testing
