/*
 * Runs GET requests on one worker thread that drives libcurl's multi interface. get() queues a
 * shared request and wakes the worker; run() takes the queue, answers file URLs and refused
 * schemes on the spot, and gives http and https requests an easy handle each, completing them as
 * libcurl reports back. mutex_ guards the queue, the stop flag and the assets folder, while the
 * curl handles in use belong to the worker until the destructor has joined it.
 */
#include "platform/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>

#include "platform/log/Log.h"
#include "platform/net/StreamingPath.h"

namespace furrow {
namespace fs = std::filesystem;

namespace {

std::string schemeOf(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos) return {};
    std::string s = url.substr(0, colon);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// What libcurl writes to during one transfer. libcurl holds its address, so it must stay in place
// and outlive the easy handle; moving the owning pointer into the map does not move it.
struct Transfer {
    WebRequestPtr request;
    std::vector<std::uint8_t>* body = nullptr;  // the request's, filled before it is done
    char errorText[CURL_ERROR_SIZE] = {};
    std::size_t limit = 0;
    bool tooLarge = false;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user);

}  // namespace

struct WebClient::Curl {
    CURLM* multi = nullptr;
    std::map<CURL*, std::unique_ptr<Transfer>> active;
};

namespace {
std::once_flag curlGlobal;

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    // Checked before the insert, so the body never passes the limit: with a limit of 100 and 90
    // bytes held, a chunk of 10 is kept and one of 11 ends the transfer.
    if (t->body->size() + n > t->limit) {
        t->tooLarge = true;
        return 0;  // aborts the transfer with a write error
    }
    auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    t->body->insert(t->body->end(), bytes, bytes + n);
    return n;
}
}  // namespace

// The fields are written before done_ is stored with release order, so a thread that sees isDone()
// true sees them as well.
void WebRequest::finish(WebResult result, long code, std::string error) {
    result_ = result;
    responseCode_ = code;
    error_ = std::move(error);
    {
        // Without the mutex the store could land between a waiter's check of done_ and its sleep,
        // and the notification would be missed.
        std::lock_guard lock(doneMutex_);
        done_.store(true, std::memory_order_release);
    }
    doneCv_.notify_all();
}

bool WebRequest::waitFor(std::chrono::milliseconds limit) const {
    std::unique_lock lock(doneMutex_);
    return doneCv_.wait_for(lock, limit, [this] { return done_.load(); });
}

WebClient::WebClient(WebClientConfig config) : config_(std::move(config)), curl_(std::make_unique<Curl>()) {
    std::call_once(curlGlobal, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    curl_->multi = curl_multi_init();
    // Started last, because run() uses the multi handle at once.
    worker_ = std::thread([this] { run(); });
}

WebClient::~WebClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Cuts short a wait in curl_multi_poll, so the join need not sit out its timeout.
    curl_multi_wakeup(curl_->multi);
    worker_.join();
    // With the worker gone, this thread may use the handles and the queue. Each easy handle is
    // freed before its request is finished, so libcurl is done with the body by the time a caller
    // may read it.
    for (auto& [easy, t] : curl_->active) {
        curl_multi_remove_handle(curl_->multi, easy);
        curl_easy_cleanup(easy);
        t->request->finish(WebResult::ConnectionError, 0, "client shut down");
    }
    for (auto& r : queue_) r->finish(WebResult::ConnectionError, 0, "client shut down");
    curl_multi_cleanup(curl_->multi);
}

WebRequestPtr WebClient::get(std::string url) { return get(std::move(url), config_.connectTimeout, config_.totalTimeout); }

WebRequestPtr WebClient::get(std::string url, std::chrono::milliseconds connectTimeout, std::chrono::milliseconds totalTimeout) {
    auto request = std::make_shared<WebRequest>(std::move(url));
    // At least 1 ms: libcurl takes a total timeout of 0 as no limit and a connect timeout of 0 as
    // its own default.
    request->connectTimeout_ = std::max(connectTimeout, std::chrono::milliseconds(1));
    request->totalTimeout_ = std::max(totalTimeout, std::chrono::milliseconds(1));
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(request);
    }
    curl_multi_wakeup(curl_->multi);
    return request;
}

void WebClient::setStreamingAssets(fs::path folder) {
    std::lock_guard lock(mutex_);
    config_.streamingAssets = std::move(folder);
}

fs::path WebClient::streamingAssets() const {
    std::lock_guard lock(mutex_);
    return config_.streamingAssets;
}

void WebClient::serveFile(WebRequest& request, const fs::path& folder) {
    auto refuse = [&](const std::string& why) {
        log::warn("net: cannot serve '", request.url(), "': ", why);
        request.finish(WebResult::ConnectionError, 0, "cannot serve " + request.url() + ": " + why);
    };
    StreamingPath resolved = resolveStreamingUrl(request.url(), folder);
    if (!resolved.ok()) return refuse(resolved.error);
    std::error_code ec;
    if (!fs::exists(resolved.path, ec)) return refuse("file not found");
    if (!fs::is_regular_file(resolved.path, ec)) return refuse("not a regular file");
    auto size = fs::file_size(resolved.path, ec);
    if (ec) return refuse(ec.message());
    if (size > config_.maxBodyBytes) return refuse("file larger than the body limit");
    std::ifstream in(resolved.path, std::ios::binary);
    request.body_.resize(size);
    // Fails when the file could not be opened or has become shorter than the size taken above; the
    // partial bytes are dropped.
    if (!in.read(reinterpret_cast<char*>(request.body_.data()), std::streamsize(size))) {
        request.body_.clear();
        return refuse("read error");
    }
    request.finish(WebResult::Success, 200, {});
}

void WebClient::run() {
    for (;;) {
        std::deque<WebRequestPtr> incoming;
        fs::path folder;
        std::size_t maxBody = 0;
        {
            std::lock_guard lock(mutex_);
            // Tested before the swap, so at shutdown the requests still waiting stay in queue_ for
            // the destructor to answer.
            if (stopping_) return;
            incoming.swap(queue_);
            // Copied so that files are read without holding the lock. A file URL is thus checked
            // against the folder set when the worker picks it up, not when get() was called.
            folder = config_.streamingAssets;
            maxBody = config_.maxBodyBytes;
        }
        for (auto& request : incoming) {
            std::string scheme = schemeOf(request->url());
            if (request->aborted_) {
                request->finish(WebResult::ConnectionError, 0, "aborted");
            } else if (scheme == "file") {
                serveFile(*request, folder);
            } else if (scheme != "http" && scheme != "https") {
                log::warn("net: refused '", request->url(), "': only http, https and file URLs are fetched");
                request->finish(WebResult::ConnectionError, 0, "unsupported URL scheme in " + request->url());
            } else {
                CURL* easy = curl_easy_init();
                auto t = std::make_unique<Transfer>();
                t->request = request;
                t->body = &request->body_;
                t->limit = maxBody;
                curl_easy_setopt(easy, CURLOPT_URL, request->url().c_str());
                curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
                curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
                curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
                curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
                // Without this, libcurl may use signals to time out name lookups, which does not
                // suit a program with several threads.
                curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
                curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(request->connectTimeout_.count()));
                curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(request->totalTimeout_.count()));
                curl_easy_setopt(easy, CURLOPT_USERAGENT, "Furrow/" FURROW_VERSION);
                curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
                curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
                curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
                curl_multi_add_handle(curl_->multi, easy);
                curl_->active.emplace(easy, std::move(t));
            }
        }

        // An abort set after this sweep waits for the next pass, unless the transfer ends first
        // and keeps its real result.
        for (auto it = curl_->active.begin(); it != curl_->active.end();) {
            if (!it->second->request->aborted_) {
                ++it;
                continue;
            }
            curl_multi_remove_handle(curl_->multi, it->first);
            curl_easy_cleanup(it->first);
            it->second->request->finish(WebResult::ConnectionError, 0, "aborted");
            it = curl_->active.erase(it);
        }

        int running = 0;
        curl_multi_perform(curl_->multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(curl_->multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // Copied out first, since the message does not survive removing the handle from the
            // multi.
            CURL* easy = msg->easy_handle;
            CURLcode code = msg->data.result;
            // The node owns the Transfer for the rest of this pass, because errorText is read
            // after the handle is freed.
            auto node = curl_->active.extract(easy);
            curl_multi_remove_handle(curl_->multi, easy);
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            curl_easy_cleanup(easy);
            Transfer& t = *node.mapped();
            WebRequest& r = *t.request;
            if (code != CURLE_OK) {
                // For an oversized body libcurl reports only a write error, so the flag supplies
                // the real reason. The status is passed on too, so a ConnectionError can carry
                // code 200.
                std::string why = t.tooLarge ? "response larger than the body limit"
                                             : (t.errorText[0] ? t.errorText : curl_easy_strerror(code));
                log::debug("net: GET ", r.url(), " failed: ", why);
                r.body_.clear();
                r.finish(WebResult::ConnectionError, status, why);
            } else if (status >= 400) {
                r.finish(WebResult::ProtocolError, status, "HTTP " + std::to_string(status));
            } else {
                r.finish(WebResult::Success, status, {});
            }
        }
        // Woken early by get() and the destructor; the cap bounds how late an abort lands.
        curl_multi_poll(curl_->multi, nullptr, 0, 50, nullptr);
    }
}

}  // namespace furrow
