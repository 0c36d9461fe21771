/*
 * Keeps one flag, NetworkService, between a background connectivity routine and the event methods.
 * Each log method builds an event name and a log line and hands both to send, which starts a fresh
 * check but decides by the flag the earlier checks left. The check begun in start is therefore
 * what lets the first event through.
 */
#include "game/ads/TalloHandler.h"

#include <chrono>
#include <exception>

#include "game/ads/AdServices.h"
#include "game/core/GameState.h"
#include "platform/log/Log.h"
#include "platform/net/Reachability.h"

namespace game {
namespace {

// A check never holds its routine longer than this, whatever the address does.
constexpr std::chrono::milliseconds kCheckConnectTimeout{3000};
constexpr std::chrono::milliseconds kCheckTotalTimeout{5000};

}  // namespace

void TalloHandler::bind(furrow::Binder<TalloHandler>& b) {
    b.field("NetworkService", &TalloHandler::NetworkService)
     .method("CheckInternet", &TalloHandler::CheckInternet)
     .method("logLevelStarted", static_cast<void (TalloHandler::*)(std::string)>(&TalloHandler::logLevelStarted))
     .method("logLevelCompleted", static_cast<void (TalloHandler::*)(std::string)>(&TalloHandler::logLevelCompleted))
     .method("logLevelFailed", static_cast<void (TalloHandler::*)(int)>(&TalloHandler::logLevelFailed));
}

// Registers this instance as the running handler, so other code can find it through GameState.
void TalloHandler::awake() { GameState::get().running<TalloHandler>() = this; }

void TalloHandler::start() {
    if (furrow::reachability().isReachable()) {
        auto* analytics = &adServices().analytics();
        // Runs on the SDK's thread; it touches only the SDK (thread-safe) and the log.
        analytics->checkDependencies([analytics](furrow::DependencyStatus status) {
            if (status == furrow::DependencyStatus::Available) {
                analytics->defaultApp();
                analytics->setCollectionEnabled(true);
            } else {
                furrow::log::error("Could not resolve all Tallo dependencies: ", furrow::dependencyStatusName(status));
            }
        });
    }
    CheckInternet();
}

bool TalloHandler::CheckInternet() {
    // Read before the routine starts, so the answer is the earlier result even if the new check
    // finishes at once.
    const bool previous = NetworkService;
    startRoutine(ConnectivityCheck());
    return previous;
}

furrow::Routine TalloHandler::ConnectivityCheck() {
    auto request = adServices().web().get(adsConfig().connectivityCheckUrl, kCheckConnectTimeout, kCheckTotalTimeout);
    // A named awaiter: this compiler destroys a temporary in a co_await operand twice,
    // which would release the request's count once too often.
    furrow::wait::Until fetched([request] { return request->isDone(); });
    // The routine yields here until the request is done; NetworkService keeps its old value
    // meanwhile. With overlapping checks, the last one to finish sets it.
    co_await fetched;
    // Both tests must hold: a completed request with another status, such as 204, counts as not
    // connected.
    NetworkService = request->result() == furrow::WebResult::Success && request->responseCode() == 200;
}

// Shared end of the log methods. A standard exception from the check or the SDK ends as a debug
// line, so logging doesn't interrupt the caller's level flow.
void TalloHandler::send(const std::string& event, const std::string& line) {
    try {
        if (!CheckInternet()) return;
        adServices().analytics().logEvent(event);
        furrow::log::debug(line);
    } catch (const std::exception& e) {
        furrow::log::debug("Analytics: Error in Analytics: ", e.what());
    }
}

void TalloHandler::logLevelStarted(std::string Mode) {
    send("Mode_started_" + Mode, "Analytics: level_started" + Mode);
}

void TalloHandler::logLevelStarted(std::string Mode, std::string levelNo) {
    // Mode "A" and level "3" give the event "Mode_started_Alevel_started_3".
    send("Mode_started_" + Mode + "level_started_" + levelNo, "Analytics: level_started" + Mode + "_" + levelNo);
}

void TalloHandler::logLevelCompleted(std::string levelNo) {
    send("Level_completed_" + levelNo, "Analytics: level_completed_" + levelNo);
}

void TalloHandler::logLevelCompleted(std::string Mode, std::string levelNo) {
    send("Mode_completed_" + Mode + "Level_completed_" + levelNo, "Analytics: level_completed_" + Mode + "_" + levelNo);
}

void TalloHandler::logLevelFailed(int levelNo) {
    const std::string level = std::to_string(levelNo);
    send("level_failed_" + level, "Analytics: level_failed_" + level);
}

void TalloHandler::logLevelFailed(std::string Mode, std::string levelNo) {
    send("Mode_Failed_" + Mode + "Level_Failed_" + levelNo, "Analytics: level_Failed_" + Mode + "_" + levelNo);
}

}  // namespace game
