#include "app/autopilot/Runs.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "app/BuildList.h"
#include "app/autopilot/InputTape.h"
#include "app/autopilot/Pilot.h"
#include "app/autopilot/Sight.h"
#include "game/core/GameState.h"
#include "game/core/Level_Changer.h"
#include "game/core/Level_Manager.h"
#include "game/core/SettingsKeys.h"
#include "game/farming/Field_Manager.h"
#include "game/levels/FreeFarm.h"
#include "platform/log/Log.h"
#ifdef __EMSCRIPTEN__
#include "platform/system/web/Browser.h"
#endif
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace furrow::app {

using Json = nlohmann::json;
using OJson = nlohmann::ordered_json;

namespace {

constexpr int kLevelCount = 30;
constexpr const char* kGamePlay = "GamePlay";

// Dividing by a power of ten (rather than multiplying by its inverse) gives the double
// nearest the decimal, which prints short.
double rounded(double v, double perUnit) { return std::round(v * perUnit) / perUnit; }

// The digits of a coin figure as the screen shows it ("$ 0400" -> 400).
long long figureOnScreen(const Ref<ui::Text>& text) {
    long long value = 0;
    if (auto* t = text.get())
        for (char c : t->text)
            if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
    return value;
}

// A data folder of its own for a run that was given none, removed at the end.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "furrow-autopilot-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) path_ = made;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

// ---- results ----

DriverProfile profileOf(const Options& o) { return o.careful ? DriverProfile::careful() : DriverProfile{}; }

OJson guideJson(const LevelPilot::GuideCheck& g) {
    OJson j;
    j["checked"] = g.checked;
    j["missed"] = g.missed;
    if (!g.misses.empty()) j["misses"] = g.misses;
    return j;
}

OJson LevelResult::toJson() const {
    OJson j;
    j["level"] = level;
    j["outcome"] = outcome;
    j["time"] = rounded(time, 100);
    j["limit"] = rounded(limit, 100);
    j["share"] = limit > 0 ? rounded(time / limit, 1000) : 0.0;
    j["coins"] = coins;
    j["frames"] = frames;
    if (!task.empty()) j["task"] = task;
    if (!guide.is_null()) j["guide"] = guide;
    return j;
}

RunWatcher::RunWatcher(Engine& engine) : engine_(engine) { engine.addSystem(this); }
RunWatcher::~RunWatcher() { engine_.removeSystem(this); }

void RunWatcher::endFrame(Engine& engine) {
    if (engine.scenesLoaded() != scenesSeen_) {
        scenesSeen_ = engine.scenesLoaded();
        inLevel_ = false;
        if (game::Level_Changer::instance()) {
            // A gameplay scene: a level starts.
            inLevel_ = true;
            LevelResult r;
            r.level = game::GameState::get().levels;
            levelStartFrame_ = engine.clock().frameCount;
            moneyAtStart_ = engine.settings().getInt("money", 0);
            float limit = 0.0f;
            lookOutcome(nullptr, &limit);
            r.limit = limit;
            results_.push_back(r);
        }
    }
    if (!inLevel_ || results_.empty()) return;
    LevelResult& r = results_.back();
    if (r.outcome != "unfinished") return;
    float left = 0.0f, limit = 0.0f;
    Outcome o = lookOutcome(&left, &limit);
    r.limit = limit;
    r.time = std::max(0.0, static_cast<double>(limit) - std::max(0.0f, left));
    r.frames = engine.clock().frameCount - levelStartFrame_;
    if (o == Outcome::Playing) return;
    r.outcome = o == Outcome::Won ? "won" : "lost";
    if (o == Outcome::Lost) r.time = limit;
    r.coins = engine.settings().getInt("money", 0) - moneyAtStart_;
    if (o == Outcome::Won)
        if (auto* outcome = game::Level_Changer::instance()) r.shownPaid = figureOnScreen(outcome->scoreText);
}

std::vector<LevelResult> RunWatcher::takeFinished() {
    std::vector<LevelResult> done;
    while (reported_ < results_.size() && results_[reported_].outcome != "unfinished") done.push_back(results_[reported_++]);
    return done;
}

Json RunWatcher::outcomeJson() const {
    Json levels = Json::array();
    for (auto& r : results_) {
        LevelResult plain = r;
        plain.task.clear();   // the autopilot's notes are not part of the outcome a replay repeats
        plain.guide = nullptr;
        levels.push_back(Json::parse(plain.toJson().dump()));
    }
    return levels;
}

// ---- the front end ----

namespace {

// Walks the menus toward a level: each scene's buttons by what they do, one click at a
// time, a little apart so panels, slides and loads can follow. The level slide in the
// middle of the level panel is read as the level the slide menu has chosen.
class MenuPilot {
public:
    MenuPilot(Engine& engine, Hands& hands) : engine_(engine), hands_(hands) {}
    int wantLevel = 0;

    void beforeFrame() {
        hands_.beforeFrame();
        std::int64_t frame = engine_.clock().frameCount;
        if (engine_.scenesLoaded() != scenes_) {
            scenes_ = engine_.scenesLoaded();
            clicked_.clear();
            nextClick_ = frame + 20;
        }
        if (frame < nextClick_) return;
        nextClick_ = frame + 12;
        Sight s = look(engine_);
        hands_.letGo();
        if (const SeenButton* b = choose(s)) {
            hands_.click(*b);
            ++clicked_[b->path];
            log::debug("autopilot: frame ", frame, ": menu ", engine_.scene().name(), ": ", b->path);
        }
    }

private:
    // A button whose first handler is method (what its label says; later handlers are
    // side effects, such as a back button that also closes a notice).
    const SeenButton* find(const Sight& s, std::string_view method, int limit) {
        for (auto& b : s.buttons)
            if (!b.methods.empty() && b.methods.front() == method && clicked_[b.path] < limit) return &b;
        return nullptr;
    }
    const SeenButton* choose(const Sight& s) {
        // Consent and notices first.
        for (const char* m : {"On_tickbutton", "Okbutton", "OnOk_Click", "OnOk_Click_Car", "nobuy"})
            if (auto* b = find(s, m, 3)) return b;
        // The level panel: slide to the level wanted (once the slide has settled), then start it.
        const SeenButton* next = find(s, "NextButton", 1000);
        const SeenButton* prev = find(s, "PreviousButton", 1000);
        if (next || prev) {
            int shown = game::GameState::get().levels;
            bool settled = shown == lastShown_;
            lastShown_ = shown;
            if (!settled) return nullptr;
            if (shown < wantLevel && next) return next;
            if (shown > wantLevel && prev) return prev;
            if (shown == wantLevel)
                if (auto* b = find(s, "Onlevel_select", 3)) return b;
            return nullptr;
        }
        if (auto* b = find(s, "OnPlayClicked", 3)) return b;
        for (const char* m : {"Play", "Mode_Selection_", "StorySelection_"})
            if (auto* b = find(s, m, 5)) return b;
        return nullptr;
    }

    Engine& engine_;
    Hands& hands_;
    int scenes_ = -1;
    std::int64_t nextClick_ = 0;
    std::map<std::string, int> clicked_;
    int lastShown_ = -1000;
};

struct Run {
    Engine& engine;
    const Options& options;
    std::ostream& out;
    std::unique_ptr<TapeRecorder> recorder;
    RunWatcher watcher;
    Hands hands;

    // Made before the start scene loads, so the recording starts from the settings
    // that the load will see and the watcher sees the load.
    Run(Engine& e, const Options& o, std::ostream& os, Json start)
        : engine(e),
          options(o),
          out(os),
          recorder(o.record ? std::make_unique<TapeRecorder>(e, std::move(start)) : nullptr),
          watcher(e),
          hands(e, recorder.get()) {}
#ifdef __EMSCRIPTEN__
    std::uint64_t framesSinceBreath = 0;
#endif

    void frame() {
        engine.frame(engine.options().headlessFrameTime);
#ifdef __EMSCRIPTEN__
        // Headless frames draw nothing, so a page running them lets the browser breathe
        // now and then (its console, timers, the tab's own controls).
        if (++framesSinceBreath % 600 == 0) web::yieldBriefly();
#endif
    }

    void print(const LevelResult& r) {
        out << r.toJson().dump() << '\n';
        out.flush();
    }

    bool saveTape(std::ostream& err) {
        if (!recorder) return true;
        InputTape tape = recorder->finish(watcher.outcomeJson());
        std::string why;
        if (!tape.save(*options.record, why)) {
            err << "furrow: " << why << "\n";
            return false;
        }
        return true;
    }
};

// Frames a level may take: its limit, the start panel and the outcome's delay.
std::int64_t levelFrameBudget(const Engine& engine, double limit) {
    double seconds = limit > 0 ? limit + 30.0 : 900.0;
    return static_cast<std::int64_t>(seconds / engine.options().headlessFrameTime);
}

int playOneLevel(Engine& engine, const Options& options, std::ostream& out, std::ostream& err) {
    int level = *options.level;
    game::GameState::get().levels = level;
    engine.settings().setInt("CurrentLevel", level);
    Json start = {{"mode", "level"}, {"scene", kGamePlay}, {"levels", level}};
    Run run(engine, options, out, start);
    if (!engine.loadSceneNow(kGamePlay)) {
        err << "furrow: cannot load the scene '" << kGamePlay << "' from " << engine.scenePath(kGamePlay).string() << "\n";
        return 1;
    }
    LevelPilot pilot(engine, run.hands, options.idle, profileOf(options));
    // The watcher sees the loaded scene at the end of the first frame.
    std::int64_t budget = 0;
    for (std::int64_t n = 0; !engine.quitRequested(); ++n) {
        pilot.beforeFrame();
        run.frame();
        if (n == 0) budget = levelFrameBudget(engine, run.watcher.results().empty() ? 0 : run.watcher.results().back().limit);
        if (pilot.outcome() != Outcome::Playing || n >= budget) break;
    }
    LevelResult r = run.watcher.results().empty() ? LevelResult{} : run.watcher.results().back();
    r.level = level;
    r.task = pilot.task();
    if (!options.idle) r.guide = guideJson(pilot.guideCheck());
    run.print(r);
    bool saved = run.saveTape(err);
    if (!saved) return 1;
    if (options.idle) return r.outcome == "lost" ? 0 : 1;
    return r.outcome == "won" ? 0 : 1;
}

// One field of the open farm through its year: the stages it goes through, what was
// delivered and paid. Ends when the field is harvested again and its grain is sold, or
// after --free-stages of its stage changes.
int playFarmField(Engine& engine, const Options& options, std::ostream& out, std::ostream& err) {
    constexpr const char* kFarm = "FreeFarm";
    constexpr double kBudgetSeconds = 1200.0;   // game seconds; a year takes about 400
    const int field = *options.free - 1;
    Run run(engine, options, out, Json{{"mode", "free"}, {"scene", kFarm}});
    if (!engine.loadSceneNow(kFarm)) {
        err << "furrow: cannot load the scene '" << kFarm << "' from " << engine.scenePath(kFarm).string() << "\n";
        return 1;
    }
    LevelPilot pilot(engine, run.hands, false, profileOf(options));
    pilot.playFarmField(field);
    auto& store = engine.settings();
    const int coinsAtStart = store.getInt("money", 0);
    const int deliveredAtStart = store.getInt(game::keys::FarmDelivered, 0);
    const int boughtAtStart = store.getInt(game::keys::FarmFuelBought, 0);
    OJson stages = OJson::array();
    std::string outcome = "unfinished";
    int last = -1;
    std::string from;   // the stage the field showed at the start
    bool harvested = false;
    const auto budget = static_cast<std::int64_t>(kBudgetSeconds / engine.options().headlessFrameTime);
    std::int64_t n = 0;
    for (; n < budget && !engine.quitRequested(); ++n) {
        pilot.beforeFrame();
        run.frame();
        auto* farm = game::GameState::get().running<game::FreeFarm>().get();
        if (!farm) continue;
        if (field >= static_cast<int>(farm->fields.size()) || !farm->fields[static_cast<std::size_t>(field)].field) {
            err << "furrow: the open farm has no field " << *options.free << "\n";
            return 2;
        }
        const auto stage = farm->fields[static_cast<std::size_t>(field)].field->cropStatus;
        if (last < 0) from = game::FreeFarm::stageName(stage);
        if (static_cast<int>(stage) != last) {
            if (last >= 0) stages.push_back(game::FreeFarm::stageName(stage));
            if (last == static_cast<int>(game::CropStatus::Riped)) harvested = true;
            last = static_cast<int>(stage);
        }
        if (options.freeStages && static_cast<int>(stages.size()) >= *options.freeStages) {
            outcome = "stages";
            break;
        }
        if (harvested && farm->tank == 0 && farm->trolleyLoad == 0) {
            outcome = "year";
            break;
        }
    }
    auto* farm = game::GameState::get().running<game::FreeFarm>().get();
    // The coins must be what the sales paid less what the fuel cost.
    const int delivered = store.getInt(game::keys::FarmDelivered, 0) - deliveredAtStart;
    const int boughtTenths = store.getInt(game::keys::FarmFuelBought, 0) - boughtAtStart;
    const int gained = store.getInt("money", 0) - coinsAtStart;
    const int expected = farm ? delivered * farm->pricePerUnit - boughtTenths / 10 * farm->fuelPrice : 0;
    OJson j;
    j["free"] = *options.free;
    j["outcome"] = outcome;
    j["from"] = from;
    j["stages"] = stages;
    j["stage"] = last >= 0 ? game::FreeFarm::stageName(static_cast<game::CropStatus>(last)) : "";
    j["delivered"] = delivered;
    j["pricePerUnit"] = farm ? farm->pricePerUnit : 0;
    j["fuelBought"] = rounded(boughtTenths / 10.0, 10);
    j["fuelPrice"] = farm ? farm->fuelPrice : 0;
    j["fuelUsed"] = farm ? rounded(farm->fuelUsed, 10) : 0.0;
    j["fuel"] = farm ? rounded(farm->fuel, 10) : 0.0;
    j["coinsGained"] = gained;
    j["coinsMatch"] = gained == expected;
    j["coins"] = store.getInt("money", 0);
    j["frames"] = n;
    j["task"] = pilot.task();
    j["guide"] = guideJson(pilot.guideCheck());
    out << j.dump() << '\n';
    out.flush();
    if (!run.saveTape(err)) return 1;
    return outcome != "unfinished" && gained == expected ? 0 : 1;
}

int playCampaign(Engine& engine, const Options& options, std::ostream& out, std::ostream& err) {
    const auto& list = engine.buildList();
    if (list.empty()) {
        err << "furrow: the build list is empty: there is no startup scene\n";
        return 1;
    }
    const auto wallStart = std::chrono::steady_clock::now();
    Json start = {{"mode", "campaign"}, {"scene", list.front()}, {"levels", game::GameState::get().levels}};
    Run run(engine, options, out, start);
    if (!engine.loadSceneNow(list.front())) {
        err << "furrow: cannot load the startup scene '" << list.front() << "'\n";
        return 1;
    }
    MenuPilot menus(engine, run.hands);
    std::unique_ptr<LevelPilot> pilot;
    int scenes = -1;
    std::set<int> won;
    int lostAt = -1;
    std::int64_t idleFrames = 0;       // frames without a level running
    std::int64_t levelFrames = 0;
    const std::int64_t menuBudget = static_cast<std::int64_t>(120.0 / engine.options().headlessFrameTime);
    std::int64_t outcomeFrame = -1;
    bool campaignShown = false;
    int outcomeLevel = -1;
    while (!engine.quitRequested()) {
        if (engine.scenesLoaded() != scenes) {
            scenes = engine.scenesLoaded();
            pilot.reset();
            levelFrames = 0;
            outcomeFrame = -1;
            if (game::Level_Changer::instance()) pilot = std::make_unique<LevelPilot>(engine, run.hands, false, profileOf(options));
        }
        if (pilot) {
            // The campaign panel replaces the last win panel: the run ends there.
            auto* outcome = game::Level_Changer::instance();
            SceneObject* campaignPanel = outcome ? outcome->campaignPanel.get() : nullptr;
            if (won.size() >= kLevelCount && campaignPanel && campaignPanel->activeInScene()) {
                campaignShown = true;
                break;
            }
            pilot->beforeFrame();
            ++levelFrames;
            if (pilot->outcome() != Outcome::Playing) {
                // The level as it ended: Next moves the level index before the reload.
                if (outcomeFrame < 0) {
                    outcomeFrame = engine.clock().frameCount;
                    outcomeLevel = game::GameState::get().levels;
                }
                const int level = outcomeLevel;
                if (pilot->outcome() == Outcome::Lost) {
                    lostAt = level;
                    break;
                }
                won.insert(level);
                // Leave for the next level once the panels have had a moment; after the
                // last level, finish and stop on the campaign panel.
                const std::int64_t since = engine.clock().frameCount - outcomeFrame;
                if (since == 30) {
                    Sight s = look(engine);
                    const SeenButton* next = s.button("OnNextCLilck");
                    const SeenButton* finish = s.button("ShowCampaignComplete");
                    const SeenButton* menu = s.button("OnMainMenuClick");
                    if (won.size() >= kLevelCount && finish) run.hands.click(*finish);
                    else if (won.size() >= kLevelCount) break;
                    else if (next) run.hands.click(*next);
                    else if (menu) run.hands.click(*menu);
                    else {
                        err << "furrow: autopilot: level " << level << " was won but no next-level or main-menu button is on screen\n";
                        break;
                    }
                } else if (since > 90 && won.size() >= kLevelCount) {
                    err << "furrow: autopilot: the last level was won but no campaign-complete panel came up\n";
                    break;
                }
            } else if (levelFrames > levelFrameBudget(engine, run.watcher.results().empty() ? 0 : run.watcher.results().back().limit)) {
                break;
            }
            idleFrames = 0;
        } else {
            int next = 0;
            while (won.count(next)) ++next;
            menus.wantLevel = std::min(next, kLevelCount - 1);
            menus.beforeFrame();
            if (++idleFrames > menuBudget) {
                err << "furrow: autopilot: stuck in the scene '" << engine.scene().name() << "' for "
                    << static_cast<int>(menuBudget * engine.options().headlessFrameTime) << " s\n";
                break;
            }
        }
        run.frame();
        for (auto& r : run.watcher.takeFinished()) {
            LevelResult shown = r;
            if (pilot) {
                shown.task = pilot->task();
                shown.guide = guideJson(pilot->guideCheck());
            }
            run.print(shown);
        }
    }
    for (auto& r : run.watcher.takeFinished()) run.print(r);
    int playedWon = static_cast<int>(won.size());
    // The saved keys must be what the rewards imply: every coin paid is in "money" (a
    // fresh folder starts at 0), and each win of the highest unlocked level unlocked
    // the next (a fresh folder starts with one level unlocked).
    // The win panels must have said so too: what each showed as paid adds up to the same.
    long long paid = 0, shownPaid = 0;
    for (auto& r : run.watcher.results()) {
        paid += r.coins;
        shownPaid += r.shownPaid;
    }
    int money = engine.settings().getInt("money", 0);
    int unlocked = engine.settings().getInt("unlockedlevel", 0);
    bool keysRight = money == paid && shownPaid == paid && unlocked == playedWon + 1;
    bool allWon = playedWon == kLevelCount && campaignShown;
    OJson summary;
    summary["campaign"] = allWon && keysRight ? "won" : "not won";
    summary["won"] = playedWon;
    summary["levels"] = kLevelCount;
    if (lostAt >= 0) summary["lost"] = lostAt;
    summary["frames"] = engine.clock().frameCount;
    summary["money"] = money;
    summary["paid"] = paid;
    summary["paidShown"] = shownPaid;
    summary["campaignPanel"] = campaignShown;
    summary["unlockedlevel"] = unlocked;
    if (!keysRight) summary["keys"] = "money, the win panels or unlockedlevel differ from what the wins paid and unlocked";
    // Wall time of the whole run, menus included (the one value here that is not the same run to run).
    summary["wallSeconds"] = rounded(std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count(), 100);
    out << summary.dump() << '\n';
    out.flush();
    if (!run.saveTape(err)) return 1;
    return allWon && keysRight ? 0 : 1;
}

int replay(Engine& engine, const Options& options, std::ostream& out, std::ostream& err) {
    InputTape tape;
    std::string why;
    if (!InputTape::load(*options.replay, tape, why)) {
        err << "furrow: " << why << "\n";
        return 2;
    }
    if (std::fabs(tape.frameTime - engine.options().headlessFrameTime) > 1e-12) {
        err << "furrow: " << options.replay->string() << ": recorded with a frame time of " << tape.frameTime
            << " s; replay it with --frame-time " << tape.frameTime << "\n";
        return 2;
    }
    restoreSettings(engine, tape.startPrefs);
    // A window run works its widgets from the pointer; so must its replay.
    if (tape.start.value("window", false)) ui::UiSystem::install(engine);
    if (tape.start.contains("levels") && tape.start["levels"].is_number_integer())
        game::GameState::get().levels = tape.start["levels"].get<int>();
    std::string scene = tape.start.value("scene", std::string());
    if (scene.empty() && !engine.buildList().empty()) scene = engine.buildList().front();
    bool plainName = scene.find('/') == std::string::npos && scene.find('\\') == std::string::npos && scene != "." && scene != "..";
    if (scene.empty() || !plainName || !engine.loadSceneNow(scene)) {
        err << "furrow: " << options.replay->string() << ": cannot load its start scene '" << scene << "'\n";
        return 1;
    }
    // The recording started after this many frames of its own process; start level.
    while (engine.clock().frameCount < tape.firstFrame) engine.frame(tape.frameTime);
    RunWatcher watcher(engine);
    TapePlayer player(engine, tape);
    player.playToEnd();
    Json outcome = watcher.outcomeJson();
    Json prefs = settingsSnapshot(engine);
    bool sameOutcome = outcome == tape.outcome;
    bool samePrefs = prefs == tape.endPrefs;
    bool sameFrames = engine.clock().frameCount == tape.endFrame;
    OJson report;
    report["replay"] = options.replay->string();
    report["frames"] = engine.clock().frameCount;
    report["same"] = sameOutcome && samePrefs && sameFrames;
    report["outcome"] = outcome;
    if (!sameOutcome) report["recordedOutcome"] = tape.outcome;
    if (!samePrefs) {
        Json differ = Json::object();
        for (auto it = tape.endPrefs.begin(); it != tape.endPrefs.end(); ++it)
            if (!prefs.contains(it.key()) || prefs[it.key()] != it.value())
                differ[it.key()] = {{"recorded", it.value()}, {"replayed", prefs.value(it.key(), Json())}};
        for (auto it = prefs.begin(); it != prefs.end(); ++it)
            if (!tape.endPrefs.contains(it.key())) differ[it.key()] = {{"recorded", nullptr}, {"replayed", it.value()}};
        report["prefsDiffer"] = differ;
    }
    if (!sameFrames) report["recordedFrames"] = tape.endFrame;
    if (player.clickErrors()) report["clickErrors"] = player.clickErrors();
    out << report.dump() << '\n';
    out.flush();
    return report["same"].get<bool>() ? 0 : 1;
}

}  // namespace

bool recordingWritable(const Options& options, std::ostream& err) {
    if (!options.record) return true;
    // Found out before the run, not after it: a recording that cannot be saved is lost.
    std::ofstream probe(*options.record, std::ios::binary | std::ios::app);
    if (probe) return true;
    err << "furrow: --record: " << options.record->string() << " cannot be written\n";
    return false;
}

int runAutopilotProgram(const Options& options, std::ostream& out, std::ostream& err) {
    if (!recordingWritable(options, err)) return 2;
    // A run of its own keeps the player's saved game out of it, unless told otherwise.
    ScratchDir scratch;
    std::filesystem::path data = options.dataDir;
    if (data.empty()) {
        if (scratch.path().empty()) {
            err << "furrow: cannot make a scratch data folder under " << std::filesystem::temp_directory_path().string() << "\n";
            return 1;
        }
        data = scratch.path();
    }
    double frameTime = options.frameTime;
    if (options.replay) {
        // The tape's own frame time, unless the command line says otherwise.
        InputTape tape;
        std::string why;
        if (!options.frameTimeGiven && InputTape::load(*options.replay, tape, why)) frameTime = tape.frameTime;
    }
    Engine engine(EngineOptions{.assetsDir = options.assetsDir, .dataDir = data, .headless = true, .headlessFrameTime = frameTime});
    std::string buildError;
    auto buildList = readBuildList(buildListPath(engine.options().assetsDir), buildError);
    if (buildList) engine.setBuildList(*buildList);
    else if (options.campaign) {
        err << "furrow: " << buildError << "\n";
        return 1;
    }
    if (options.replay) return replay(engine, options, out, err);
    if (options.campaign) return playCampaign(engine, options, out, err);
    if (options.free) return playFarmField(engine, options, out, err);
    return playOneLevel(engine, options, out, err);
}

}  // namespace furrow::app
