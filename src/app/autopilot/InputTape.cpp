/*
 * Turns a run's virtual input into a tape, stores the tape as lines of JSON, and feeds it back
 * into an engine. While recording, afterUpdate compares the input with what it last wrote and
 * appends a frame only when something differs; finish then adds the outcome and hands the tape
 * over for save. On the way back, load checks the text line by line, and playToEnd applies each
 * stored frame just before the engine runs the frame of that number. Absolute frame numbers tie
 * the two halves together, so they must rise strictly through the tape.
 */
#include "app/autopilot/InputTape.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "game/core/Level_Manager.h"
#include "platform/log/Log.h"
#include "platform/scene/JsonLimits.h"
#include "platform/runtime/Screen.h"
#include "platform/store/SettingsStore.h"

namespace furrow::app {

using Json = nlohmann::json;

namespace {

constexpr const char* kTapeKind = "furrow-input";
// load accepts exactly this number, and its refusal message spells out the 1, so the two change
// together.
constexpr int kTapeVersion = 1;
// About 19 days of play at 60 frames a second: more than any run records, few enough
// that the replay of a forged tape still ends.
constexpr std::int64_t kMaxTapeFrame = 100'000'000;
constexpr int kLastLevel = game::Level_Manager::Total_Levels;

// The unsigned comparison comes before the signed read because a value above the signed 64-bit
// range does not survive that conversion: 18446744073709551615 would read as -1. A number written
// as 60.0 is refused, since JSON holds it as a float.
bool frameNumber(const Json& v) {
    return v.is_number_integer() && !(v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(kMaxTapeFrame)) &&
           v.get<std::int64_t>() >= 0 && v.get<std::int64_t>() <= kMaxTapeFrame;
}

// Works on its own copy. Sorting keeps the order of names on a tape independent of the order in
// which the input lists them.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// A missing key is a success that leaves out untouched. On failure out may already hold the names
// before the bad one, so the caller has to give up the frame.
bool readStrings(const Json& j, const char* key, std::vector<std::string>& out, std::string& error) {
    if (!j.contains(key)) return true;
    const Json& v = j[key];
    if (!v.is_array()) {
        error = std::string("\"") + key + "\" must be a list of names";
        return false;
    }
    for (auto& e : v) {
        if (!e.is_string()) {
            error = std::string("\"") + key + "\" must hold names only";
            return false;
        }
        out.push_back(e.get<std::string>());
    }
    return true;
}

}  // namespace

// The optionals are tested for presence, not for their value: pointerHeld set to false records a
// release and must keep the frame on the tape. The frame number alone does not count as content.
bool TapeFrame::empty() const {
    return !realDelta && down.empty() && up.empty() && keyDown.empty() && keyUp.empty() && axes.empty() &&
           !pointer && !pointerHeld && !touches && !screen && clicks.empty();
}

// A key left out means "no change" to the player, so each member is written only when it holds
// something.
Json TapeFrame::toJson() const {
    Json j = {{"f", frame}};
    if (realDelta) j["dt"] = *realDelta;
    if (!down.empty()) j["down"] = down;
    if (!up.empty()) j["up"] = up;
    if (!keyDown.empty()) j["keyDown"] = keyDown;
    if (!keyUp.empty()) j["keyUp"] = keyUp;
    if (!axes.empty()) j["axes"] = axes;
    if (pointer) j["pointer"] = {pointer->x, pointer->y};
    if (pointerHeld) j["held"] = *pointerHeld;
    if (touches) j["touches"] = *touches;
    if (screen) j["screen"] = {screen->x, screen->y};
    if (!clicks.empty()) j["click"] = clicks;
    return j;
}

// Checks the shape of one line only. Whether the frame number is in range and in order depends on
// the header and the lines before it, so load decides that. After a failure out may be partly
// filled.
bool TapeFrame::fromJson(const Json& j, TapeFrame& out, std::string& error) {
    if (!j.is_object() || !j.contains("f") || !j["f"].is_number_integer()) {
        error = "a frame line needs \"f\", a whole frame number";
        return false;
    }
    out = {};
    out.frame = j["f"].get<std::int64_t>();
    if (j.contains("dt")) {
        if (!j["dt"].is_number() || !(j["dt"].get<double>() >= 0.0) || !std::isfinite(j["dt"].get<double>())) {
            error = "\"dt\" must be a frame length in seconds, 0 or more";
            return false;
        }
        out.realDelta = j["dt"].get<double>();
    }
    if (!readStrings(j, "down", out.down, error) || !readStrings(j, "up", out.up, error) ||
        !readStrings(j, "keyDown", out.keyDown, error) || !readStrings(j, "keyUp", out.keyUp, error) ||
        !readStrings(j, "click", out.clicks, error))
        return false;
    if (j.contains("axes")) {
        if (!j["axes"].is_object()) {
            error = "\"axes\" must map axis names to numbers";
            return false;
        }
        for (auto it = j["axes"].begin(); it != j["axes"].end(); ++it) {
            if (!it.value().is_number()) {
                error = "axis \"" + it.key() + "\" must be a number";
                return false;
            }
            // Whole numbers are accepted too, so 1 and 1.0 give the same axis value.
            out.axes[it.key()] = it.value().get<float>();
        }
    }
    if (j.contains("pointer")) {
        const Json& p = j["pointer"];
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
            error = "\"pointer\" must be [x, y] in pixels";
            return false;
        }
        out.pointer = glm::vec2(p[0].get<float>(), p[1].get<float>());
    }
    if (j.contains("held")) {
        if (!j["held"].is_boolean()) {
            error = "\"held\" must be true or false";
            return false;
        }
        out.pointerHeld = j["held"].get<bool>();
    }
    if (j.contains("touches")) {
        if (!j["touches"].is_number_integer()) {
            error = "\"touches\" must be a whole number";
            return false;
        }
        out.touches = j["touches"].get<int>();
    }
    if (j.contains("screen")) {
        const Json& s = j["screen"];
        if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() || !s[1].is_number_integer()) {
            error = "\"screen\" must be [width, height] in pixels";
            return false;
        }
        out.screen = glm::ivec2(s[0].get<int>(), s[1].get<int>());
    }
    return true;
}

// An existing file is emptied as soon as it is opened, so a failed save does not leave the earlier
// recording behind.
bool InputTape::save(const std::filesystem::path& file, std::string& error) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = file.string() + ": cannot be written";
        return false;
    }
    // ordered_json keeps keys as inserted, which puts "tape" and "version" at the front of the
    // file; plain json would sort them by name.
    nlohmann::ordered_json header;
    header["tape"] = kTapeKind;
    header["version"] = kTapeVersion;
    header["start"] = start;
    header["frameTime"] = frameTime;
    header["screen"] = {screen.x, screen.y};
    header["firstFrame"] = firstFrame;
    header["prefs"] = startPrefs;
    // An indent of -1 keeps each value on a single line, which load relies on when it splits the
    // file by newline. The replace handler substitutes invalid UTF-8 in a path or setting, where
    // the default handler would throw.
    auto line = [&out](const auto& j) { out << j.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n'; };
    line(header);
    for (auto& f : frames) line(f.toJson());
    nlohmann::ordered_json end;
    end["end"] = endFrame;
    end["outcome"] = outcome;
    end["prefs"] = endPrefs;
    line(end);
    // Buffered output can fail as late as the flush, for instance on a full disk, so the stream is
    // tested only after it.
    out.flush();
    if (!out) {
        error = file.string() + ": writing failed";
        return false;
    }
    return true;
}

// Expects the header first, then frames in rising order, then the end line. out is reset at the
// start and filled along the way, so its contents mean something only when the result is true.
bool InputTape::load(const std::filesystem::path& file, InputTape& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be opened";
        return false;
    }
    out = {};
    std::string text;
    int lineNo = 0;
    bool haveHeader = false, haveEnd = false;
    std::int64_t lastFrame = -1;
    // Returns false so that a check can report and leave in one statement. lineNo is captured by
    // reference and counts blank lines too, so the message matches what a text editor shows.
    auto bad = [&](const std::string& what) {
        error = file.string() + ": line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (std::getline(in, text)) {
        ++lineNo;
        // The file is read in binary mode, so a blank line with Windows line endings arrives as a
        // lone "\r". After a JSON value the same character is plain whitespace to the parser.
        if (text.empty() || text == "\r") continue;
        Json j;
        // Runs on the raw text, so a line it objects to never reaches the parser.
        if (std::string deep = jsonNestingError(text); !deep.empty()) return bad("not JSON: " + deep);
        try {
            j = Json::parse(text);
        } catch (const Json::parse_error& e) {
            return bad(std::string("not JSON: ") + e.what());
        }
        if (!haveHeader) {
            // The object test has to come first, because value() throws on anything that is not an
            // object.
            if (!j.is_object() || j.value("tape", "") != kTapeKind) return bad("not an input recording (no \"tape\": \"furrow-input\" header)");
            // A missing version reads as 0 and is refused; the message then shows it as null.
            if (j.value("version", 0) != kTapeVersion) return bad("recording version " + j.value("version", Json()).dump() + " is not 1");
            if (!j.contains("frameTime") || !j["frameTime"].is_number() || !(j["frameTime"].get<double>() > 0.0) ||
                j["frameTime"].get<double>() > 1.0)
                return bad("\"frameTime\" must be seconds per frame, above 0 and at most 1");
            out.frameTime = j["frameTime"].get<double>();
            out.start = j.value("start", Json::object());
            if (!out.start.is_object()) return bad("\"start\" must be an object");
            out.startPrefs = j.value("prefs", Json::object());
            if (!out.startPrefs.is_object()) return bad("\"prefs\" must be an object");
            // Without this key the screen keeps the default size of InputTape.
            if (j.contains("screen")) {
                const Json& s = j["screen"];
                if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() || !s[1].is_number_integer() ||
                    s[0].get<int>() < 1 || s[1].get<int>() < 1)
                    return bad("\"screen\" must be [width, height] in pixels");
                out.screen = {s[0].get<int>(), s[1].get<int>()};
            }
            if (!out.start.contains("mode") || !out.start["mode"].is_string() ||
                (out.start["mode"] != "level" && out.start["mode"] != "campaign" && out.start["mode"] != "scene"))
                return bad("\"start\".\"mode\" must be \"level\", \"campaign\" or \"scene\", not " +
                           out.start.value("mode", Json()).dump());
            if (out.start.contains("levels") &&
                (!out.start["levels"].is_number_integer() || out.start["levels"].get<std::int64_t>() < 0 ||
                 out.start["levels"].get<std::int64_t>() > kLastLevel))
                return bad("\"start\".\"levels\" must be a level from 0 to " + std::to_string(kLastLevel) + ", not " +
                           out.start["levels"].dump());
            // An absent firstFrame is allowed and becomes 0 below.
            if (j.contains("firstFrame") && !frameNumber(j["firstFrame"]))
                return bad("\"firstFrame\" must be a frame number from 0 to " + std::to_string(kMaxTapeFrame));
            out.firstFrame = j.value("firstFrame", std::int64_t{0});
            haveHeader = true;
            continue;
        }
        if (haveEnd) return bad("text after the end line");
        // Recognised before frames are parsed, so a line with both "end" and "f" closes the tape.
        // Anything that is not an object falls through to TapeFrame::fromJson, which reports it.
        if (j.is_object() && j.contains("end")) {
            if (!frameNumber(j["end"]))
                return bad("\"end\" must be a frame number from 0 to " + std::to_string(kMaxTapeFrame));
            out.endFrame = j["end"].get<std::int64_t>();
            // Equality is fine: the run may end on a frame that had input. With no frames
            // recorded, lastFrame is still -1 and any valid end passes.
            if (out.endFrame < lastFrame) return bad("the end frame comes before the last recorded frame");
            out.outcome = j.value("outcome", Json());
            out.endPrefs = j.value("prefs", Json::object());
            haveEnd = true;
            continue;
        }
        TapeFrame f;
        std::string why;
        if (!TapeFrame::fromJson(j, f, why)) return bad(why);
        if (f.frame > kMaxTapeFrame) return bad("frame " + std::to_string(f.frame) + " is beyond what a run can hold");
        if (f.realDelta && *f.realDelta > 1.0) return bad("a frame's length \"dt\" must be at most 1 second");
        // firstFrame is the count before recording began, so with firstFrame 100 the earliest
        // valid line is 101. After a line for 105, both 104 and a second 105 are refused, because
        // playback applies at most one line per engine frame.
        if (f.frame <= lastFrame || f.frame <= out.firstFrame) return bad("frame " + std::to_string(f.frame) + " is out of order");
        lastFrame = f.frame;
        out.frames.push_back(std::move(f));
    }
    if (!haveHeader) {
        error = file.string() + ": empty: no recording header";
        return false;
    }
    // The end line is what tells playToEnd where to stop.
    if (!haveEnd) {
        error = file.string() + ": the recording has no end line (the run was cut short)";
        return false;
    }
    return true;
}

Json settingsSnapshot(Engine& engine) {
    SettingsStore& store = engine.settings();
    Json all = Json::object();
    // The store does not say which type a key holds: a typed read that ignores its
    // default is the key's type.
    for (auto& [key, text] : store.dump()) {
        // An int of 7 answers 7 to both defaults and is stored as an int. For a key of another
        // type the reads give 0 and 1, which differ, so the next type is tried, with string as the
        // last resort.
        if (store.getInt(key, 0) == store.getInt(key, 1)) all[key] = store.getInt(key);
        else if (store.getFloat(key, 0.0f) == store.getFloat(key, 1.0f)) all[key] = store.getFloat(key);
        else all[key] = store.getString(key);
    }
    return all;
}

// Adds or overwrites the keys given and leaves other keys in the store as they are.
void restoreSettings(Engine& engine, const Json& prefs) {
    SettingsStore& store = engine.settings();
    for (auto it = prefs.begin(); it != prefs.end(); ++it) {
        const Json& v = it.value();
        // The integer test must precede is_number, which is true for integers as well. A float
        // setting of 1.0 is written as 1.0 and so comes back as a float.
        if (v.is_number_integer()) store.setInt(it.key(), v.get<int>());
        else if (v.is_number()) store.setFloat(it.key(), v.get<float>());
        else if (v.is_string()) store.setString(it.key(), v.get<std::string>());
    }
}

// The starting values are taken before the recorder joins the engine, so the first recorded frame
// is compared with the state at construction. The engine must outlive the recorder, whose
// destructor still uses it.
TapeRecorder::TapeRecorder(Engine& engine, Json start) : engine_(engine) {
    tape_.start = std::move(start);
    tape_.frameTime = engine.options().headlessFrameTime;
    tape_.screen = {screen::width(), screen::height()};
    screen_ = tape_.screen;
    tape_.startPrefs = settingsSnapshot(engine);
    tape_.firstFrame = engine.clock().frameCount;
    engine.addSystem(this);
    attached_ = true;
}

TapeRecorder::~TapeRecorder() {
    if (attached_) engine_.removeSystem(this);
}

// A click made between frames belongs to the frame about to run: at count 41 it is held for frame
// 42. Several clicks before the same frame are kept in order, while leftovers meant for a
// different frame are dropped.
void TapeRecorder::noteClick(const std::string& path) {
    std::int64_t next = engine_.clock().frameCount + 1;
    if (pendingClickFrame_ != next) pendingClicks_.clear();
    pendingClickFrame_ = next;
    pendingClicks_.push_back(path);
}

void TapeRecorder::afterUpdate(Engine& engine) {
    const VirtualInput& in = engine.input();
    const Clock& clock = engine.clock();
    TapeFrame f;
    f.frame = clock.frameCount;
    // The header's time is narrowed to float first, because 1/60 as a double does not equal its
    // own float rounding and frames of normal length would then each carry a "dt".
    if (static_cast<float>(tape_.frameTime) != clock.unscaledDeltaTime) f.realDelta = clock.unscaledDeltaTime;
    // Only the changes are stored: a button held for 100 frames gives one "down" and one "up", and
    // playback leaves it pressed in between.
    for (auto& b : sorted(in.buttonNames())) {
        if (in.buttonDown(b)) f.down.push_back(b);
        if (in.buttonUp(b)) f.up.push_back(b);
    }
    for (auto& k : sorted(in.keyNames())) {
        if (in.keyDown(k)) f.keyDown.push_back(k);
        if (in.keyUp(k)) f.keyUp.push_back(k);
    }
    for (auto& a : sorted(in.axisNames())) {
        float v = in.axis(a);
        auto it = axes_.find(a);
        // An axis not seen before counts as 0. The readings 0, 1, 1, 0 therefore write a 1 on the
        // second frame and a 0 on the fourth, and nothing on the others.
        if ((it == axes_.end() && v != 0.0f) || (it != axes_.end() && it->second != v)) {
            f.axes[a] = v;
            axes_[a] = v;
        }
    }
    if (in.pointerPosition() != pointer_) {
        pointer_ = in.pointerPosition();
        f.pointer = pointer_;
    }
    if (in.pointerHeld() != pointerHeld_) {
        pointerHeld_ = in.pointerHeld();
        f.pointerHeld = pointerHeld_;
    }
    if (in.touchCount() != touches_) {
        touches_ = in.touchCount();
        f.touches = touches_;
    }
    glm::ivec2 size{screen::width(), screen::height()};
    if (size != screen_) {
        screen_ = size;
        f.screen = size;
    }
    if (pendingClickFrame_ == f.frame) f.clicks = std::move(pendingClicks_);
    // A moved-from vector has unspecified contents, so it is cleared explicitly; this also
    // discards clicks noted for a different frame.
    pendingClicks_.clear();
    pendingClickFrame_ = -1;
    if (!f.empty()) tape_.frames.push_back(std::move(f));
}

// Detaches first, so no later frame is added to the tape. attached_ keeps a second call, or the
// destructor, from removing the system twice.
InputTape TapeRecorder::finish(const Json& outcome) {
    if (attached_) {
        engine_.removeSystem(this);
        attached_ = false;
    }
    tape_.endFrame = engine_.clock().frameCount;
    tape_.outcome = outcome;
    tape_.endPrefs = settingsSnapshot(engine_);
    return tape_;
}

std::string clickWidget(Engine& engine, const std::string& path) {
    SceneObject* o = engine.scene().find(path);
    if (!o) return "no object at '" + path + "'";
    if (!o->activeInScene()) return o->path() + " is not active in the scene";
    for (auto& c : o->components()) {
        // Components that are not Behaviours have no enabled flag to consult and stay candidates.
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->enabled()) continue;
        if (c->type().findMethods("click").empty()) continue;
        // The first candidate with a "click" method settles the result: if its call fails, the
        // components after it are not tried.
        if (!engine.invoke(*c, "click")) return c->typeName() + ".click on " + o->path() + " did not run";
        return {};
    }
    return o->path() + " has no enabled component with a 'click' method";
}

// Presses go in before releases, so a button that went down and up within one frame is replayed as
// a full tap. Clicks come last, when the frame's input and screen size are already set.
void TapePlayer::apply(const TapeFrame& f) {
    VirtualInput& in = engine_.input();
    for (auto& b : f.down) in.press(b);
    for (auto& b : f.up) in.release(b);
    for (auto& k : f.keyDown) in.setKey(k, true);
    for (auto& k : f.keyUp) in.setKey(k, false);
    for (auto& [a, v] : f.axes) in.setAxis(a, v);
    // setPointer takes position and held state together, so the half missing from the tape is
    // filled with the current value: a press without movement keeps the pointer where it is.
    if (f.pointer || f.pointerHeld)
        in.setPointer(f.pointer.value_or(in.pointerPosition()), f.pointerHeld.value_or(in.pointerHeld()));
    if (f.touches) in.setTouchCount(*f.touches);
    if (f.screen) screen::setSize(f.screen->x, f.screen->y);
    for (auto& path : f.clicks) {
        if (std::string e = clickWidget(engine_, path); !e.empty()) {
            ++clickErrors_;
            log::error("replay: frame ", f.frame, ": click: ", e);
        }
    }
}

// Frame numbers are matched as they stand, with no offset for firstFrame, so the engine must begin
// at the count at which recording began. The tape's start description and settings are not applied
// here; that is up to the caller.
void TapePlayer::playToEnd() {
    screen::setSize(tape_.screen.x, tape_.screen.y);
    // Only moves forward, which is why the frames must be sorted. A frame just played is stepped
    // over on the next pass, when its number has fallen below the current one.
    std::size_t next = 0;
    while (engine_.clock().frameCount < tape_.endFrame && !engine_.quitRequested()) {
        std::int64_t frame = engine_.clock().frameCount + 1;
        while (next < tape_.frames.size() && tape_.frames[next].frame < frame) ++next;
        double dt = tape_.frameTime;
        if (next < tape_.frames.size() && tape_.frames[next].frame == frame) {
            const TapeFrame& f = tape_.frames[next];
            apply(f);
            if (f.realDelta) dt = *f.realDelta;
        }
        // Has to follow apply, so that the game sees the input during the frame it was recorded
        // for. With an end frame of 5400, the last call is made at count 5399.
        engine_.frame(dt);
    }
}

}  // namespace furrow::app
