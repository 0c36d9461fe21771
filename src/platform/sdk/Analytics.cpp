/*
 * Appends analytics events to a file as JSON lines, keeps their names in memory, and answers
 * dependency checks from a worker thread. One mutex guards the availability and collection flags,
 * the name list and the output stream; the call log has its own lock, so it can be written with or
 * without that mutex held. Events count only after setCollectionEnabled(true), whatever the
 * dependency check found.
 */
#include "platform/sdk/Analytics.h"

#include <nlohmann/json.hpp>

#include <ctime>

#include "platform/log/Log.h"
#include "platform/sdk/CallbackThread.h"

namespace furrow {

namespace {

// strftime has no field for milliseconds, so they are taken from the same clock reading and added
// after it: 1007 ms past the epoch gives 1007 % 1000 = 7 and "1970-01-01T00:00:01.007Z".
std::string utcNow() {
    auto now = std::chrono::system_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    char out[48];
    std::snprintf(out, sizeof out, "%s.%03dZ", buf, int(ms));
    return out;
}

}  // namespace

const char* dependencyStatusName(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::Disabled: return "Disabled";
        case DependencyStatus::Corrupt: return "Corrupt";
        case DependencyStatus::Missing: return "Missing";
        case DependencyStatus::PermissionDenied: return "PermissionDenied";
        case DependencyStatus::Updating: return "Updating";
        case DependencyStatus::NeedsUpdate: return "NeedsUpdate";
        case DependencyStatus::Other: return "Other";
    }
    return "?";
}

Analytics::Analytics(AnalyticsConfig config) : config_(std::move(config)), worker_(std::make_unique<CallbackThread>()) {}

// Defined here because the header only forward-declares CallbackThread, and unique_ptr needs the
// full type to delete it.
Analytics::~Analytics() { worker_.reset(); }

void Analytics::checkDependencies(std::function<void(DependencyStatus)> onDone) {
    log_.add("call checkDependencies");
    worker_->after(config_.checkLatency, [this, onDone] {
        DependencyStatus status = config_.dependencies;
        {
            // The flag is set before onDone runs, so the callback already sees defaultApp(). The
            // lock ends first, because a callback that calls back into this object would otherwise
            // deadlock.
            std::lock_guard l(mutex_);
            available_ = status == DependencyStatus::Available;
        }
        log_.add(std::string("event dependencies status=") + dependencyStatusName(status));
        if (onDone) onDone(status);
    });
}

const AnalyticsApp* Analytics::defaultApp() const {
    std::lock_guard l(mutex_);
    return available_ ? &app_ : nullptr;
}

void Analytics::setCollectionEnabled(bool enabled) {
    log_.add(std::string("call setCollectionEnabled ") + (enabled ? "true" : "false"));
    std::lock_guard l(mutex_);
    collecting_ = enabled;
}

bool Analytics::collectionEnabled() const {
    std::lock_guard l(mutex_);
    return collecting_;
}

void Analytics::logEvent(std::string_view name, const EventParams& params) {
    if (name.empty()) {
        log::warn("analytics: refused an event with an empty name");
        return;
    }
    // Held through the file write, so lines from different threads do not mix and events() has the
    // same order as the file.
    std::lock_guard l(mutex_);
    if (!collecting_) {
        log_.add("dropped event " + std::string(name) + " (collection disabled)");
        return;
    }
    log_.add("call logEvent " + std::string(name));
    events_.emplace_back(name);

    // The JSON object sorts its keys, so a line reads event, params, time.
    nlohmann::json line{{"time", utcNow()}, {"event", name}};
    if (!params.empty()) {
        nlohmann::json p = nlohmann::json::object();
        // Not a structured binding: clang before 16 cannot capture one in the lambda.
        for (const auto& param : params) std::visit([&](const auto& v) { p[param.first] = v; }, param.second);
        line["params"] = std::move(p);
    }
    // After one failure the file is not tried again.
    if (fileFailed_) return;
    // Opened by the first accepted event, so a run that never collects creates no file.
    if (!out_.is_open()) {
        if (!config_.eventFile.parent_path().empty()) {
            std::error_code ec;
            // The error is not checked here: if the folder is missing, the open below fails and is
            // reported there.
            std::filesystem::create_directories(config_.eventFile.parent_path(), ec);
        }
        out_.open(config_.eventFile, std::ios::app);
    }
    // Replacement characters stand in for invalid UTF-8 rather than losing the event.
    if (out_) out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n' << std::flush;
    // Catches a failed open as well as a failed write or flush.
    if (!out_) {
        fileFailed_ = true;
        log::error("analytics: cannot write events to '", config_.eventFile.string(), "'; further events stay in memory only");
    }
}

std::vector<std::string> Analytics::events() const {
    std::lock_guard l(mutex_);
    return events_;
}

}  // namespace furrow
