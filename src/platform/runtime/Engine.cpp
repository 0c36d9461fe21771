/*
 * Drives the engine's frame and everything queued between frames: delayed calls, posted work,
 * messages by method name and scene loads. frame() advances the clock first, then takes systems,
 * scene, routines and queues through a fixed order of phases on one thread. Requests made during a
 * frame are stored, in delayed_, posted_, pendingLoad_ or asyncLoads_, and taken up at their own
 * phase, so a scene change waits until the other phases are over. Synchronous and asynchronous
 * loads both end in activateParsed(), which builds the new objects before it gives up the old
 * scene. Other threads meet the engine here only through post() and the mutex inside SceneLoad.
 */
#include "platform/runtime/Engine.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include "platform/log/Log.h"
#include "platform/paths/InstallPaths.h"
#include "platform/scene/AssetCache.h"
#include "platform/scene/SceneFile.h"
#include "platform/store/SettingsStore.h"

namespace furrow {
namespace {
// The engine that get() returns. Each constructor saves the former value in previous_ and the
// destructor puts it back, so an engine made inside another's lifetime hands over again when it
// ends.
Engine* g_engine = nullptr;

}  // namespace

// Engine::state<T>() keeps the result in a function static, so T asks once per process and finds
// its slot at the same index in each engine's states_.
std::size_t detail::nextStateIndex() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

// The worker writes these fields under the same mutex, so the lock is needed even to read one
// float.
float SceneLoad::progress() const {
    std::lock_guard lock(mutex_);
    return progress_;
}

bool SceneLoad::isDone() const {
    std::lock_guard lock(mutex_);
    return done_;
}

// done_ is part of the condition because a load refused for an unknown name has no worker and
// never sets parsed_; waiting on parsed_ alone would block for good.
void SceneLoad::waitUntilRead() const {
    std::unique_lock lock(mutex_);
    readSignal_.wait(lock, [this] { return parsed_ || done_; });
}

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
    if (options_.assetsDir.empty()) options_.assetsDir = defaultAssetsRoot();
    // Once, at start: file URLs and the streaming-folder guard need the full path, and a
    // later change of the working folder must not move the assets.
    std::error_code ec;
    // ec is tested after the call has filled it; if the path cannot be made absolute, the given
    // one stays.
    if (auto full = std::filesystem::absolute(options_.assetsDir, ec).lexically_normal(); !ec) {
        // "/game/assets/" has an empty last part and becomes "/game/assets"; a bare root "/" has
        // no relative part and is left alone.
        if (full.filename().empty() && full.has_relative_path()) full = full.parent_path();   // no trailing slash
        options_.assetsDir = full;
    }
    // A headless frame may be as long as --frame-time allows; a stall beyond both still counts as the cap.
    clock_.maxDeltaTime = std::max(clock_.maxDeltaTime, static_cast<float>(options_.headlessFrameTime));
    if (options_.dataDir.empty()) options_.dataDir = SettingsStore::defaultDataDir();
    previous_ = g_engine;
    g_engine = this;
    routines_.setClock(&clock_);
    assets_ = std::make_unique<AssetCache>(options_.assetsDir);
}

// The order matters. Workers are joined first, since they write through a raw SceneLoad pointer
// and destroying a joinable std::thread ends the process. Systems hear of the unloading while the
// scene's objects still exist, and they outlive those objects. g_engine is restored last, so code
// run by the teardown can still call get(). settings_ and states_ go later, with the members.
Engine::~Engine() {
    for (auto& op : asyncLoads_)
        if (op->worker_.joinable()) op->worker_.join();
    for (auto* s : systems_) s->sceneUnloading(*this);
    scene_.clearAll();
    routines_.stopAll();
    systems_.clear();
    ownedSystems_.clear();
    assets_.reset();
    g_engine = previous_;
}

Engine& Engine::get() {
    if (!g_engine) throw std::logic_error("no engine is running");
    return *g_engine;
}

bool Engine::exists() { return g_engine != nullptr; }

// Created on first use. frame() tests the pointer before retrying writes, so an engine whose
// settings were never asked for opens no store.
SettingsStore& Engine::settings() {
    if (!settings_) settings_ = std::make_unique<SettingsStore>(options_.dataDir / SettingsStore::kFileName);
    return *settings_;
}

AssetCache& Engine::assets() { return *assets_; }

AssetCache& assetCache() { return Engine::get().assets(); }

// The list does not own the system. The stable sort keeps systems of equal order() in the order
// they were added.
void Engine::addSystem(EngineSystem* system) {
    systems_.push_back(system);
    std::stable_sort(systems_.begin(), systems_.end(), [](auto* a, auto* b) { return a->order() < b->order(); });
}

// Only takes the system out of the frame; one made by ensureSystem() stays alive in ownedSystems_
// until the engine ends.
void Engine::removeSystem(EngineSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

void Engine::post(std::function<void()> work) {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(work));
}

// The queue is swapped out under the lock and run without it. A job may therefore call post()
// without deadlock, and what it posts runs in the next frame. An exception is caught per job, so
// the remaining jobs still run.
void Engine::drainPosted() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(postedMutex_);
        work.swap(posted_);
    }
    for (auto& w : work) {
        try {
            w();
        } catch (const std::exception& e) {
            log::error("posted work failed: ", e.what());
        }
    }
}

void Engine::frame(double realDelta) {
    clock_.advance(realDelta);
    // 1. input
    for (auto* s : systems_) s->beginFrame(*this);
    input_.beginFrame(clock_.frameCount);
    // 2. starts
    scene_.runPendingStarts();
    // 3. fixed steps
    fixedAccumulator_ += clock_.deltaTime;
    // The remainder carries over between frames: with a step of 0.02 and 0.05 s gathered, two
    // steps run and about 0.01 s stays for the next frame. A step of zero or less would never use
    // up the accumulator, hence the fallback.
    const float step = clock_.fixedDeltaTime > 0 ? clock_.fixedDeltaTime : 0.02f;
    int steps = 0;
    // The small tolerance lets a step run when rounding leaves the sum a hair short of it. At most
    // 64 steps run per frame, which is 1.28 s at a step of 0.02.
    while (fixedAccumulator_ + 1e-9 >= step && steps < 64) {
        fixedAccumulator_ -= step;
        ++steps;
        clock_.inFixedStep = true;
        scene_.runFixedUpdate();
        for (auto* s : systems_) s->fixedStep(*this, step);
        clock_.inFixedStep = false;
    }
    if (steps == 64) fixedAccumulator_ = 0;  // a stall must not snowball into more stalls
    // 4. update
    scene_.runUpdate();
    for (auto* s : systems_) s->afterUpdate(*this);
    // 5. delayed calls, routines, posted work
    runDelayedCalls();
    // Routines come after the delayed calls, so a condition they wait on sees what those calls
    // changed in this frame.
    routines_.resumeFrame(clock_);
    drainPosted();
    // 6. late update
    scene_.runLateUpdate();
    for (auto* s : systems_) s->lateUpdate(*this);
    // 7. draw
    for (auto* s : systems_) s->render(*this);
    // 8. end of frame
    routines_.resumeEndOfFrame(clock_);
    scene_.runEndOfFrame(clock_.time);
    for (auto* s : systems_) s->endFrame(*this);
    // Comes after the last system callback, so no phase of this frame sees the scene replaced
    // halfway.
    applyPendingLoad();
    // Writes that met another process's lock are retried a few times a second, off the
    // frame's own writes, so a held lock never stalls the loop.
    if (settings_ && settings_->pendingWrites() > 0 && clock_.unscaledTime >= nextSettingsRetry_) {
        settings_->retryPending();
        nextSettingsRetry_ = clock_.unscaledTime + kSettingsRetrySeconds;
    }
}

void Engine::runFrames(int count) {
    // quit_ is tested before each frame: a quit asked for during a frame lets that frame finish,
    // and later calls run none.
    for (int i = 0; i < count && !quit_; ++i) frame(options_.headlessFrameTime);
}

void Engine::runSeconds(double realSeconds) {
    // Rounds to the nearest whole frame, so a quotient of 59.9999 still gives 60. At 1/60 s per
    // frame, 0.02 s is 1.2 frames and runs one.
    int n = static_cast<int>(realSeconds / options_.headlessFrameTime + 0.5);
    runFrames(n);
}

// ---- messages ----

int Engine::sendMessage(SceneObject* target, std::string_view method, const Value& arg, bool required) {
    if (!target) {
        if (required) log::error("message '", method, "' has no target object");
        return 0;
    }
    int reached = 0;
    // Index loop and re-check: a receiver may add or remove components.
    for (std::size_t i = 0; i < target->components().size(); ++i) {
        Component* c = target->components()[i].get();
        const MethodInfo* m = c->type().pickMethod(method, arg);
        if (!m) continue;
        auto* b = dynamic_cast<Behaviour*>(c);
        // Counted before the call: a receiver that throws or refuses the argument has still been
        // reached, so the "no receiver" error is not added to its own.
        ++reached;
        bool ok = true;
        try {
            // ok stays true when the call throws, so a failure is logged once and not also as an
            // unfit argument.
            ok = m->invoke(c->type().fromComponent(c), arg, c);
        } catch (const std::exception& e) {
            log::error(c->typeName(), ".", method, " on ", target->path(), " failed: ", e.what());
        }
        if (!ok) log::error(c->typeName(), ".", method, " on ", target->path(), " cannot take ", arg.describe());
        (void)b;
    }
    if (!reached && required) log::error("message '", method, "' to ", target->path(), " has no receiver");
    return reached;
}

int Engine::broadcastMessage(SceneObject* target, std::string_view method, const Value& arg, bool required) {
    if (!target) {
        if (required) log::error("message '", method, "' has no target object");
        return 0;
    }
    // The receivers are gathered before anything is sent, so handlers may change the hierarchy
    // freely. The Ref entries give null for objects destroyed by an earlier receiver, and those
    // are skipped.
    std::vector<Ref<SceneObject>> all;
    std::vector<SceneObject*> stack{target};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        // An inactive descendant is left out with its whole subtree; the target itself is taken
        // even when inactive.
        if (o != target && !o->activeInScene()) continue;
        all.emplace_back(o);
        // Pushed in reverse so that the first child is popped first: parents come before their
        // children, and siblings keep their order.
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
    }
    int reached = 0;
    // Sent with required off, so objects without the method stay quiet and one error at most is
    // logged for the whole tree.
    for (auto& r : all)
        if (auto* o = r.get()) reached += sendMessage(o, method, arg, false);
    if (!reached && required) log::error("message '", method, "' to ", target->path(), " and its children has no receiver");
    return reached;
}

// False covers three cases, each with its own error line: no such method, an argument that does
// not fit, and an exception from the method.
bool Engine::invoke(Component& component, std::string_view method, const Value& arg) {
    const MethodInfo* m = component.type().pickMethod(method, arg);
    if (!m) {
        log::error(component.typeName(), " has no method '", method, "' (on ", component.object().path(), ")");
        return false;
    }
    try {
        if (!m->invoke(component.type().fromComponent(&component), arg, &component)) {
            log::error(component.typeName(), ".", method, " on ", component.object().path(), " cannot take ", arg.describe());
            return false;
        }
    } catch (const std::exception& e) {
        log::error(component.typeName(), ".", method, " on ", component.object().path(), " failed: ", e.what());
        return false;
    }
    return true;
}

// ---- delayed calls ----

void Engine::callLater(Behaviour* target, std::string_view method, float delaySeconds, const Value& arg) {
    if (!target) return;
    // Checked when queuing, so a wrong name is reported at once and not when the delay has passed.
    if (!target->type().pickMethod(method, arg)) {
        log::error(target->typeName(), " has no method '", method, "' to call later (on ", target->object().path(), ")");
        return;
    }
    // The target is stored twice: the Ref tells whether it still lives, the raw pointer serves
    // only for comparing in cancelCalls() and isCallPending(). A negative delay counts as zero.
    delayed_.push_back({target, target, std::string(method), arg, clock_.time + std::max(0.0f, delaySeconds),
                        clock_.frameCount, delayedSeq_++});
}

// An empty method name matches every queued call of the target.
void Engine::cancelCalls(const Behaviour* target, std::string_view method) {
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                  [&](const DelayedCall& c) {
                                      return c.targetKey == target && (method.empty() || c.method == method);
                                  }),
                   delayed_.end());
}

bool Engine::isCallPending(const Behaviour* target, std::string_view method) const {
    for (auto& c : delayed_)
        if (c.targetKey == target && (method.empty() || c.method == method) && c.target.get()) return true;
    return false;
}

void Engine::runDelayedCalls() {
    if (delayed_.empty()) return;
    // Due calls in order of due time, then of queuing; a call queued this frame runs
    // from the next frame on.
    std::vector<DelayedCall> due;
    std::vector<DelayedCall> keep;
    // Splits the queue and drops calls whose target is gone. With the clock at 2.0, calls due at
    // 1.9 and 1.8 both move to due and run as 1.8, then 1.9; one due at 2.1 is kept.
    for (auto& c : delayed_) {
        if (!c.target.get()) continue;
        if (c.dueTime <= clock_.time && c.queuedFrame < clock_.frameCount) due.push_back(std::move(c));
        else keep.push_back(std::move(c));
    }
    // Put back before any call runs, so a method that calls callLater() on itself appends to the
    // live queue and not to a list being walked.
    delayed_ = std::move(keep);
    std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) {
        return a.dueTime != b.dueTime ? a.dueTime < b.dueTime : a.seq < b.seq;
    });
    // The target is looked up again because an earlier call in this loop may have destroyed it.
    for (auto& c : due)
        if (auto* b = c.target.get()) invoke(*b, c.method, c.arg);
}

// ---- scenes ----

void Engine::setBuildList(std::vector<std::string> sceneNames) { buildList_ = std::move(sceneNames); }

// The first match wins if a name is listed twice; -1 means the name is not in the list.
int Engine::buildIndexOf(std::string_view sceneName) const {
    for (std::size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == sceneName) return static_cast<int>(i);
    return -1;
}

std::filesystem::path Engine::scenePath(std::string_view sceneName) const {
    return options_.assetsDir / "scenes" / (std::string(sceneName) + ".json");
}

bool Engine::loadScene(std::string_view sceneName) {
    // A scene outside the build list is accepted too if its file exists; it then loads with build
    // index -1.
    if (buildIndexOf(sceneName) < 0 && !std::filesystem::exists(scenePath(sceneName))) {
        log::error("scene '", sceneName, "' is not in the build list");
        return false;
    }
    // True means queued, not loaded. One request is held, so the last of several in a frame wins.
    pendingLoad_ = std::string(sceneName);
    return true;
}

bool Engine::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        log::error("no scene at build index ", buildIndex);
        return false;
    }
    return loadScene(buildList_[buildIndex]);
}

std::shared_ptr<SceneLoad> Engine::loadSceneAsync(std::string_view sceneName) {
    auto op = std::make_shared<SceneLoad>();
    op->name_ = std::string(sceneName);
    if (buildIndexOf(sceneName) < 0 && !std::filesystem::exists(scenePath(sceneName))) {
        log::error("scene '", sceneName, "' is not in the build list");
        // The refused load comes back already done and never enters asyncLoads_, so callers get an
        // object to poll in this case too.
        op->failed_ = true;
        op->done_ = true;
        return op;
    }
    std::filesystem::path file = scenePath(sceneName);
    // The file is read and parsed on a worker; objects are built on the main thread.
    auto read = [op = op.get(), file] {
        // The worker holds a raw pointer to the load; asyncLoads_ keeps the object alive until the
        // worker has been joined. Parsing runs before the lock is taken, so progress() does not
        // block on file reading.
        std::vector<LoadError> errors;
        auto parsed = SceneLoader::parseFile(file, errors);
        std::lock_guard lock(op->mutex_);
        for (auto& e : errors) log::error(e.text());
        op->parsedData_ = parsed;
        op->failed_ = !parsed;
        // Means that reading has ended, well or not; failed_ tells which.
        op->parsed_ = true;
        op->progress_ = 0.9f;
        op->readSignal_.notify_all();
    };
#ifdef __EMSCRIPTEN__
    read();   // the browser build has no worker threads
#else
    op->worker_ = std::thread(read);
#endif
    asyncLoads_.push_back(op);
    return op;
}

bool Engine::loadSceneNow(std::string_view sceneName) {
    return loadSceneFileNow(scenePath(sceneName), std::string(sceneName), buildIndexOf(sceneName));
}

bool Engine::loadSceneFileNow(const std::filesystem::path& file, std::string name, int buildIndex) {
    std::vector<LoadError> errors;
    auto parsed = SceneLoader::parseFile(file, errors);
    for (auto& e : errors) log::error(e.text());
    // A file that cannot be parsed stops here and leaves the current scene as it is.
    return parsed && activateParsed(parsed, name, buildIndex);
}

void Engine::applyPendingLoad() {
    // Finished asynchronous loads whose activation is allowed take effect first.
    for (auto it = asyncLoads_.begin(); it != asyncLoads_.end();) {
        auto op = *it;
        bool parsed, failed;
        std::shared_ptr<void> data;
        auto read = [&] {
            std::lock_guard lock(op->mutex_);
            parsed = op->parsed_;
            failed = op->failed_;
            data = op->parsedData_;
        };
        read();
        // Headless frames do not follow the wall clock, so a released load waits for its
        // worker here: the scene changes on the same frame in every run.
        while (options_.headless && op->allowSceneActivation && !parsed) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            read();
        }
        // A load still being read, or read but held back, is passed over and the next one is
        // tried. A failed one goes on even while held back, so that its caller sees it done.
        if (!parsed || (!failed && !op->allowSceneActivation)) {
            ++it;
            continue;
        }
        if (op->worker_.joinable()) op->worker_.join();
        // Erased before activation, whose callbacks may start another load and change asyncLoads_;
        // the local op keeps the object alive.
        it = asyncLoads_.erase(it);
        bool ok = !failed && activateParsed(data, op->name_, buildIndexOf(op->name_));
        std::lock_guard lock(op->mutex_);
        // A failed load becomes done with its progress left at 0.9.
        op->progress_ = ok ? 1.0f : op->progress_;
        op->done_ = true;
        op->parsedData_.reset();
        // A request from loadScene() stays in pendingLoad_ for a later frame.
        return;  // one scene change per frame
    }
    if (!pendingLoad_) return;
    std::string name = *pendingLoad_;
    // Cleared before loading, so a loadScene() made by a callback during the load is kept for the
    // next frame.
    pendingLoad_.reset();
    loadSceneNow(name);
}

bool Engine::activateParsed(const std::shared_ptr<void>& parsed, const std::string& name, int buildIndex) {
    auto json = std::static_pointer_cast<Json>(parsed);
    SceneLoader loader(options_.assetsDir);
    // The new objects are built while the old scene still stands, so errors in the file return
    // below with the running scene untouched.
    auto result = loader.buildScene(*json, name + ".json");
    for (auto& e : result.errors) log::error(e.text());
    if (!result.ok()) {
        log::error("scene '", name, "' was not loaded: ", result.errors.size(), " error(s)");
        return false;
    }
    for (auto* s : systems_) s->sceneUnloading(*this);
    scene_.clearForLoad();
    // Calls whose targets went with the old scene are dropped; those of objects that survive the
    // change stay queued.
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](auto& c) { return !c.target.get(); }), delayed_.end());
    scene_.setIdentity(name, buildIndex);
    clock_.timeSinceLoad = 0.0;
    std::vector<SceneObject*> roots;
    // Every root is adopted before the first one is brought to life, so code that runs then finds
    // the whole scene in place.
    for (auto& r : result.roots) roots.push_back(scene_.adoptDormant(std::move(r), nullptr));
    for (auto* r : roots) scene_.bringToLife(r);
    // Raised before the systems are told, so sceneLoaded() already sees the new count.
    ++scenesLoaded_;
    for (auto* s : systems_) s->sceneLoaded(*this);
    log::debug("scene '", name, "' loaded");
    return true;
}

}  // namespace furrow
