/*
 * Defines the script commands as pairs of a reader and a runner. The reader takes a command's
 * words off the Cursor and checks whatever can be checked without the scene; command() wraps its
 * result in a step that later hands it to the runner. Runners look up objects, components and
 * fields at that moment, act on the engine and emit the reply. Either half gives up through fail,
 * whose exception the driver turns into an error line. readCommand picks the entry for a word, and
 * scriptGrammar prints the same table as help.
 */
#include "app/CommandTable.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "app/CommandDriver.h"
#include "app/Options.h"
#include "app/ScriptWords.h"
#include "platform/log/Log.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/AssetCache.h"
#include "platform/scene/JsonLimits.h"
#include "platform/scene/SceneFile.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/InputBindings.h"
#include "platform/window/InputMap.h"

namespace furrow::app {

using Json = nlohmann::json;

namespace {

// ---- reading words ----

long long parseCount(const std::string& text, const char* what) {
    // from_chars skips no spaces and takes no plus sign, and it stops at the first character that
    // doesn't fit. Comparing end with the end of the text therefore refuses "12x", and ec catches
    // both an empty text and a number too big for long long.
    long long n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || n < 0)
        fail(std::string(what) + " must be a whole number, 0 or more, not '" + text + "'");
    return n;
}

// Both branches must accept the same texts, so that a script reads alike on each platform. The
// finite check is needed because the parsers take words such as "inf" and "nan" as valid numbers.
double parseNumber(const std::string& text, const char* what) {
    double v = 0;
#ifdef __EMSCRIPTEN__
    // No floating-point from_chars in the browser build's C++ library (see Options.cpp).
    char* end = nullptr;
    // strtod reports a range error through errno but never clears it, so an old value would make a
    // good number fail.
    errno = 0;
    // strtod would skip leading white space, which from_chars does not. A text that starts with a
    // space is left unparsed, end stays null, and the comparison with the end of the text fails.
    if (!text.empty() && !std::isspace(static_cast<unsigned char>(text[0]))) v = std::strtod(text.c_str(), &end);
    if (text.empty() || errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v))
#else
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
#endif
        fail(std::string(what) + " must be a number, not '" + text + "'");
    return v;
}

// A number that must fit a float: a finite double beyond its range would become infinity.
float parseFloat(const std::string& text, const char* what) {
    const double v = parseNumber(text, what);
    // For example 1e39 is a finite double, but the largest float is about 3.4e38.
    if (std::fabs(v) > double(std::numeric_limits<float>::max()))
        fail(std::string(what) + " " + text + " is too large for a float");
    return static_cast<float>(v);
}

// Frames for a span of headless real time; the quotient is checked before rounding.
long long framesFor(double seconds, double frameTime) {
    // For example 0.5 s at a frame time of 0.02 s is 25 frames. The comparison is written as a
    // negation so that NaN, from 0 divided by 0, is refused along with infinity; llround has no
    // usable result for either.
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
    // Nesting is measured on the raw text, before the parser sees it, so a very deep value ends as
    // a plain command error.
    if (std::string deep = jsonNestingError(text); !deep.empty()) fail("the JSON value is " + deep);
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        fail("'" + text + "' is not JSON: " + e.what());
    }
}

struct Member {
    std::string className, name;
    std::string text() const { return className + "." + name; }
};

Member splitMember(const std::string& text) {
    // The first dot separates the two, so "Text.text" gives class Text and member text, and
    // further dots stay in the member name. A dot at either end would leave one half empty and is
    // refused.
    auto dot = text.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == text.size())
        fail("'" + text + "' is not CLASS.MEMBER");
    return {text.substr(0, dot), text.substr(dot + 1)};
}

// The optional argument of call and send: JSON 3, 2.5, "text", true, or @/Path, whose
// object is looked up when the command runs.
struct Arg {
    // Stays empty when no argument was given, when it was JSON null, and when objectPath is set;
    // argValue then picks between the two.
    Value value;
    std::optional<std::string> objectPath;
    std::string text;
};

Arg parseArg(Cursor& args) {
    Arg a;
    a.text = args.rest();
    const std::string& text = a.text;
    if (text.empty()) return a;
    if (text.front() == '@') {
        // A second Cursor reads the part after @, so a quoted path with spaces works and further
        // words after it are an error.
        Cursor path(std::string_view(text).substr(1));
        a.objectPath = path.word("an object path after @");
        path.end();
        return a;
    }
    Json j = parseJson(text);
    if (j.is_null()) return a;
    if (j.is_boolean()) a.value = Value(j.get<bool>());
    else if (j.is_string()) a.value = Value(j.get<std::string>());
    else if (j.is_number_integer()) {
        long long n = j.get<long long>();
        // The unsigned check must come in addition to the signed one. 18446744073709551615 is
        // stored unsigned and would turn into -1 as a long long, which lies inside the int range
        // and would pass the next test.
        if (j.is_number_unsigned() && j.get<unsigned long long>() > static_cast<unsigned long long>(INT32_MAX))
            fail("the argument " + text + " is out of the integer range");
        if (n < INT32_MIN || n > INT32_MAX) fail("the argument " + text + " is out of the integer range");
        a.value = Value(static_cast<int>(n));
    } else if (j.is_number_float()) a.value = Value(j.get<double>());
    else fail("the argument must be a number, text, true, false or @/Path, not " + text);
    return a;
}

enum class Press { Down, Up, Tap };

// tap is tested first because parseUpDown fails on any word other than down and up.
Press parsePress(const std::string& how) { return how == "tap" ? Press::Tap : parseUpDown(how) ? Press::Down : Press::Up; }

// The name is refused if it could lead to another directory, by the same tests that readBuildList
// applies to its entries.
std::string plainSceneName(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "." ||
        name == "..")
        fail("'" + name + "' is not a scene name");
    return name;
}

// ---- looking things up when a command runs ----

SceneObject& findObject(Engine& engine, const std::string& path) {
    SceneObject* o = engine.scene().find(path);
    if (!o) fail("no object at '" + path + "'");
    return *o;
}

Component& findComponent(SceneObject& o, const std::string& className) {
    // A class that is not registered gets its own message, so a misspelt class name isn't mistaken
    // for a component missing from the object.
    if (!TypeRegistry::get().find(className)) fail("no class named '" + className + "'");
    Component* c = o.getComponent(className);
    if (!c) fail(o.path() + " has no component " + className);
    return *c;
}

Json readField(Component& c, const Member& m) {
    // The flag is needed because the returned JSON alone could not tell an unknown field from one
    // whose value is null.
    bool found = false;
    Json v = getField(c, m.name, &found);
    if (!found) fail(m.className + " has no field '" + m.name + "'");
    return v;
}

// The @ path is resolved when the command runs, not when it is read. In a script that is read
// whole first, the object may be created by an earlier line that hasn't run yet.
Value argValue(Engine& engine, const Arg& a) {
    return a.objectPath ? Value(&findObject(engine, *a.objectPath)) : a.value;
}

// Numbers match within float precision; everything else exactly.
bool jsonNear(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) {
        // Two integers are compared exactly, as large ones would lose digits as doubles. A 3
        // against a 3.0 takes the tolerant path below.
        if (a.is_number_integer() && b.is_number_integer()) return a.get<long long>() == b.get<long long>();
        double x = a.get<double>(), y = b.get<double>();
        // The tolerance is 1e-5 of the larger magnitude, and never less than 1e-5. Against 1000,
        // 1000.005 matches because about 0.01 is allowed, while 1000.02 does not.
        return std::fabs(x - y) <= 1e-5 * std::max({1.0, std::fabs(x), std::fabs(y)});
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!jsonNear(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object() && b.is_object()) {
        // With equal sizes, finding each key of a in b proves that the key sets are the same, so b
        // needs no loop of its own.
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
    // A missing key has to be sorted out first: it would return the default in each typed read and
    // fall through to the string case.
    if (!store.hasKey(key)) return nullptr;
    // Each type is read twice with different defaults. Equal answers mean that the stored value
    // was returned; answers of 0 and 1 mean that the defaults were, so the next type is tried.
    if (store.getInt(key, 0) == store.getInt(key, 1)) return store.getInt(key);
    if (store.getFloat(key, 0.0f) == store.getFloat(key, 1.0f)) return store.getFloat(key);
    return store.getString(key);
}

// Works on the JSON that prefValue made, where null stands for a missing key and gives "none".
const char* prefType(const Json& v) {
    if (v.is_number_integer()) return "int";
    if (v.is_number_float()) return "float";
    if (v.is_string()) return "string";
    return "none";
}

long long frameCount(CommandDriver& d) { return d.engine().clock().frameCount; }

// ---- the commands: what each reads, then what it does ----

struct NoArgs {};
NoArgs readNothing(Cursor& a) {
    // Words left over on the line are an error, which is why the readers finish with end() unless
    // they take the rest of the line.
    a.end();
    return {};
}

struct OneWord {
    std::string word;
};
template <const char* What>
OneWord readOneWord(Cursor& a) {
    OneWord w{a.word(What)};
    a.end();
    return w;
}
// These are named arrays because a string literal cannot be a template argument. Each one serves
// as the description of the expected word for readOneWord.
constexpr char kButton[] = "a button name";
constexpr char kPath[] = "an object path";
constexpr char kTag[] = "a tag";
constexpr char kFile[] = "a file name";
constexpr char kKey[] = "a key";

long long readFrames(Cursor& a) {
    const std::string n = a.word("a number of frames");
    a.end();
    return parseCount(n, "the number of frames");
}
// The reply comes after the frames, so scene and quit lines they cause are printed before it.
// "frames" repeats the requested count; if the game quits early, "frame" shows how far it got.
void runFrames(CommandDriver& d, const long long& frames) {
    d.advanceFrames(frames);
    d.emit({{"ok", "frames"}, {"frames", frames}, {"frame", frameCount(d)}, {"time", d.engine().clock().time}});
}

double readSeconds(Cursor& a) {
    const std::string n = a.word("a number of seconds");
    a.end();
    const double s = parseNumber(n, "the number of seconds");
    // The upper bound limits the number itself; framesFor still checks the resulting frame count
    // when the command runs.
    if (s < 0 || s > 1e9) fail("the number of seconds must be from 0 to 1e9");
    return s;
}
void runSeconds(CommandDriver& d, const double& seconds) {
    // Converted here and not in the reader, since the frame time belongs to the engine's options
    // and readers have no engine.
    const long long frames = framesFor(seconds, d.engine().options().headlessFrameTime);
    d.advanceFrames(frames);
    d.emit({{"ok", "seconds"}, {"frames", frames}, {"frame", frameCount(d)}, {"time", d.engine().clock().time}});
}

void runPress(CommandDriver& d, const OneWord& b) {
    d.engine().input().press(b.word);
    d.emit({{"ok", "press"}, {"button", b.word}, {"frame", frameCount(d)}});
}
void runRelease(CommandDriver& d, const OneWord& b) {
    d.engine().input().release(b.word);
    d.emit({{"ok", "release"}, {"button", b.word}, {"frame", frameCount(d)}});
}
void runTap(CommandDriver& d, const OneWord& b) {
    d.engine().input().press(b.word);
    // The frame must lie between press and release, otherwise the game would have no frame in
    // which the button is down.
    d.advanceFrames(1);
    d.engine().input().release(b.word);
    d.emit({{"ok", "tap"}, {"button", b.word}, {"frame", frameCount(d)}});
}

struct AxisArgs {
    std::string name;
    float value;
};
AxisArgs readAxis(Cursor& a) {
    AxisArgs r;
    r.name = a.word("an axis name");
    // Takes the value as a float at reading time, so one that is out of range is reported with the
    // unreadable lines and the command never runs.
    r.value = parseFloat(a.word("a value"), "the axis value");
    a.end();
    return r;
}
void runAxis(CommandDriver& d, const AxisArgs& a) {
    d.engine().input().setAxis(a.name, a.value);
    d.emit({{"ok", "axis"}, {"axis", a.name}, {"value", a.value}});
}

// key and pad: a name, then down, up or tap.
struct PressArgs {
    std::string name;
    Press how;
};
PressArgs readPress(Cursor& a, const char* what) {
    PressArgs r;
    r.name = a.word(what);
    const std::string how = a.word("down, up or tap");
    a.end();
    r.how = parsePress(how);
    return r;
}
PressArgs readKey(Cursor& a) { return readPress(a, "a key name"); }
PressArgs readPad(Cursor& a) {
    PressArgs r = readPress(a, "a pad button name");
    // Checked while reading, so a misspelt button in a script file is reported before the first
    // command runs.
    if (!window::InputRouter::knownPadButton(r.name)) fail("unknown pad button '" + r.name + "'");
    return r;
}
// Holds or lets go through set, or taps for one frame, and replies under the command's name.
void pressOrTap(CommandDriver& d, const char* command, const PressArgs& p, const std::function<void(bool)>& set) {
    set(p.how != Press::Up);
    // By now set(true) has been called for a tap, so one frame runs with the input held before it
    // is let go. down and up run no frame; their effect waits for the next command that does.
    if (p.how == Press::Tap) {
        d.advanceFrames(1);
        set(false);
        d.emit({{"ok", command}, {command, p.name}, {"tap", true}, {"frame", frameCount(d)}});
    } else {
        d.emit({{"ok", command}, {command, p.name}, {"down", p.how == Press::Down}});
    }
}
void runKey(CommandDriver& d, const PressArgs& p) {
    pressOrTap(d, "key", p, [&](bool held) {
        // The keyboard is noted as the last device on the way down only; letting a key go leaves
        // it as it was.
        if (held) d.engine().input().setLastDevice(InputDevice::Keyboard);
        d.engine().input().setKey(p.name, held);
    });
}
void runPad(CommandDriver& d, const PressArgs& p) {
    // Fetched once, before the press, which also brings its map up to date with the stored
    // bindings. The same router then takes both the press and the release, even if the frame of a
    // tap changes the bindings.
    auto& pad = d.padRouter();
    pressOrTap(d, "pad", p, [&](bool held) { pad.padButton(p.name, held); });
}

struct BindArgs {
    std::string button, key;
};
BindArgs readBind(Cursor& a) {
    BindArgs r;
    r.button = a.word("a button name");
    r.key = a.word("a key name");
    a.end();
    return r;
}
void runBind(CommandDriver& d, const BindArgs& b) {
    Engine& engine = d.engine();
    const auto table = window::InputMap::loadOrBuiltIn(engine.assets().assetsDir() / "input.json");
    std::string message;
    const bool bound = window::rebindKey(engine.settings(), table, b.button, b.key, message);
    // A router that is already open gets the new map at once. If none is open, none is created
    // here; padRouter reads the stored bindings when it first makes one.
    if (bound && d.openPadRouter()) d.openPadRouter()->setMap(window::withStoredBindings(table, engine.settings()));
    // A refused binding is a normal reply with ok false and the reason, so it doesn't raise the
    // error count.
    d.emit({{"bind", b.button}, {"key", b.key}, {"ok", bound}, {"message", message}});
}

// "focus" reports the keyboard focus; "focus PATH" expects it there.
std::optional<std::string> readFocus(Cursor& a) {
    std::optional<std::string> expected;
    if (!a.atEnd()) expected = a.word(kPath);
    a.end();
    return expected;
}
void runFocus(CommandDriver& d, const std::optional<std::string>& expected) {
    auto* focused = ui::UiSystem::install(d.engine()).focus().focused();
    const std::string actual = focused ? focused->object().path() : std::string();
    Reply reply;
    // No focus is written as null, so it can't be confused with a path.
    reply["focus"] = focused ? Reply(actual) : Reply(nullptr);
    if (expected) {
        reply["ok"] = actual == *expected;
        if (actual != *expected) {
            // A mismatch makes the run fail through the expectation count, but the reply stays an
            // ordinary one and isn't counted as an error.
            d.countFailedExpectation();
            reply["expected"] = *expected;
        }
    }
    d.emit(reply);
}

struct PointerArgs {
    double x, y;
    bool held;
};
PointerArgs readPointer(Cursor& a) {
    PointerArgs r;
    // X, Y and the state are read in separate statements because each call takes the next word,
    // and the order must be that of the line.
    r.x = parseNumber(a.word("X"), "X");
    r.y = parseNumber(a.word("Y"), "Y");
    r.held = parseUpDown(a.word("down or up"));
    a.end();
    return r;
}
void runPointer(CommandDriver& d, const PointerArgs& p) {
    d.engine().input().setPointer({static_cast<float>(p.x), static_cast<float>(p.y)}, p.held);
    d.emit({{"ok", "pointer"}, {"x", p.x}, {"y", p.y}, {"down", p.held}});
}

void runClick(CommandDriver& d, const OneWord& path) {
    SceneObject& o = findObject(d.engine(), path.word);
    if (!o.activeInScene()) fail(o.path() + " is not active in the scene");
    for (auto& c : o.components()) {
        // A component that isn't a Behaviour has no enabled flag to test here, so it stays a
        // candidate.
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->enabled()) continue;
        if (c->type().findMethods("click").empty()) continue;
        // The observer is told before the click runs, so a recording has the path before any
        // effect of the click, and also when the click fails.
        d.noteClick(o.path());
        if (!d.engine().invoke(*c, "click")) fail(c->typeName() + ".click on " + o.path() + " did not run");
        d.emit({{"ok", "click"}, {"path", o.path()}, {"component", c->typeName()}});
        // The first component that qualifies takes the click and the search ends; later ones on
        // the same object are not clicked.
        return;
    }
    fail(o.path() + " has no enabled component with a 'click' method");
}

struct CallArgs {
    std::string path;
    Member member;
    Arg arg;
};
CallArgs readCall(Cursor& a) {
    CallArgs r;
    r.path = a.word(kPath);
    r.member = splitMember(a.word("CLASS.METHOD"));
    r.arg = parseArg(a);
    return r;
}
void runCall(CommandDriver& d, const CallArgs& c) {
    Engine& engine = d.engine();
    SceneObject& o = findObject(engine, c.path);
    const Member& m = c.member;
    Value arg = argValue(engine, c.arg);
    Component& component = findComponent(o, m.className);
    // A missing method is told apart from one that exists but would not run with this argument,
    // which the invoke below reports.
    if (component.type().findMethods(m.name).empty()) fail(m.className + " has no method '" + m.name + "'");
    if (!engine.invoke(component, m.name, arg))
        fail(m.text() + " on " + o.path() + " did not run with " + (arg.empty() ? "no argument" : arg.describe()));
    d.emit({{"ok", "call"}, {"path", o.path()}, {"method", m.text()}});
}

struct SendArgs {
    std::string path, method;
    Arg arg;
};
SendArgs readSend(Cursor& a) {
    SendArgs r;
    r.path = a.word(kPath);
    r.method = a.word("a method name");
    r.arg = parseArg(a);
    return r;
}
void runSend(CommandDriver& d, const SendArgs& s) {
    Engine& engine = d.engine();
    SceneObject& o = findObject(engine, s.path);
    Value arg = argValue(engine, s.arg);
    int reached = engine.sendMessage(&o, s.method, arg, false);
    // A message that reached no component is an error, so a misspelt method name doesn't pass
    // unnoticed.
    if (!reached) fail("no component of " + o.path() + " has a method '" + s.method + "'");
    d.emit({{"ok", "send"}, {"path", o.path()}, {"method", s.method}, {"reached", reached}});
}

// set, get and expect: PATH CLASS.FIELD, then JSON for set and expect.
struct FieldArgs {
    std::string path;
    Member member;
    Json value;
};
FieldArgs readFieldWords(Cursor& a, bool withValue) {
    FieldArgs r;
    r.path = a.word(kPath);
    r.member = splitMember(a.word("CLASS.FIELD"));
    // The value is the whole rest of the line, so JSON with spaces needs no extra quotes. An empty
    // rest fails in parseJson, so set and expect can't go without a value.
    if (withValue) r.value = parseJson(a.rest());
    else a.end();
    return r;
}
FieldArgs readFieldAndValue(Cursor& a) { return readFieldWords(a, true); }
FieldArgs readFieldOnly(Cursor& a) { return readFieldWords(a, false); }
// Holds a reference into the live scene, so it is meant for use within one command and not across
// frames.
struct FieldAt {
    Component& component;
    std::string subject;
};
FieldAt fieldAt(CommandDriver& d, const FieldArgs& f) {
    SceneObject& o = findObject(d.engine(), f.path);
    Component& c = findComponent(o, f.member.className);
    return {c, o.path() + " " + f.member.text()};
}
void runSet(CommandDriver& d, const FieldArgs& f) {
    FieldAt at = fieldAt(d, f);
    // The result is dropped; the call is there to fail with the usual message when the class has
    // no such field, before anything is written.
    readField(at.component, f.member);
    if (std::string e = setFieldNow(at.component, f.member.name, f.value); !e.empty()) fail(e);
    // The field is read back after the write, so the reply shows what the component now holds,
    // which need not be the text that was given.
    d.emit({{"ok", "set"}, {"set", at.subject}, {"value", readField(at.component, f.member)}});
}
void runGet(CommandDriver& d, const FieldArgs& f) {
    FieldAt at = fieldAt(d, f);
    d.emit({{"get", at.subject}, {"value", readField(at.component, f.member)}});
}
void runExpect(CommandDriver& d, const FieldArgs& f) {
    FieldAt at = fieldAt(d, f);
    Json actual = readField(at.component, f.member);
    if (jsonNear(actual, f.value)) {
        d.emit({{"expect", at.subject}, {"ok", true}});
    } else {
        // The failure is counted for the exit status, and the reply carries both values. Failing
        // through fail instead would count it twice, since fault also counts a failed expect.
        d.countFailedExpectation();
        d.emit({{"expect", at.subject}, {"ok", false}, {"expected", f.value}, {"actual", actual}});
    }
}

// create PATH: a new empty object; every parent on the path must exist.
struct CreateArgs {
    std::string parent, name;
};
// Splits at the last slash: "/HUD/Panel/Item" gives parent "/HUD/Panel" and name "Item", while
// "Item" or "/Item" gives an empty parent, meaning the top of the scene.
CreateArgs readCreate(Cursor& a) {
    const std::string path = a.word(kPath);
    a.end();
    std::string_view p(path);
    while (!p.empty() && p.front() == '/') p.remove_prefix(1);
    // Catches "/" alone, which is empty once its slashes are stripped, and a path with a trailing
    // slash, whose name would be empty.
    if (p.empty() || p.back() == '/') fail("'" + path + "' does not name an object");
    auto slash = p.rfind('/');
    if (slash == std::string_view::npos) return {"", std::string(p)};
    return {"/" + std::string(p.substr(0, slash)), std::string(p.substr(slash + 1))};
}
void runCreate(CommandDriver& d, const CreateArgs& c) {
    // A null parent makes a root object. Otherwise findObject fails when the parent is missing, so
    // no objects are created along the way.
    SceneObject* parent = c.parent.empty() ? nullptr : &findObject(d.engine(), c.parent);
    SceneObject* o = d.engine().scene().createObject(c.name, parent);
    d.emit({{"ok", "create"}, {"path", o->path()}});
}

struct ActiveArgs {
    std::string path;
    bool active;
};
ActiveArgs readActive(Cursor& a) {
    ActiveArgs r;
    r.path = a.word(kPath);
    const std::string v = a.word("true or false");
    a.end();
    // Any other spelling, such as 1 or True, is refused instead of being taken as false.
    if (v != "true" && v != "false") fail("expected true or false, not '" + v + "'");
    r.active = v == "true";
    return r;
}
void runActive(CommandDriver& d, const ActiveArgs& a) {
    SceneObject& o = findObject(d.engine(), a.path);
    o.setActive(a.active);
    d.emit({{"ok", "active"}, {"path", o.path()}, {"active", o.activeSelf()}, {"activeInScene", o.activeInScene()}});
}

// add PATH CLASS [FIELDS]: a component with its fields given as one JSON object.
struct AddArgs {
    std::string path, className;
    // An empty object when the line gives no fields, so the loops in runAdd have nothing to do.
    Json fields = Json::object();
};
AddArgs readAdd(Cursor& a) {
    AddArgs r;
    r.path = a.word(kPath);
    r.className = a.word("a component class");
    if (!a.atEnd()) r.fields = parseJson(a.rest());
    return r;
}
void runAdd(CommandDriver& d, const AddArgs& a) {
    Engine& engine = d.engine();
    SceneObject& o = findObject(engine, a.path);
    const std::string& cls = a.className;
    const TypeInfo* type = TypeRegistry::get().find(cls);
    // The class, the shape of the fields and each field name are checked before the component is
    // added, so these mistakes leave the object untouched. A bad value shows up only when it is
    // set, and needs the clean-up in the second loop.
    if (!type || !type->isComponent || !type->create) fail("unknown component class '" + cls + "'");
    if (!a.fields.is_object()) fail("the fields must be one JSON object");
    for (auto it = a.fields.begin(); it != a.fields.end(); ++it)
        if (!type->findField(it.key())) fail(cls + " has no field '" + it.key() + "'");
    Component* c = o.addComponent(*type);
    if (!c) fail("cannot add " + cls);
    for (auto it = a.fields.begin(); it != a.fields.end(); ++it)
        if (std::string e = setFieldNow(*c, it.key(), it.value()); !e.empty()) {
            engine.scene().destroy(c);   // a refused add leaves nothing behind
            fail(e);
        }
    d.emit({{"ok", "add"}, {"path", o.path()}, {"component", cls}});
}

struct DumpArgs {
    std::string path;
    bool deep = false;
};
DumpArgs readDump(Cursor& a) {
    DumpArgs r;
    r.path = a.word(kPath);
    if (auto w = a.optionalWord()) {
        // A misspelt option is refused, so it can't quietly yield a shallow description.
        if (*w != "deep") fail("expected 'deep' or nothing, not '" + *w + "'");
        r.deep = true;
    }
    a.end();
    return r;
}
void runDump(CommandDriver& d, const DumpArgs& a) {
    SceneObject& o = findObject(d.engine(), a.path);
    d.emit({{"dump", o.path()}, {"object", describeObject(o, a.deep)}});
}

void runFind(CommandDriver& d, const OneWord& tag) {
    // Starts as an array so that a tag nobody carries gives [] and not null; finding nothing is
    // not an error.
    Json paths = Json::array();
    for (auto* o : d.engine().scene().findAllWithTag(tag.word)) paths.push_back(o->path());
    d.emit({{"find", tag.word}, {"objects", paths}});
}

void runPrefGet(CommandDriver& d, const OneWord& key) {
    // A missing key is reported with type "none" and a null value, not as an error.
    Json v = prefValue(d.engine().settings(), key.word);
    d.emit({{"pref", key.word}, {"type", prefType(v)}, {"value", v}});
}

struct PrefSetArgs {
    std::string key;
    Json value;   // an int, a float or a string
};
// The type word decides which kind of JSON value is stored, and runPrefSet picks the setter from
// that kind alone. So "pref set string KEY 5" stores the text 5, while "int" stores the number.
PrefSetArgs readPrefSet(Cursor& a) {
    const std::string type = a.word("int, float or string");
    PrefSetArgs r;
    r.key = a.word(kKey);
    const std::string text = a.word("a value");
    a.end();
    if (type == "int") {
        long long n = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        // Parsed as long long first, so that 3000000000 reads fine and is then refused by the
        // range test instead of being cut to fit an int.
        if (ec != std::errc() || end != text.data() + text.size() || n < INT32_MIN || n > INT32_MAX)
            fail("set int: '" + text + "' is not a whole number in the integer range");
        r.value = static_cast<int>(n);
    } else if (type == "float") {
        r.value = parseFloat(text, "the float value");
    } else if (type == "string") {
        r.value = text;
    } else {
        fail("set: the type is int, float or string, not '" + type + "'");
    }
    return r;
}
void runPrefSet(CommandDriver& d, const PrefSetArgs& p) {
    SettingsStore& store = d.engine().settings();
    if (p.value.is_number_integer()) store.setInt(p.key, p.value.get<int>());
    else if (p.value.is_number_float()) store.setFloat(p.key, p.value.get<float>());
    else store.setString(p.key, p.value.get<std::string>());
    // The outcome belongs to the latest write, so it is checked right after the setter. Either
    // failure becomes an error line although the store keeps the value, so a script never sees ok
    // for a write that is not on disk.
    if (store.lastWrite() == SettingsStore::WriteOutcome::Pending)
        fail("'" + p.key + "' is not saved yet (" + store.lastWriteProblem() +
             "); it is kept and saved once the lock goes away");
    if (store.lastWrite() == SettingsStore::WriteOutcome::NotSaved)
        fail("'" + p.key + "' was not saved (" + store.lastWriteProblem() + "); the value is kept for this session only");
    Json v = prefValue(store, p.key);
    d.emit({{"ok", "pref set"}, {"pref", p.key}, {"type", prefType(v)}, {"value", v}});
}

void runPrefDump(CommandDriver& d, const NoArgs&) {
    SettingsStore& store = d.engine().settings();
    Json all = Json::object();
    // The text from dump is not used; each key is read again through prefValue so that numbers
    // appear as JSON numbers.
    for (auto& [key, text] : store.dump()) all[key] = prefValue(store, key);
    d.emit({{"prefs", all}});
}

std::string readLoad(Cursor& a) {
    std::string name = plainSceneName(a.word("a scene name"));
    a.end();
    return name;
}
void runLoad(CommandDriver& d, const std::string& name) {
    // This only asks for the load, hence "pending" in the reply. The current scene stays in place
    // until a frame has run, so commands that need the new scene must follow a frames or seconds
    // command.
    if (!d.engine().loadScene(name)) fail("no scene '" + name + "' in the build list or under scenes/");
    d.emit({{"ok", "load"}, {"scene", name}, {"pending", true}});
}

std::optional<float> readTimescale(Cursor& a) {
    std::optional<float> v;
    if (auto w = a.optionalWord()) {
        v = parseFloat(*w, "the time scale");
        // Zero is allowed and negative values are not; time is not meant to run backwards.
        if (*v < 0) fail("the time scale must be 0 or more");
        a.end();
    }
    return v;
}
void runTimescale(CommandDriver& d, const std::optional<float>& v) {
    Clock& clock = d.engine().clock();
    // Without a value the clock is left alone, and the reply gives the current scale in both
    // cases.
    if (v) clock.timeScale = *v;
    d.emit({{"timescale", clock.timeScale}});
}

void runTime(CommandDriver& d, const NoArgs&) {
    const Clock& clock = d.engine().clock();
    d.emit({{"time", clock.time},
            {"unscaledTime", clock.unscaledTime},
            {"timeSinceLoad", clock.timeSinceLoad},
            {"deltaTime", clock.deltaTime},
            {"timescale", clock.timeScale},
            {"frame", clock.frameCount}});
}

std::string readLog(Cursor& a) {
    std::string text = a.rest();
    // The length test keeps a lone quote mark, which is both first and last character, from being
    // treated as a quoted text.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        Cursor quoted(text);
        text = quoted.word("text");
        quoted.end();
    }
    if (text.empty()) fail("needs the text to look for");
    return text;
}
void runLog(CommandDriver& d, const std::string& text) { d.emit({{"log", text}, {"found", log::contains(text)}}); }

void runScreenshot(CommandDriver& d, const OneWord& file) {
    // Without a window the reply says saved false with a reason and isn't an error, so one script
    // can run both headless and in a window.
    if (!d.display().screenshot) {
        d.emit({{"screenshot", file.word}, {"saved", false}, {"reason", "no window: the run is headless"}});
        return;
    }
    std::string why;
    if (d.display().screenshot(file.word, why)) d.emit({{"screenshot", file.word}, {"saved", true}});
    else d.emit({{"screenshot", file.word}, {"saved", false}, {"reason", why}});
}

void runQuit(CommandDriver& d, const NoArgs&) {
    d.engine().requestQuit();
    // Marks the run as stopped so that execute returns false after this line. emit doesn't look at
    // the flag, so the reply below is still printed.
    d.stop();
    d.emit({{"ok", "quit"}, {"frame", frameCount(d)}});
}

// One entry: the reader's result is kept in the step until the line's turn comes.
template <class Args>
CommandEntry command(std::string usage, std::string help, Args (*readArgs)(Cursor&),
                    void (*runArgs)(CommandDriver&, const Args&)) {
    // The name is the usage up to its first placeholder or choice.
    std::string name;
    Cursor words(usage);
    while (auto w = words.optionalWord()) {
        // Stops at the first word that doesn't start in lower case or that contains a bar. "frames
        // N" gives "frames", "timescale [VALUE]" gives "timescale", and "pref set int|float|string
        // KEY VALUE" gives "pref set".
        if (w->empty() || !std::islower(static_cast<unsigned char>(w->front())) || w->find('|') != std::string::npos)
            break;
        name += (name.empty() ? "" : " ") + *w;
    }
    // Two nested functions separate the stages. The outer one runs readArgs at once, so a bad line
    // fails while it is being read; the inner one owns the resulting arguments and needs neither
    // the line's text nor the Cursor when it runs.
    return {name, std::move(usage), std::move(help), [readArgs, runArgs](Cursor& c) -> CommandStep {
                return [args = readArgs(c), runArgs](CommandDriver& d) { runArgs(d, args); };
            }};
}

}  // namespace

const std::vector<CommandEntry>& commandTable() {
    // Built on the first call and kept for the life of the program, so references and pointers to
    // its entries stay valid. The order here is also the order of the help text and of the choices
    // in messages.
    static const std::vector<CommandEntry> table = {
        command("frames N", "run N frames", readFrames, runFrames),
        command("seconds S", "run S seconds of headless real time", readSeconds, runSeconds),
        command("press BUTTON", "hold a virtual button", readOneWord<kButton>, runPress),
        command("release BUTTON", "let go a virtual button", readOneWord<kButton>, runRelease),
        command("tap BUTTON", "press, run one frame, release", readOneWord<kButton>, runTap),
        command("axis NAME VALUE", "set a virtual axis", readAxis, runAxis),
        command("key NAME down|up|tap", "hold or let go a raw key (tap: down for one frame)", readKey, runKey),
        command("pad BUTTON down|up|tap", "a pad button by its SDL name, through the input table", readPad, runPad),
        command("bind BUTTON KEY", "bind a virtual button to KEY alone (input.bindings)", readBind, runBind),
        command("focus [PATH]", "the widget with the keyboard focus; with PATH, expect it there", readFocus,
                runFocus),
        command("pointer X Y down|up", "move the pointer (pixels, origin bottom-left), hold or let it go",
                readPointer, runPointer),
        command("click PATH", "click the first enabled component of an active object that binds click",
                readOneWord<kPath>, runClick),
        command("call PATH CLASS.METHOD [ARG]", "call a bound method of that component", readCall, runCall),
        command("send PATH METHOD [ARG]", "send a message to every component that has the method", readSend,
                runSend),
        command("set PATH CLASS.FIELD JSON", "set a field as scene data would", readFieldAndValue, runSet),
        command("get PATH CLASS.FIELD", "read a field", readFieldOnly, runGet),
        command("expect PATH CLASS.FIELD JSON", "compare a field with a value; a mismatch fails the run",
                readFieldAndValue, runExpect),
        command("create PATH", "a new empty object (its parents must exist)", readCreate, runCreate),
        command("add PATH CLASS [FIELDS]", "add a component, then set its fields from one JSON object", readAdd,
                runAdd),
        command("active PATH true|false", "show or hide an object", readActive, runActive),
        command("dump PATH [deep]", "describe an object (with its subtree when deep)", readDump, runDump),
        command("find TAG", "active objects with the tag", readOneWord<kTag>, runFind),
        command("pref get KEY", "read a settings key", readOneWord<kKey>, runPrefGet),
        command("pref set int|float|string KEY VALUE", "write a settings key", readPrefSet, runPrefSet),
        command("pref dump", "every settings key", readNothing, runPrefDump),
        command("load SCENE", "load a scene by name at the end of the next frame", readLoad, runLoad),
        command("timescale [VALUE]", "set (0 or more) or read the global time scale", readTimescale, runTimescale),
        command("time", "the clock", readNothing, runTime),
        command("log TEXT", "whether a log line so far contains TEXT", readLog, runLog),
        command("screenshot FILE", "write the last drawn frame as a PNG (window runs)", readOneWord<kFile>,
                runScreenshot),
        command("quit", "stop the run; later lines do not run", readNothing, runQuit),
    };
    return table;
}

// Tries the word as a complete name first and takes a second word only if that fails, so a
// one-word command never loses its first argument to the family lookup.
CommandStep readCommand(const std::string& command, Cursor& args) {
    const auto& table = commandTable();
    for (const CommandEntry& entry : table)
        if (entry.name == command) return entry.read(args);
    // A family ("pref get", "pref set") is named by its second word.
    std::vector<const CommandEntry*> family;
    // The added space makes the match end at a word boundary: "pref" finds "pref get" but a
    // command such as "press" is no match for "pre".
    for (const CommandEntry& entry : table)
        if (entry.name.rfind(command + " ", 0) == 0) family.push_back(&entry);
    // Thrown as its own type so that the driver can report the unknown word without treating it as
    // a command name.
    if (family.empty()) throw UnknownCommand("unknown command '" + command + "'");
    std::string choices;
    // Joins the second words into a readable list. For "pref" the three entries give "get, set or
    // dump": a comma after the first, "or" before the last, nothing after it.
    for (std::size_t i = 0; i < family.size(); ++i) {
        choices += family[i]->name.substr(command.size() + 1);
        if (i + 2 < family.size()) choices += ", ";
        else if (i + 2 == family.size()) choices += " or ";
    }
    // The list also describes the expected word, so a bare "pref" can be told what may follow.
    const std::string sub = args.word(choices);
    for (const CommandEntry* entry : family)
        if (entry->name == command + " " + sub) return entry->read(args);
    fail("expected " + choices + ", not '" + sub + "'");
}

std::string scriptGrammar() {
    std::string text =
        "Driver script: one command a line, run in order between frames; blank lines and lines\n"
        "starting with # are skipped. A word with spaces goes in double quotes (\\\" and \\\\ escape).\n"
        "PATH is an object path (/HUD/Panel); CLASS.FIELD and CLASS.METHOD a bound member; JSON the\n"
        "rest of the line; ARG a JSON number, string, true/false, or @PATH for an object.\n"
        "A script file is read whole first: every line that cannot be read is reported, with its\n"
        "number, before the first command runs. Every command prints one JSON line.\n\n";
    // The longest usage sets the column: each line is padded to that width plus two spaces, so the
    // help texts line up and even the longest usage keeps a gap.
    std::size_t width = 0;
    for (const CommandEntry& entry : commandTable()) width = std::max(width, entry.usage.size());
    for (const CommandEntry& entry : commandTable())
        text += "  " + entry.usage + std::string(width + 2 - entry.usage.size(), ' ') + entry.help + "\n";
    return text;
}

}  // namespace furrow::app
