#pragma once
// Asynchronous GET requests: http and https through libcurl, and file URLs served only
// from the streaming-assets folder.
//
// Contract:
// - get() returns at once; the request runs on the client's worker thread and every
//   field but url() is valid only once isDone() is true. Polling isDone() from the
//   frame loop is the intended use.
// - Every request has a connect timeout and a total timeout; nothing waits past them.
// - Redirects are followed (at most 5) and only to http or https.
// - An HTTP answer of 400 or above is a ProtocolError: error() holds "HTTP <code>",
//   body() the answer's body.
// - A file URL answers 200 with the file's bytes. A refused, missing or unreadable file
//   is a ConnectionError (no answer came) whose error names the file, with a warning line.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace furrow {

enum class WebResult { InProgress, Success, ConnectionError, ProtocolError };

struct WebClientConfig {
    std::filesystem::path streamingAssets;  // the only folder file URLs may read
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds totalTimeout{20000};
    std::size_t maxBodyBytes = std::size_t(64) << 20;
};

class WebRequest {
public:
    const std::string& url() const { return url_; }
    bool isDone() const { return done_.load(std::memory_order_acquire); }
    // Blocks until done or `limit` passes; true when done. For tools and tests only:
    // the frame loop polls isDone() instead.
    bool waitFor(std::chrono::milliseconds limit) const;
    // Asks the worker to drop the request; it completes as a ConnectionError "aborted".
    void abort() { aborted_ = true; }

    WebResult result() const { return result_; }
    // Final HTTP status (200 for a file read); 0 when no answer arrived.
    long responseCode() const { return responseCode_; }
    const std::string& error() const { return error_; }
    const std::vector<std::uint8_t>& body() const { return body_; }
    std::string text() const { return std::string(body_.begin(), body_.end()); }

    explicit WebRequest(std::string url) : url_(std::move(url)) {}

private:
    friend class WebClient;
#ifdef __EMSCRIPTEN__
    friend struct FetchCompletion;   // the browser's fetch answers from its own callback
#endif
    void finish(WebResult result, long code, std::string error);

    std::string url_;
    std::atomic<bool> done_{false};
    std::atomic<bool> aborted_{false};
    mutable std::mutex doneMutex_;
    mutable std::condition_variable doneCv_;
    WebResult result_ = WebResult::InProgress;
    long responseCode_ = 0;
    std::string error_;
    std::vector<std::uint8_t> body_;
    std::chrono::milliseconds connectTimeout_{0}, totalTimeout_{0};
};

using WebRequestPtr = std::shared_ptr<WebRequest>;

class WebClient {
public:
    explicit WebClient(WebClientConfig config = {});
    // Pending requests complete as ConnectionError "client shut down".
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    WebRequestPtr get(std::string url);
    // The same with this request's own timeouts.
    WebRequestPtr get(std::string url, std::chrono::milliseconds connectTimeout, std::chrono::milliseconds totalTimeout);

    void setStreamingAssets(std::filesystem::path folder);
    std::filesystem::path streamingAssets() const;

private:
    struct Curl;
    void run();
    void serveFile(WebRequest& request, const std::filesystem::path& folder);

    WebClientConfig config_;
    mutable std::mutex mutex_;
    std::deque<WebRequestPtr> queue_;
    bool stopping_ = false;
    std::unique_ptr<Curl> curl_;
    std::thread worker_;
};

}  // namespace furrow
