#pragma once
// A recording of a run's player input, frame by frame, and its playback.
//
// The tape is JSON lines: a header (how the run started: scene, level, the settings
// keys at start, frame time and screen size), then one line per frame in which the
// input changed, then an end line with the outcome and the settings keys at the end.
//
//   {"tape":"furrow-input","version":1,"start":{...},"frameTime":0.0166,"screen":[1280,720],"prefs":{...}}
//   {"f":12,"down":["Mount"],"axes":{"Vertical":1},"click":["/Canvas/Start/OK"]}
//   {"f":13,"up":["Mount"]}
//   {"end":5400,"outcome":{...},"prefs":{...}}
//
// What a frame line holds is what the game saw during that frame: buttons and keys
// that went down or up, axes that changed, the pointer when it moved or was pressed,
// the real length of the frame when it was not the header's frame time (window runs),
// and the widget clicks made between the previous frame and this one. Playing a frame
// back presses and releases the same buttons between the same frames, so the virtual
// input reads exactly as it did; clicks are made again on the widget at the same path.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime/Engine.h"

namespace furrow::app {

struct TapeFrame {
    std::int64_t frame = 0;
    std::optional<double> realDelta;   // unset: the header's frame time
    std::vector<std::string> down, up, keyDown, keyUp;
    std::map<std::string, float> axes;
    std::optional<glm::vec2> pointer;
    std::optional<bool> pointerHeld;
    std::optional<int> touches;
    std::optional<glm::ivec2> screen;
    std::vector<std::string> clicks;

    bool empty() const;
    nlohmann::json toJson() const;
    static bool fromJson(const nlohmann::json& j, TapeFrame& out, std::string& error);
};

struct InputTape {
    nlohmann::json start = nlohmann::json::object();   // how the run began (see Runs.h)
    double frameTime = 1.0 / 60.0;
    glm::ivec2 screen{1280, 720};
    nlohmann::json startPrefs = nlohmann::json::object();
    std::int64_t firstFrame = 0;   // the frame count before the first recorded frame
    std::vector<TapeFrame> frames; // in frame order
    std::int64_t endFrame = 0;
    nlohmann::json outcome;        // null until the run ended
    nlohmann::json endPrefs = nlohmann::json::object();

    bool save(const std::filesystem::path& file, std::string& error) const;
    // False with "FILE: line N: what is wrong" for a file that cannot be used.
    static bool load(const std::filesystem::path& file, InputTape& out, std::string& error);
};

// Every settings key and its value, typed as the store holds it.
nlohmann::json settingsSnapshot(Engine& engine);
// Writes keys as snapshotted (ints, floats and strings).
void restoreSettings(Engine& engine, const nlohmann::json& prefs);

// Watches the virtual input as the game sees it each frame and writes it to a tape.
// Clicks made by code between frames are reported with noteClick.
class TapeRecorder final : public EngineSystem {
public:
    explicit TapeRecorder(Engine& engine, nlohmann::json start);
    ~TapeRecorder() override;
    TapeRecorder(const TapeRecorder&) = delete;
    TapeRecorder& operator=(const TapeRecorder&) = delete;

    int order() const override { return 1000; }
    void afterUpdate(Engine& engine) override;

    // A widget click that the next frame will follow.
    void noteClick(const std::string& path);
    // Closes the tape with the run's outcome and the settings at the end.
    InputTape finish(const nlohmann::json& outcome);

private:
    Engine& engine_;
    InputTape tape_;
    std::map<std::string, float> axes_;
    glm::vec2 pointer_{0.0f};
    bool pointerHeld_ = false;
    int touches_ = 0;
    glm::ivec2 screen_{0};
    std::vector<std::string> pendingClicks_;
    std::int64_t pendingClickFrame_ = -1;
    bool attached_ = false;
};

// Plays a tape's frames: before each frame, the input of that frame and its clicks.
class TapePlayer {
public:
    TapePlayer(Engine& engine, const InputTape& tape) : engine_(engine), tape_(tape) {}
    // Runs every recorded frame up to the end frame (or until the game quits).
    // Errors (a click whose widget is gone) are counted and logged, the run goes on.
    void playToEnd();
    int clickErrors() const { return clickErrors_; }

private:
    void apply(const TapeFrame& f);
    Engine& engine_;
    const InputTape& tape_;
    int clickErrors_ = 0;
};

// Clicks the first enabled component with a "click" method on the object at path,
// as the driver's click command does. Empty on success, else what went wrong.
std::string clickWidget(Engine& engine, const std::string& path);

}  // namespace furrow::app
