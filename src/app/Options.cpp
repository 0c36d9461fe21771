/*
 * Turns the program's command-line words into a filled-in Options, or into an error text for the
 * first problem found. A first word of validate or types picks the command and its own smaller
 * table of options; otherwise the run table is used. parseOptions walks the words left to right,
 * looks each option up in the chosen table and lets that rule's handler check the value and store
 * it. Checks that involve several options wait until the whole line is read, so their result does
 * not depend on the order of the words. The help and version flags are remembered during the walk
 * and replace the command only at the very end. The usage text is written out by hand, separately
 * from the tables.
 */
#include "app/Options.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

namespace furrow::app {
namespace {

// Succeeds only when the number uses up the whole text: "12" passes, while "12x", " 12", "+12" and
// an empty text fail, as does a number too large for int. On "12x" out has already been set to 12
// when false is returned, so callers parse into a local and store it only after the checks.
bool parseInt(const std::string& text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The same whole-text rule as parseInt, for finite decimal numbers. A false result can still leave
// something in out.
bool parseDouble(const std::string& text, double& out) {
#ifdef __EMSCRIPTEN__
    // The browser build's C++ library has no floating-point from_chars; the C library
    // reads the same forms (its locale is always "C" there), plus leading spaces, refused here.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so a value left by an earlier call
    // would make a good number look bad.
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(out);
#else
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars also reads "inf" and "nan". Refusing them here matters to the handlers' range
    // tests: with NaN both s < 0 and s > 1e9 are false, so it would slip through as a valid
    // number.
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() && std::isfinite(out);
#endif
}

// Options each command accepts; the value handler returns an error text.
using Handler = std::function<std::string(Options&, const std::string& value)>;
// How one option is read. The parser settles whether a value is present before it calls apply, so
// handlers need only judge the value itself.
struct OptionRule {
    bool takesValue;
    // An empty result means success; any other text stops the parse and becomes the error. For an
    // option without a value, the second argument is an empty string.
    Handler apply;
};

// Built on the first call and kept for the rest of the program, so the pointer parseOptions holds
// into it stays valid. Handlers run in command-line order, so the last of a repeated or opposing
// pair wins: "--fullscreen --windowed" ends windowed.
const std::map<std::string, OptionRule>& runOptions() {
    static const std::map<std::string, OptionRule> rules = {
        {"--headless", {false, [](Options& o, const std::string&) { o.headless = true; return std::string(); }}},
        {"--frames", {true, [](Options& o, const std::string& v) {
             // The numeric handlers share this pattern: parse into a local, check the range, then
             // store, so a refused value never reaches the options.
             int n = 0;
             if (!parseInt(v, n) || n < 0) return "--frames takes a whole number of frames, 0 or more, not '" + v + "'";
             o.frames = n;
             return std::string();
         }}},
        {"--seconds", {true, [](Options& o, const std::string& v) {
             double s = 0;
             if (!parseDouble(v, s) || s < 0 || s > 1e9)
                 return "--seconds takes a number of seconds from 0 to 1e9, not '" + v + "'";
             o.seconds = s;
             return std::string();
         }}},
        {"--frame-time", {true, [](Options& o, const std::string& v) {
             double s = 0;
             // Zero must be refused because parseOptions later divides the run's seconds by this
             // value.
             if (!parseDouble(v, s) || s <= 0 || s > 1) return "--frame-time takes seconds per frame, above 0 and at most 1, not '" + v + "'";
             o.frameTime = s;
             // Records that the time came from the command line, which the number alone cannot
             // show when it equals the default.
             o.frameTimeGiven = true;
             return std::string();
         }}},
        {"--data-dir", {true, [](Options& o, const std::string& v) { o.dataDir = v; return std::string(); }}},
        {"--assets", {true, [](Options& o, const std::string& v) { o.assetsDir = v; return std::string(); }}},
        {"--scene", {true, [](Options& o, const std::string& v) { o.scene = v; return std::string(); }}},
        {"--script", {true, [](Options& o, const std::string& v) { o.script = v; return std::string(); }}},
        {"--width", {true, [](Options& o, const std::string& v) {
             int n = 0;
             if (!parseInt(v, n) || n < 320 || n > 16384) return "--width takes pixels from 320 to 16384, not '" + v + "'";
             o.width = n;
             return std::string();
         }}},
        {"--height", {true, [](Options& o, const std::string& v) {
             int n = 0;
             if (!parseInt(v, n) || n < 240 || n > 16384) return "--height takes pixels from 240 to 16384, not '" + v + "'";
             o.height = n;
             return std::string();
         }}},
        {"--max-fps", {true, [](Options& o, const std::string& v) {
             int n = 0;
             if (!parseInt(v, n) || n < 0 || n > 1000) return "--max-fps takes frames per second from 0 (no cap) to 1000, not '" + v + "'";
             o.maxFps = n;
             return std::string();
         }}},
        {"--fullscreen", {false, [](Options& o, const std::string&) { o.fullscreen = true; return std::string(); }}},
        {"--windowed", {false, [](Options& o, const std::string&) { o.fullscreen = false; return std::string(); }}},
        {"--vsync", {false, [](Options& o, const std::string&) { o.vsync = true; return std::string(); }}},
        {"--no-vsync", {false, [](Options& o, const std::string&) { o.vsync = false; return std::string(); }}},
        {"--hidden", {false, [](Options& o, const std::string&) { o.hidden = true; return std::string(); }}},
        {"--screenshot", {true, [](Options& o, const std::string& v) { o.screenshot = v; return std::string(); }}},
        {"--stats", {false, [](Options& o, const std::string&) { o.stats = true; return std::string(); }}},
        {"--graphics", {true, [](Options& o, const std::string& v) {
             // The parse result doubles as the validity test: an unknown name leaves graphics
             // unset, and that yields the error.
             o.graphics = window::parseGraphicsPreset(v);
             return o.graphics ? std::string() : "--graphics takes low, medium or high, not '" + v + "'";
         }}},
        {"--autopilot", {false, [](Options& o, const std::string&) { o.autopilot = true; return std::string(); }}},
        {"--level", {true, [](Options& o, const std::string& v) {
             int n = 0;
             // The upper limit is repeated in usageText as "0-29"; change both together.
             if (!parseInt(v, n) || n < 0 || n > 29) return "--level takes a level number from 0 to 29, not '" + v + "'";
             o.level = n;
             return std::string();
         }}},
        {"--campaign", {false, [](Options& o, const std::string&) { o.campaign = true; return std::string(); }}},
        {"--idle", {false, [](Options& o, const std::string&) { o.idle = true; return std::string(); }}},
        {"--careful", {false, [](Options& o, const std::string&) { o.careful = true; return std::string(); }}},
        {"--free", {true, [](Options& o, const std::string& v) {
             int n = 0;
             if (!parseInt(v, n) || n < 1 || n > 99) return "--free takes a field number from 1 to 99, not '" + v + "'";
             o.free = n;
             return std::string();
         }}},
        {"--free-stages", {true, [](Options& o, const std::string& v) {
             int n = 0;
             if (!parseInt(v, n) || n < 1 || n > 1000) return "--free-stages takes a count from 1 to 1000, not '" + v + "'";
             o.freeStages = n;
             return std::string();
         }}},
        {"--record", {true, [](Options& o, const std::string& v) { o.record = v; return std::string(); }}},
        {"--replay", {true, [](Options& o, const std::string& v) { o.replay = v; return std::string(); }}},
    };
    return rules;
}

const std::map<std::string, OptionRule>& validateOptions() {
    static const std::map<std::string, OptionRule> rules = {
        {"--assets", {true, [](Options& o, const std::string& v) { o.assetsDir = v; return std::string(); }}},
    };
    return rules;
}

// With an empty table, every word after the command is an error except the help and version flags,
// which are tested before the lookup.
const std::map<std::string, OptionRule>& noOptions() {
    static const std::map<std::string, OptionRule> rules;
    return rules;
}

}  // namespace

// Expects the words without the program name, since args[0] is tested as the command. On an error
// the options may be partly filled in, so check the result before using them.
ParseResult parseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    std::size_t i = 0;
    const std::map<std::string, OptionRule>* rules = &runOptions();
    std::string where;
    // The command is recognised only as the first word: in "--headless validate" the second word
    // is reported as an unexpected argument.
    if (!args.empty() && args[0] == "validate") {
        r.options.command = Command::Validate;
        rules = &validateOptions();
        where = "validate: ";
        i = 1;
    } else if (!args.empty() && args[0] == "types") {
        r.options.command = Command::Types;
        rules = &noOptions();
        where = "types: ";
        i = 1;
    }
    bool help = false, helpScript = false, version = false;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            help = true;
            continue;
        }
        if (arg == "--help-script") {
            helpScript = true;
            continue;
        }
        if (arg == "--version") {
            version = true;
            continue;
        }
        std::string name = arg, value;
        bool inlineValue = false;
        if (arg.rfind("--", 0) == 0) {
            // Splits at the first '=', so "--scene=a=b" gives the name --scene and the value
            // "a=b".
            if (auto eq = arg.find('='); eq != std::string::npos) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
                inlineValue = true;
            }
        }
        auto it = rules->find(name);
        if (it == rules->end()) {
            // A lone "-" counts as a plain argument, not an option. The unknown-option message
            // uses name, so "--foo=1" is reported as '--foo'.
            if (arg.rfind("-", 0) == 0 && arg != "-") r.error = where + "unknown option '" + name + "'";
            else r.error = where + "unexpected argument '" + arg + "'";
            return r;
        }
        const OptionRule& rule = it->second;
        // Tests inlineValue rather than the value's text, so "--headless=" is refused too.
        if (!rule.takesValue && inlineValue) {
            r.error = name + " takes no value";
            return r;
        }
        if (rule.takesValue && !inlineValue) {
            if (i + 1 >= args.size()) {
                r.error = name + " needs a value";
                return r;
            }
            // Takes the next word whatever it looks like. That lets "--script -" name standard
            // input and "--frames -5" reach its handler's range message, but it also means
            // "--script --help" reads --help as the file name.
            value = args[++i];
        }
        // Catches both "--scene=" and a separate empty word, so the handlers of value options
        // never see an empty value.
        if (rule.takesValue && value.empty()) {
            r.error = name + " needs a value";
            return r;
        }
        if (std::string e = rule.apply(r.options, value); !e.empty()) {
            r.error = e;
            return r;
        }
    }
    if (r.options.frames && r.options.seconds) {
        r.error = "--frames and --seconds cannot be used together";
        return r;
    }
    // Waits until after the loop because --frame-time may follow --seconds. For example, 10
    // seconds at 0.5 per frame is 20 frames. A tiny frame time can push the quotient to infinity,
    // which also fails the comparison and is refused.
    if (r.options.seconds && !(*r.options.seconds / r.options.frameTime <= kMaxFrameCount)) {
        r.error = "--seconds " + std::to_string(*r.options.seconds) + " at --frame-time " +
                  std::to_string(r.options.frameTime) + " is more frames than a run can count";
        return r;
    }
    const Options& o = r.options;
    if (o.command == Command::Run) {
        // Counts how many of the three autopilot modes were given. has_value is needed for the
        // level because level 0 is a real choice.
        const int modes = int(o.level.has_value()) + int(o.campaign) + int(o.free.has_value());
        // The first matching rule gives the error, and later rules lean on earlier ones. Past the
        // first two, any mode, --idle or --careful implies --autopilot with exactly one mode, so
        // the --replay rule need only test autopilot to exclude them all.
        if (o.autopilot && modes != 1) r.error = "--autopilot needs one of --level N, --campaign and --free N";
        else if (!o.autopilot && (o.level || o.campaign || o.idle || o.free || o.careful))
            r.error = "--level, --campaign, --free, --idle and --careful go with --autopilot";
        else if (o.freeStages && !o.free) r.error = "--free-stages goes with --free N";
        else if (o.free && o.record) r.error = "--record does not go with --free (a farm run cannot be replayed)";
        else if (o.idle && !o.level) r.error = "--idle goes with --level N";
        else if (o.replay && (o.autopilot || o.script || o.record || o.frames || o.seconds || !o.scene.empty()))
            r.error = "--replay runs a recording on its own; it takes no --autopilot, --script, --record, --frames, --seconds or --scene";
        else if (o.autopilot && (o.script || o.frames || o.seconds || !o.scene.empty()))
            r.error = "--autopilot chooses its own scenes and length; it takes no --script, --frames, --seconds or --scene";
        if (!r.ok()) return r;
    }
    // Comes after the checks, so --help does not hide an error elsewhere on the line. Help wins
    // over the script help, and that over the version, in whatever order they were given; "types
    // --help" becomes Help.
    if (help) r.options.command = Command::Help;
    else if (helpScript) r.options.command = Command::HelpScript;
    else if (version) r.options.command = Command::Version;
    return r;
}

// Nothing ties this text to the rule tables, so a new option, range or default has to be entered
// here as well.
std::string usageText() {
    return "usage: furrow [options]\n"
           "       furrow validate [--assets DIR]\n"
           "       furrow types\n"
           "\n"
           "options:\n"
           "  --headless            run without a window\n"
           "  --frames N            run N frames (after the script, if any), then exit\n"
           "  --seconds S           run S seconds of headless real time, then exit\n"
           "  --frame-time SECONDS  headless real time per frame (default 1/60)\n"
           "  --scene NAME          start in scene NAME (default: build index 0)\n"
           "  --script FILE         run driver commands from FILE ('-' for standard input)\n"
           "  --assets DIR          the assets folder\n"
           "  --data-dir DIR        the folder of the settings database\n"
           "  --width N, --height N window size in pixels (stored: window.width, window.height)\n"
           "  --fullscreen, --windowed, --vsync, --no-vsync, --max-fps N\n"
           "                        window mode, vertical sync and a frame-rate cap (0: none)\n"
           "  --hidden              draw into an offscreen window (screenshots without a display)\n"
           "  --screenshot FILE     write the last frame as a PNG at exit (window only)\n"
           "  --stats               print median and 99th-percentile frame time, draw calls, triangles,\n"
           "                        shadow-map time and peak memory at exit\n"
           "  --graphics PRESET     low, medium or high for this run (stored: graphics.preset;\n"
           "                        default: medium on software renderers, high on hardware)\n"
           "  --autopilot --level N play level N (0-29) from the gameplay scene; one JSON line with the outcome\n"
           "  --autopilot --campaign play from the startup scene through the menus and every level\n"
           "  --idle                with --autopilot --level: only start the level (it should be lost by the clock)\n"
           "  --careful             with --autopilot: drive at most 70% of top speed, the sticks 0.3 s late\n"
           "  --autopilot --free N  work field N of the open farm through its crop year, harvest and sale\n"
           "  --free-stages K       with --free: stop after K of the field's stage changes\n"
           "  --record FILE         write the run's input (buttons, axes, clicks per frame) to FILE\n"
           "  --replay FILE         play a recording back headless and check its outcome and settings\n"
           "  --help                print this text\n"
           "  --help-script         print the driver script's commands\n"
           "  --version             print the version\n"
           "\n"
           "validate   loads every scene and template and prints every error; exit status 1 when any\n"
           "types      prints every bound class, its fields and methods, as JSON\n";
}

}  // namespace furrow::app
