#pragma once
// A local stand-in for the analytics SDK. Events are appended to a file as JSON lines:
//   {"time":"2026-05-01T10:00:00.123Z","event":"level_failed_12","params":{"coins":3}}
//
// Contract:
// - The dependency check completes on the SDK's worker thread after the configured
//   latency, with the configured status. The default app exists only after a check
//   that found the dependencies available.
// - Collection starts disabled; events logged while it is disabled are dropped (and
//   recorded in callLog() as dropped).
// - logEvent() is thread-safe and writes its line before returning (flushed). A file
//   that cannot be written logs one error line naming it; events() still holds every
//   accepted event.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/sdk/CallLog.h"

namespace furrow {

enum class DependencyStatus {
    Available,
    Disabled,
    Corrupt,
    Missing,
    PermissionDenied,
    Updating,
    NeedsUpdate,
    Other,
};
const char* dependencyStatusName(DependencyStatus status);

using EventValue = std::variant<std::int64_t, double, std::string>;
using EventParams = std::vector<std::pair<std::string, EventValue>>;

struct AnalyticsConfig {
    std::filesystem::path eventFile;
    DependencyStatus dependencies = DependencyStatus::Available;
    std::chrono::milliseconds checkLatency{20};
};

struct AnalyticsApp {
    std::string name = "default";
};

class CallbackThread;

class Analytics {
public:
    explicit Analytics(AnalyticsConfig config);
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    void checkDependencies(std::function<void(DependencyStatus)> onDone);
    // Null until a dependency check found everything available.
    const AnalyticsApp* defaultApp() const;
    void setCollectionEnabled(bool enabled);
    bool collectionEnabled() const;

    // An empty name is refused with a warning.
    void logEvent(std::string_view name, const EventParams& params = {});
    // Names of the events written, in order.
    std::vector<std::string> events() const;

    const CallLog& callLog() const { return log_; }
    const std::filesystem::path& eventFile() const { return config_.eventFile; }

private:
    AnalyticsConfig config_;
    CallLog log_;
    mutable std::mutex mutex_;
    bool available_ = false;
    bool collecting_ = false;
    bool fileFailed_ = false;
    AnalyticsApp app_;
    std::ofstream out_;
    std::vector<std::string> events_;
    std::unique_ptr<CallbackThread> worker_;  // last: joined before the rest goes
};

}  // namespace furrow
