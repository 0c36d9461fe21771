#pragma once
// The program's autopilot, recording and replay runs.
//
//   furrow --headless --autopilot --level N [--idle]   one level from the gameplay scene
//   furrow --headless --autopilot --campaign           from the startup scene through every level
//   ... --careful                                      either, driven by the careful profile
//   furrow --record FILE ...                           any run, its input written to FILE
//   furrow --headless --replay FILE                    a recorded run played back and checked
//
// Each level played prints one JSON line when it ends:
//   {"level":3,"outcome":"won","time":71.4,"limit":180,"share":0.397,"coins":700,"frames":4290}
#include <ostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "platform/runtime/Engine.h"

namespace furrow::app {

// One level seen through: from the gameplay scene's load to its outcome panel.
struct LevelResult {
    int level = -1;
    std::string outcome = "unfinished";   // "won", "lost", "unfinished"
    double time = 0.0;                    // seconds of the clock used
    double limit = 0.0;                   // the level's time limit
    int coins = 0;                        // "money" gained
    long long shownPaid = 0;              // what the win panel says the level paid
    std::int64_t frames = 0;              // frames from the load to the outcome
    std::string task;                     // the autopilot's last task, when it played
    nlohmann::ordered_json guide;         // when it played: {"checked","missed","misses"} of the arrow
    nlohmann::ordered_json toJson() const;
};

// Watches every frame for gameplay scenes and their outcome panels; the same watcher
// reports a played run and its replay, so the two can be compared.
class RunWatcher final : public EngineSystem {
public:
    explicit RunWatcher(Engine& engine);
    ~RunWatcher() override;
    RunWatcher(const RunWatcher&) = delete;
    RunWatcher& operator=(const RunWatcher&) = delete;

    int order() const override { return 1000; }
    void endFrame(Engine& engine) override;

    const std::vector<LevelResult>& results() const { return results_; }
    std::vector<LevelResult>& results() { return results_; }
    // Results that ended since the last call.
    std::vector<LevelResult> takeFinished();
    nlohmann::json outcomeJson() const;

private:
    Engine& engine_;
    std::vector<LevelResult> results_;
    std::size_t reported_ = 0;
    int scenesSeen_ = 0;
    bool inLevel_ = false;
    std::int64_t levelStartFrame_ = 0;
    int moneyAtStart_ = 0;
};

// False (with a message) when --record names a file that cannot be written.
bool recordingWritable(const Options& options, std::ostream& err);

// Runs the autopilot (options.autopilot) or a replay (options.replay).
int runAutopilotProgram(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace furrow::app
