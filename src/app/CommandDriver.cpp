#include "app/CommandDriver.h"
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

#include "platform/log/Log.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/JsonLimits.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/AssetCache.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/InputBindings.h"
#include "platform/window/InputMap.h"

namespace furrow::app {

using Json = nlohmann::json;

namespace {
// A command that cannot run; the message is printed after the command's name.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct UnknownCommand : CommandError {
    using CommandError::CommandError;
};
[[noreturn]] void fail(const std::string& message) { throw CommandError(message); }
}  // namespace

// Reads the words of one command line: bare words end at white space; a word in
// double quotes may hold spaces, with \" and \\ as escapes.
class Cursor {
public:
    explicit Cursor(std::string_view text) : rest_(text) {}

    bool atEnd() {
        skipSpace();
        return rest_.empty();
    }

    std::optional<std::string> optionalWord() {
        skipSpace();
        if (rest_.empty()) return std::nullopt;
        if (rest_.front() != '"') {
            std::size_t n = 0;
            while (n < rest_.size() && !isSpace(rest_[n])) ++n;
            std::string w(rest_.substr(0, n));
            rest_.remove_prefix(n);
            return w;
        }
        std::string w;
        std::size_t i = 1;
        for (;; ++i) {
            if (i >= rest_.size()) fail("a quoted word has no closing quote");
            char c = rest_[i];
            if (c == '"') break;
            if (c == '\\' && i + 1 < rest_.size() && (rest_[i + 1] == '"' || rest_[i + 1] == '\\')) c = rest_[++i];
            w += c;
        }
        rest_.remove_prefix(i + 1);
        if (!rest_.empty() && !isSpace(rest_.front())) fail("text right after a closing quote");
        return w;
    }

    std::string word(const char* what) {
        auto w = optionalWord();
        if (!w) fail(std::string("needs ") + what);
        return *w;
    }

    // Everything left, without the white space around it.
    std::string rest() {
        skipSpace();
        std::string_view r = rest_;
        while (!r.empty() && isSpace(r.back())) r.remove_suffix(1);
        rest_ = {};
        return std::string(r);
    }

    void end() {
        skipSpace();
        if (!rest_.empty()) fail("unexpected '" + std::string(rest_) + "'");
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    void skipSpace() {
        while (!rest_.empty() && isSpace(rest_.front())) rest_.remove_prefix(1);
    }
    std::string_view rest_;
};

namespace {

long long parseCount(const std::string& text, const char* what) {
    long long n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || n < 0)
        fail(std::string(what) + " must be a whole number, 0 or more, not '" + text + "'");
    return n;
}

double parseNumber(const std::string& text, const char* what) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        fail(std::string(what) + " must be a number, not '" + text + "'");
    return v;
}

// A number that must fit a float: a finite double beyond its range would become infinity.
float parseFloat(const std::string& text, const char* what) {
    const double v = parseNumber(text, what);
    if (std::fabs(v) > double(std::numeric_limits<float>::max()))
        fail(std::string(what) + " " + text + " is too large for a float");
    return static_cast<float>(v);
}

// Frames for a span of headless real time; the quotient is checked before rounding.
long long framesFor(double seconds, double frameTime) {
    const double frames = seconds / frameTime;
    if (!(frames <= kMaxFrameCount))
        fail(std::to_string(seconds) + " s at a frame time of " + std::to_string(frameTime) + " s is more than " +
             std::to_string(static_cast<long long>(kMaxFrameCount)) + " frames");
    return std::llround(frames);
}

bool parseUpDown(const std::string& text) {
    if (text == "down") return true;
    if (text == "up") return false;
    fail("expected down or up, not '" + text + "'");
}

Json parseJson(const std::string& text) {
    if (text.empty()) fail("needs a JSON value");
    if (std::string deep = jsonNestingError(text); !deep.empty()) fail("the JSON value is " + deep);
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        fail("'" + text + "' is not JSON: " + e.what());
    }
}

SceneObject& findObject(Engine& engine, const std::string& path) {
    SceneObject* o = engine.scene().find(path);
    if (!o) fail("no object at '" + path + "'");
    return *o;
}

struct Member {
    std::string className, name;
    std::string text() const { return className + "." + name; }
};

Member splitMember(const std::string& text) {
    auto dot = text.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == text.size())
        fail("'" + text + "' is not CLASS.MEMBER");
    return {text.substr(0, dot), text.substr(dot + 1)};
}

Component& findComponent(SceneObject& o, const std::string& className) {
    if (!TypeRegistry::get().find(className)) fail("no class named '" + className + "'");
    Component* c = o.getComponent(className);
    if (!c) fail(o.path() + " has no component " + className);
    return *c;
}

Json readField(Component& c, const Member& m) {
    bool found = false;
    Json v = getField(c, m.name, &found);
    if (!found) fail(m.className + " has no field '" + m.name + "'");
    return v;
}

// The optional argument of call and send: JSON 3, 2.5, "text", true, or @/Path.
Value parseArg(Engine& engine, Cursor& args) {
    std::string text = args.rest();
    if (text.empty()) return {};
    if (text.front() == '@') {
        Cursor path(std::string_view(text).substr(1));
        std::string p = path.word("an object path after @");
        path.end();
        return Value(&findObject(engine, p));
    }
    Json j = parseJson(text);
    if (j.is_null()) return {};
    if (j.is_boolean()) return Value(j.get<bool>());
    if (j.is_string()) return Value(j.get<std::string>());
    if (j.is_number_integer()) {
        long long n = j.get<long long>();
        if (j.is_number_unsigned() && j.get<unsigned long long>() > static_cast<unsigned long long>(INT32_MAX))
            fail("the argument " + text + " is out of the integer range");
        if (n < INT32_MIN || n > INT32_MAX) fail("the argument " + text + " is out of the integer range");
        return Value(static_cast<int>(n));
    }
    if (j.is_number_float()) return Value(j.get<double>());
    fail("the argument must be a number, text, true, false or @/Path, not " + text);
}

// Numbers match within float precision; everything else exactly.
bool jsonNear(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) {
        if (a.is_number_integer() && b.is_number_integer()) return a.get<long long>() == b.get<long long>();
        double x = a.get<double>(), y = b.get<double>();
        return std::fabs(x - y) <= 1e-5 * std::max({1.0, std::fabs(x), std::fabs(y)});
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!jsonNear(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object() && b.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !jsonNear(it.value(), b[it.key()])) return false;
        return true;
    }
    return a == b;
}

// The store does not say which type a key holds: a typed read that ignores its
// default is the key's type.
Json prefValue(const SettingsStore& store, const std::string& key) {
    if (!store.hasKey(key)) return nullptr;
    if (store.getInt(key, 0) == store.getInt(key, 1)) return store.getInt(key);
    if (store.getFloat(key, 0.0f) == store.getFloat(key, 1.0f)) return store.getFloat(key);
    return store.getString(key);
}

const char* prefType(const Json& v) {
    if (v.is_number_integer()) return "int";
    if (v.is_number_float()) return "float";
    if (v.is_string()) return "string";
    return "none";
}

std::string plainSceneName(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "." ||
        name == "..")
        fail("'" + name + "' is not a scene name");
    return name;
}

}  // namespace

CommandDriver::CommandDriver(Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}
CommandDriver::~CommandDriver() = default;

void CommandDriver::emit(const Reply& line) {
    // Replacement keeps a line with broken UTF-8 (from a script or scene data) printable.
    out_ << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    out_.flush();
}

void CommandDriver::error(const std::string& message) {
    ++errors_;
    emit({{"error", message}, {"line", lineNumber_}});
}

void CommandDriver::reportSceneChange() {
    if (engine_.scenesLoaded() == scenesSeen_) return;
    scenesSeen_ = engine_.scenesLoaded();
    emit({{"scene", engine_.scene().name()}, {"buildIndex", engine_.scene().buildIndex()}});
}

void CommandDriver::advanceFrames(long long count) {
    for (long long i = 0; i < count && !engine_.quitRequested(); ++i) {
        if (display_.frame) {
            if (!display_.frame()) {
                engine_.requestQuit();
                break;
            }
        } else {
            engine_.runFrames(1);
        }
        reportSceneChange();
    }
    if (engine_.quitRequested() && !stopped_) {
        stopped_ = true;
        emit({{"quit", "the game asked to quit"}, {"frame", engine_.clock().frameCount}});
    }
}

void CommandDriver::run(std::istream& script) {
    std::string line;
    while (!stopped_ && std::getline(script, line)) execute(line);
}

bool CommandDriver::execute(std::string_view line) {
    ++lineNumber_;
    if (stopped_) return false;
    Cursor args(line);
    std::string command;
    try {
        auto w = args.optionalWord();
        if (!w || w->front() == '#') return true;
        command = *w;
        dispatch(command, args);
    } catch (const UnknownCommand& e) {
        error(e.what());
    } catch (const CommandError& e) {
        if (command == "expect") ++failedExpectations_;
        error(command.empty() ? std::string(e.what()) : command + ": " + e.what());
    } catch (const std::exception& e) {
        if (command == "expect") ++failedExpectations_;
        error(command + ": failed: " + e.what());
    }
    return !stopped_;
}

void CommandDriver::dispatch(const std::string& command, Cursor& args) {
    Engine& engine = engine_;
    Clock& clock = engine.clock();

    if (command == "frames" || command == "seconds") {
        std::string n = args.word(command == "frames" ? "a number of frames" : "a number of seconds");
        args.end();
        long long frames = 0;
        if (command == "frames") {
            frames = parseCount(n, "the number of frames");
        } else {
            double s = parseNumber(n, "the number of seconds");
            if (s < 0 || s > 1e9) fail("the number of seconds must be from 0 to 1e9");
            frames = framesFor(s, engine.options().headlessFrameTime);
        }
        advanceFrames(frames);
        emit({{"ok", command}, {"frames", frames}, {"frame", clock.frameCount}, {"time", clock.time}});
        return;
    }
    if (command == "press" || command == "release" || command == "tap") {
        std::string button = args.word("a button name");
        args.end();
        if (command == "release") {
            engine.input().release(button);
        } else {
            engine.input().press(button);
        }
        if (command == "tap") {
            advanceFrames(1);
            engine.input().release(button);
        }
        emit({{"ok", command}, {"button", button}, {"frame", clock.frameCount}});
        return;
    }
    if (command == "axis") {
        std::string name = args.word("an axis name");
        const float v = parseFloat(args.word("a value"), "the axis value");
        args.end();
        engine.input().setAxis(name, v);
        emit({{"ok", command}, {"axis", name}, {"value", v}});
        return;
    }
    if (command == "key") {
        std::string name = args.word("a key name");
        std::string how = args.word("down, up or tap");
        args.end();
        const bool tap = how == "tap";
        const bool held = tap || parseUpDown(how);
        engine.input().setKey(name, held);
        if (tap) {
            advanceFrames(1);
            engine.input().setKey(name, false);
            emit({{"ok", command}, {"key", name}, {"tap", true}, {"frame", clock.frameCount}});
        } else {
            emit({{"ok", command}, {"key", name}, {"down", held}});
        }
        return;
    }
    if (command == "pad") {
        std::string name = args.word("a pad button name");
        std::string how = args.word("down, up or tap");
        args.end();
        const bool tap = how == "tap";
        const bool held = tap || parseUpDown(how);
        if (!window::InputRouter::knownPadButton(name)) fail("unknown pad button '" + name + "'");
        if (!pad_)
            pad_ = std::make_unique<window::InputRouter>(
                engine.input(), window::withStoredBindings(
                                    window::InputMap::loadOrBuiltIn(engine.assets().assetsDir() / "input.json"),
                                    engine.settings()));
        pad_->padButton(name, held);
        if (tap) {
            advanceFrames(1);
            pad_->padButton(name, false);
            emit({{"ok", command}, {"pad", name}, {"tap", true}, {"frame", clock.frameCount}});
        } else {
            emit({{"ok", command}, {"pad", name}, {"down", held}});
        }
        return;
    }
    if (command == "bind") {
        std::string button = args.word("a button name");
        std::string key = args.word("a key name");
        args.end();
        const auto table = window::InputMap::loadOrBuiltIn(engine.assets().assetsDir() / "input.json");
        std::string message;
        const bool bound = window::rebindKey(engine.settings(), table, button, key, message);
        if (bound && pad_) pad_->setMap(window::withStoredBindings(table, engine.settings()));
        emit({{"bind", button}, {"key", key}, {"ok", bound}, {"message", message}});
        return;
    }
    if (command == "focus") {
        // "focus" reports the keyboard focus; "focus PATH" expects it there.
        std::optional<std::string> expected;
        if (!args.atEnd()) expected = args.word("an object path");
        args.end();
        auto* focused = ui::UiSystem::install(engine).focus().focused();
        const std::string actual = focused ? focused->object().path() : std::string();
        Reply reply;
        reply["focus"] = focused ? Reply(actual) : Reply(nullptr);
        if (expected) {
            reply["ok"] = actual == *expected;
            if (actual != *expected) {
                ++failedExpectations_;
                reply["expected"] = *expected;
            }
        }
        emit(reply);
        return;
    }
    if (command == "pointer") {
        double x = parseNumber(args.word("X"), "X");
        double y = parseNumber(args.word("Y"), "Y");
        bool held = parseUpDown(args.word("down or up"));
        args.end();
        engine.input().setPointer({static_cast<float>(x), static_cast<float>(y)}, held);
        emit({{"ok", command}, {"x", x}, {"y", y}, {"down", held}});
        return;
    }
    if (command == "click") {
        SceneObject& o = findObject(engine, args.word("an object path"));
        args.end();
        if (!o.activeInScene()) fail(o.path() + " is not active in the scene");
        for (auto& c : o.components()) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->enabled()) continue;
            if (c->type().findMethods("click").empty()) continue;
            if (clickObserver_) clickObserver_(o.path());
            if (!engine.invoke(*c, "click")) fail(c->typeName() + ".click on " + o.path() + " did not run");
            emit({{"ok", command}, {"path", o.path()}, {"component", c->typeName()}});
            return;
        }
        fail(o.path() + " has no enabled component with a 'click' method");
    }
    if (command == "call") {
        SceneObject& o = findObject(engine, args.word("an object path"));
        Member m = splitMember(args.word("CLASS.METHOD"));
        Value arg = parseArg(engine, args);
        Component& c = findComponent(o, m.className);
        if (c.type().findMethods(m.name).empty()) fail(m.className + " has no method '" + m.name + "'");
        if (!engine.invoke(c, m.name, arg))
            fail(m.text() + " on " + o.path() + " did not run with " + (arg.empty() ? "no argument" : arg.describe()));
        emit({{"ok", command}, {"path", o.path()}, {"method", m.text()}});
        return;
    }
    if (command == "send") {
        SceneObject& o = findObject(engine, args.word("an object path"));
        std::string method = args.word("a method name");
        Value arg = parseArg(engine, args);
        int reached = engine.sendMessage(&o, method, arg, false);
        if (!reached) fail("no component of " + o.path() + " has a method '" + method + "'");
        emit({{"ok", command}, {"path", o.path()}, {"method", method}, {"reached", reached}});
        return;
    }
    if (command == "set" || command == "get" || command == "expect") {
        std::string path = args.word("an object path");
        Member m = splitMember(args.word("CLASS.FIELD"));
        std::optional<Json> given;
        if (command == "get") args.end();
        else given = parseJson(args.rest());
        SceneObject& o = findObject(engine, path);
        Component& c = findComponent(o, m.className);
        std::string subject = o.path() + " " + m.text();
        if (command == "set") {
            readField(c, m);
            if (std::string e = setFieldNow(c, m.name, *given); !e.empty()) fail(e);
            emit({{"ok", command}, {"set", subject}, {"value", readField(c, m)}});
        } else if (command == "get") {
            emit({{"get", subject}, {"value", readField(c, m)}});
        } else {
            Json actual = readField(c, m);
            if (jsonNear(actual, *given)) {
                emit({{"expect", subject}, {"ok", true}});
            } else {
                ++failedExpectations_;
                emit({{"expect", subject}, {"ok", false}, {"expected", *given}, {"actual", actual}});
            }
        }
        return;
    }
    if (command == "create") {
        // create PATH: a new empty object; every parent on the path must exist.
        std::string path = args.word("an object path");
        args.end();
        std::string_view p(path);
        while (!p.empty() && p.front() == '/') p.remove_prefix(1);
        if (p.empty() || p.back() == '/') fail("'" + path + "' does not name an object");
        auto slash = p.rfind('/');
        std::string name(slash == std::string_view::npos ? p : p.substr(slash + 1));
        SceneObject* parent = nullptr;
        if (slash != std::string_view::npos) parent = &findObject(engine, "/" + std::string(p.substr(0, slash)));
        SceneObject* o = engine.scene().createObject(name, parent);
        emit({{"ok", command}, {"path", o->path()}});
        return;
    }
    if (command == "active") {
        SceneObject& o = findObject(engine, args.word("an object path"));
        std::string v = args.word("true or false");
        args.end();
        if (v != "true" && v != "false") fail("expected true or false, not '" + v + "'");
        o.setActive(v == "true");
        emit({{"ok", command}, {"path", o.path()}, {"active", o.activeSelf()}, {"activeInScene", o.activeInScene()}});
        return;
    }
    if (command == "add") {
        // add PATH CLASS [FIELDS]: a component with its fields given as one JSON object.
        SceneObject& o = findObject(engine, args.word("an object path"));
        std::string cls = args.word("a component class");
        Json fields = Json::object();
        if (!args.atEnd()) fields = parseJson(args.rest());
        const TypeInfo* type = TypeRegistry::get().find(cls);
        if (!type || !type->isComponent || !type->create) fail("unknown component class '" + cls + "'");
        if (!fields.is_object()) fail("the fields must be one JSON object");
        for (auto it = fields.begin(); it != fields.end(); ++it)
            if (!type->findField(it.key())) fail(cls + " has no field '" + it.key() + "'");
        Component* c = o.addComponent(*type);
        if (!c) fail("cannot add " + cls);
        for (auto it = fields.begin(); it != fields.end(); ++it)
            if (std::string e = setFieldNow(*c, it.key(), it.value()); !e.empty()) {
                engine.scene().destroy(c);  // a refused add leaves nothing behind
                fail(e);
            }
        emit({{"ok", command}, {"path", o.path()}, {"component", cls}});
        return;
    }
    if (command == "dump") {
        SceneObject& o = findObject(engine, args.word("an object path"));
        bool deep = false;
        if (auto w = args.optionalWord()) {
            if (*w != "deep") fail("expected 'deep' or nothing, not '" + *w + "'");
            deep = true;
        }
        args.end();
        emit({{"dump", o.path()}, {"object", describeObject(o, deep)}});
        return;
    }
    if (command == "find") {
        std::string tag = args.word("a tag");
        args.end();
        Json paths = Json::array();
        for (auto* o : engine.scene().findAllWithTag(tag)) paths.push_back(o->path());
        emit({{"find", tag}, {"objects", paths}});
        return;
    }
    if (command == "pref") {
        std::string sub = args.word("get, set or dump");
        SettingsStore& store = engine.settings();
        if (sub == "get") {
            std::string key = args.word("a key");
            args.end();
            Json v = prefValue(store, key);
            emit({{"pref", key}, {"type", prefType(v)}, {"value", v}});
        } else if (sub == "set") {
            std::string type = args.word("int, float or string");
            std::string key = args.word("a key");
            std::string text = args.word("a value");
            args.end();
            if (type == "int") {
                long long n = 0;
                auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
                if (ec != std::errc() || end != text.data() + text.size() || n < INT32_MIN || n > INT32_MAX)
                    fail("set int: '" + text + "' is not a whole number in the integer range");
                store.setInt(key, static_cast<int>(n));
            } else if (type == "float") {
                store.setFloat(key, parseFloat(text, "the float value"));
            } else if (type == "string") {
                store.setString(key, text);
            } else {
                fail("set: the type is int, float or string, not '" + type + "'");
            }
            if (store.lastWrite() == SettingsStore::WriteOutcome::Pending)
                fail("'" + key + "' is not saved yet (" + store.lastWriteProblem() +
                     "); it is kept and saved once the lock goes away");
            if (store.lastWrite() == SettingsStore::WriteOutcome::NotSaved)
                fail("'" + key + "' was not saved (" + store.lastWriteProblem() +
                     "); the value is kept for this session only");
            Json v = prefValue(store, key);
            emit({{"ok", "pref set"}, {"pref", key}, {"type", prefType(v)}, {"value", v}});
        } else if (sub == "dump") {
            args.end();
            Json all = Json::object();
            for (auto& [key, text] : store.dump()) all[key] = prefValue(store, key);
            emit({{"prefs", all}});
        } else {
            fail("expected get, set or dump, not '" + sub + "'");
        }
        return;
    }
    if (command == "load") {
        std::string name = plainSceneName(args.word("a scene name"));
        args.end();
        if (!engine.loadScene(name)) fail("no scene '" + name + "' in the build list or under scenes/");
        emit({{"ok", command}, {"scene", name}, {"pending", true}});
        return;
    }
    if (command == "timescale") {
        if (auto w = args.optionalWord()) {
            const float v = parseFloat(*w, "the time scale");
            if (v < 0) fail("the time scale must be 0 or more");
            args.end();
            clock.timeScale = v;
        }
        emit({{"timescale", clock.timeScale}});
        return;
    }
    if (command == "time") {
        args.end();
        emit({{"time", clock.time},
              {"unscaledTime", clock.unscaledTime},
              {"timeSinceLoad", clock.timeSinceLoad},
              {"deltaTime", clock.deltaTime},
              {"timescale", clock.timeScale},
              {"frame", clock.frameCount}});
        return;
    }
    if (command == "log") {
        std::string text = args.rest();
        if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
            Cursor quoted(text);
            text = quoted.word("text");
            quoted.end();
        }
        if (text.empty()) fail("needs the text to look for");
        emit({{"log", text}, {"found", log::contains(text)}});
        return;
    }
    if (command == "screenshot") {
        std::string file = args.word("a file name");
        args.end();
        if (!display_.screenshot) {
            emit({{"screenshot", file}, {"saved", false}, {"reason", "no window: the run is headless"}});
            return;
        }
        std::string why;
        bool saved = display_.screenshot(file, why);
        if (saved) emit({{"screenshot", file}, {"saved", true}});
        else emit({{"screenshot", file}, {"saved", false}, {"reason", why}});
        return;
    }
    if (command == "quit") {
        args.end();
        engine.requestQuit();
        stopped_ = true;
        emit({{"ok", command}, {"frame", clock.frameCount}});
        return;
    }
    throw UnknownCommand("unknown command '" + command + "'");
}

}  // namespace furrow::app
