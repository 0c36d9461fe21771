#pragma once
// Analytics: sets up the analytics SDK at start (only when the network is reachable
// then) and sends one named event per level start, completion or failure. Events carry
// no parameters: mode and level are part of the name.
//
// Before each event a connectivity check starts (a GET of the configured address; only
// a final 200 counts as connected). The event goes out only when the check before it
// found the internet reachable; otherwise it is dropped, never queued.
#include <string>

#include "platform/runtime/Engine.h"

namespace game {

class TalloHandler : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "TalloHandler";
    static void bind(furrow::Binder<TalloHandler>& b);

    // Result of the last completed connectivity check; false until one completes.
    bool NetworkService = false;

    void awake() override;
    void start() override;

    // Starts a new check and answers with the previous result.
    bool CheckInternet();

    void logLevelStarted(std::string Mode);
    void logLevelStarted(std::string Mode, std::string levelNo);
    void logLevelCompleted(std::string levelNo);
    void logLevelCompleted(std::string Mode, std::string levelNo);
    void logLevelFailed(int levelNo);
    void logLevelFailed(std::string Mode, std::string levelNo);

private:
    furrow::Routine ConnectivityCheck();
    void send(const std::string& event, const std::string& line);
};

}  // namespace game
