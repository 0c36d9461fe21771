#pragma once
// What the game may ask of the application around it: open a link, quit, keep the
// screen awake, where the streaming assets live, which platform this is.
//
// Contract:
// - openUrl() accepts only http and https links with a host and no spaces or control
//   characters; anything else is refused with a warning line naming it. An accepted
//   link is recorded (openedUrls()), and outside headless mode handed to xdg-open as a
//   single argument, without a shell. It returns at once; the opener is reaped on its
//   own thread.
// - Quit and keep-awake are flags; the frame loop and the window act on them.
// - All calls are thread-safe.
#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paths/InstallPaths.h"

namespace furrow {

struct AppControlConfig {
    bool headless = true;
    std::filesystem::path assetsRoot;  // empty: defaultAssetsRoot()
    // Told of every keep-awake change (on the caller's thread), so a window can act on it.
    std::function<void(bool)> keepAwakeChanged;
};

class AppControl {
public:
    explicit AppControl(AppControlConfig config = {});

    // True when the link was accepted (and, with a window, the opener started).
    bool openUrl(std::string_view url);
    std::vector<std::string> openedUrls() const;

    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    void setKeepScreenAwake(bool awake) {
        keepAwake_ = awake;
        if (config_.keepAwakeChanged) config_.keepAwakeChanged(awake);
    }
    bool keepScreenAwake() const { return keepAwake_; }

    // <assets>/StreamingAssets unless set.
    std::filesystem::path streamingAssetsPath() const;
    void setStreamingAssetsPath(std::filesystem::path folder);

    bool headless() const { return config_.headless; }
    static const char* platformName() { return "Linux"; }

private:
    AppControlConfig config_;
    mutable std::mutex mutex_;
    std::vector<std::string> opened_;
    std::filesystem::path streaming_;
    std::atomic<bool> quit_{false};
    std::atomic<bool> keepAwake_{false};
};

// Why `url` may not be opened as an external link; empty when it may.
std::string externalLinkProblem(std::string_view url);

}  // namespace furrow
