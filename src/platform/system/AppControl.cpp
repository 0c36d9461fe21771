/*
 * Checks outgoing links, records the accepted ones and passes them to the platform, and holds the
 * streaming folder. openUrl runs the check first, so a refused link is neither recorded nor
 * opened; it then records, and only after that chooses between headless mode, a browser tab and a
 * spawned process. The mutex guards the list and the folder, and is released before an opener
 * starts.
 */
#include "platform/system/AppControl.h"

#include <spawn.h>
#include <sys/wait.h>
#ifdef __EMSCRIPTEN__
#include "platform/system/web/Browser.h"
#endif

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/log/Log.h"

extern char** environ;

namespace furrow {

std::string externalLinkProblem(std::string_view url) {
    auto colon = url.find("://");
    if (colon == std::string_view::npos) return "not an absolute link";
    std::string scheme(url.substr(0, colon));
    // Lower-cases a copy, so HTTPS passes too. The cast matters because tolower is undefined for
    // negative char values.
    for (auto& c : scheme) c = char(std::tolower((unsigned char)c));
    if (scheme != "http" && scheme != "https") return "only http and https links are opened";
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return "spaces or control characters in the link";
    }
    std::string_view rest = url.substr(colon + 3);
    std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    // Drops user information before the host test: u@h:80 becomes h:80 and passes, while u@:80
    // becomes :80 and is refused.
    if (auto at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
    if (host.empty() || host.front() == ':') return "no host in the link";
    return {};
}

AppControl::AppControl(AppControlConfig config) : config_(std::move(config)) {
    if (config_.assetsRoot.empty()) config_.assetsRoot = defaultAssetsRoot();
    streaming_ = config_.assetsRoot / "StreamingAssets";
}

bool AppControl::openUrl(std::string_view url) {
    if (std::string problem = externalLinkProblem(url); !problem.empty()) {
        log::warn("system: refused to open link '", url, "': ", problem);
        return false;
    }
    {
        std::lock_guard l(mutex_);
        opened_.emplace_back(url);
    }
    if (config_.headless) {
        log::debug("system: link recorded (headless): ", url);
        return true;
    }
#ifdef __EMSCRIPTEN__
    web::openInNewTab(std::string(url));
    return true;
#else
    std::string link(url);
    char opener[] = "xdg-open";
    // argv takes mutable char pointers, hence the local copies of the name and the link.
    char* argv[] = {opener, link.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns its error number, so rc rather than errno goes to strerror.
    int rc = posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ);
    if (rc != 0) {
        log::error("system: cannot start xdg-open for '", url, "': ", std::strerror(rc));
        return false;
    }
    // Without a wait the finished child would stay a zombie. pid is captured by value because the
    // detached thread can outlive this call.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
#endif
}

std::vector<std::string> AppControl::openedUrls() const {
    std::lock_guard l(mutex_);
    return opened_;
}

std::filesystem::path AppControl::streamingAssetsPath() const {
    std::lock_guard l(mutex_);
    return streaming_;
}

void AppControl::setStreamingAssetsPath(std::filesystem::path folder) {
    std::lock_guard l(mutex_);
    streaming_ = std::move(folder);
}

}  // namespace furrow
