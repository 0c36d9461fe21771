// Web requests in the browser build: http and https through the browser's fetch (which
// follows redirects itself and applies the page's cross-origin rules), file URLs from
// the streaming-assets folder of the packed files. Completions arrive on the main
// thread's event loop, between frames.
#include "platform/net/WebRequest.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>

#include "platform/log/Log.h"
#include "platform/net/StreamingPath.h"

namespace furrow {
namespace fs = std::filesystem;

namespace {

// Returns the part before "://" in lower case, or an empty string when there is none, which get()
// refuses like any unknown scheme.
std::string schemeOf(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos) return {};
    std::string s = url.substr(0, colon);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Lives from the start of a fetch to its completion, whatever becomes of the client.
struct Transfer {
    // Shared ownership keeps the request valid for the callback even if the client and the caller
    // have both let go of it.
    WebRequestPtr request;
    std::size_t limit = 0;
};

}  // namespace

// The header befriends this struct, which lets the free callback below reach private members. The
// body goes in before finish(), so isDone() cannot turn true while it is still missing.
struct FetchCompletion {
    static void complete(WebRequest& r, WebResult result, long code, std::string error, std::vector<std::uint8_t> body) {
        r.body_ = std::move(body);
        r.finish(result, code, std::move(error));
    }
};

namespace {

// Registered for both success and failure, so either outcome is sorted here by status, and the
// fetch and its Transfer are released in one place.
void onFetchDone(emscripten_fetch_t* fetch) {
    auto* t = static_cast<Transfer*>(fetch->userData);
    WebRequest& r = *t->request;
    const long status = fetch->status;
    // The client's destructor may have answered first. That result stands, and only the clean-up
    // at the end is left to do.
    if (r.isDone()) {
        // Aborted or shut down meanwhile: already answered.
    } else if (status == 0) {
        log::debug("net: GET ", r.url(), " failed: no answer");
        FetchCompletion::complete(r, WebResult::ConnectionError, 0, "no answer (network error or refused by the page's rules)", {});
    } else if (std::size_t(fetch->numBytes) > t->limit) {
        // The whole response is already in memory, so the limit only decides whether it is handed
        // on. It is tested before the status: an oversized 404 becomes a ConnectionError with code
        // 404.
        FetchCompletion::complete(r, WebResult::ConnectionError, status, "response larger than the body limit", {});
    } else {
        // Copied, because closing the fetch releases its buffer.
        std::vector<std::uint8_t> body(fetch->data, fetch->data + fetch->numBytes);
        if (status >= 400)
            FetchCompletion::complete(r, WebResult::ProtocolError, status, "HTTP " + std::to_string(status), std::move(body));
        else
            FetchCompletion::complete(r, WebResult::Success, status, {}, std::move(body));
    }
    emscripten_fetch_close(fetch);
    delete t;
}

}  // namespace

// Fills the slot the shared header declares, though no curl handle exists here: just the requests
// the destructor may have to answer.
struct WebClient::Curl {
    std::vector<WebRequestPtr> active;   // answered "client shut down" when the client goes first
};

// Needs no lock or notification, as waitFor() never sleeps here. done_ is still set last, after
// the fields it vouches for.
void WebRequest::finish(WebResult result, long code, std::string error) {
    result_ = result;
    responseCode_ = code;
    error_ = std::move(error);
    done_.store(true, std::memory_order_release);
}

// One thread: nothing can complete while the caller waits, so this only reports.
bool WebRequest::waitFor(std::chrono::milliseconds) const { return isDone(); }

// No thread is started, so worker_ stays empty and the destructor has nothing to join.
WebClient::WebClient(WebClientConfig config) : config_(std::move(config)), curl_(std::make_unique<Curl>()) {}

// The fetches themselves are not stopped. When one ends later, onFetchDone finds its request done
// and only frees memory.
WebClient::~WebClient() {
    for (auto& r : curl_->active)
        if (!r->isDone()) r->finish(WebResult::ConnectionError, 0, "client shut down");
}

WebRequestPtr WebClient::get(std::string url) { return get(std::move(url), config_.connectTimeout, config_.totalTimeout); }

WebRequestPtr WebClient::get(std::string url, std::chrono::milliseconds connectTimeout, std::chrono::milliseconds totalTimeout) {
    auto request = std::make_shared<WebRequest>(std::move(url));
    request->connectTimeout_ = std::max(connectTimeout, std::chrono::milliseconds(1));
    // At least 1 ms, also because the value is cast to unsigned below, where -1 would turn into
    // 4294967295.
    request->totalTimeout_ = std::max(totalTimeout, std::chrono::milliseconds(1));
    const std::string scheme = schemeOf(request->url());
    if (scheme == "file") {
        // Read within the call, so the caller's first isDone() is already true; the same holds for
        // a refused scheme.
        serveFile(*request, config_.streamingAssets);
        return request;
    }
    if (scheme != "http" && scheme != "https") {
        log::warn("net: refused '", request->url(), "': only http, https and file URLs are fetched");
        request->finish(WebResult::ConnectionError, 0, "unsupported URL scheme in " + request->url());
        return request;
    }
    // Pruned at each new fetch, so the list does not keep finished requests and their bodies for
    // the client's whole life.
    std::erase_if(curl_->active, [](const WebRequestPtr& r) { return r->isDone(); });
    curl_->active.push_back(request);
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // The browser has no separate connect timeout: the whole request gets the total one.
    attr.timeoutMSecs = unsigned(request->totalTimeout_.count());
    // Ownership passes to onFetchDone, which deletes it. The limit is copied in because the client
    // may be gone by then.
    attr.userData = new Transfer{request, config_.maxBodyBytes};
    attr.onsuccess = onFetchDone;
    attr.onerror = onFetchDone;
    emscripten_fetch(&attr, request->url().c_str());
    return request;
}

void WebClient::setStreamingAssets(fs::path folder) { config_.streamingAssets = std::move(folder); }

fs::path WebClient::streamingAssets() const { return config_.streamingAssets; }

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
    // A file of exactly the limit is still served.
    if (size > config_.maxBodyBytes) return refuse("file larger than the body limit");
    std::ifstream in(resolved.path, std::ios::binary);
    request.body_.resize(size);
    // A failed open also ends up here, since reading from an unopened stream fails.
    if (!in.read(reinterpret_cast<char*>(request.body_.data()), std::streamsize(size))) {
        request.body_.clear();
        return refuse("read error");
    }
    request.finish(WebResult::Success, 200, {});
}

// Defined only because the shared header declares it; the browser's event loop does the worker's
// job.
void WebClient::run() {}

}  // namespace furrow
