#pragma once
// The engine: one frame loop over one scene, the clock, routines, delayed calls,
// messages by name, scene loading from the build list, and the systems that plug
// facilities (physics, audio, widgets, drawing) into the frame.
//
// One frame, in order:
//  1. input is sampled (systems' beginFrame, then the virtual input's frame);
//  2. pending starts;
//  3. fixed steps, as many as the scaled time holds (systems' fixedStep after the
//     behaviours' fixedUpdate; trigger events are delivered by the physics system);
//  4. update;
//  5. delayed calls that are due, then routines waiting on a frame, time or condition;
//     then work posted from other threads (the main-thread executor);
//  6. late update, then systems' lateUpdate (cameras);
//  7. systems' render (nothing in headless);
//  8. end-of-frame routines, deferred destructions, a requested scene load.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/input/VirtualInput.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/time/Clock.h"

namespace furrow {

class SettingsStore;
class Engine;
class AssetCache;

namespace detail {
// One index per kind of engine state, the same in every engine of the process.
std::size_t nextStateIndex();
}  // namespace detail

// A facility that takes part in the frame. Lower order runs first within a phase.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual int order() const { return 0; }
    virtual void beginFrame(Engine&) {}
    virtual void fixedStep(Engine&, float dt) {}
    virtual void afterUpdate(Engine&) {}
    virtual void lateUpdate(Engine&) {}
    virtual void render(Engine&) {}
    virtual void endFrame(Engine&) {}
    // Before the objects of the outgoing scene are destroyed / after a new one is live.
    virtual void sceneUnloading(Engine&) {}
    virtual void sceneLoaded(Engine&) {}
};

// An asynchronous scene load. Progress reaches 0.9 when the scene is read and waits
// there while activation is held back; it becomes 1 and done when the scene is live.
class SceneLoad {
public:
    float progress() const;
    bool isDone() const;
    // Blocks until the worker has read the file (or failed to); the frames that build
    // and activate the scene are still the caller's. For tests and tools that step
    // frames by hand and must not depend on how fast the worker runs.
    void waitUntilRead() const;
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return name_; }

private:
    friend class Engine;
    std::string name_;
    mutable std::mutex mutex_;
    mutable std::condition_variable readSignal_;
    float progress_ = 0.0f;
    bool done_ = false;
    bool parsed_ = false;
    bool failed_ = false;
    std::shared_ptr<void> parsedData_;   // the parsed scene file
    std::thread worker_;                 // joined by the engine: it must not outlive the process's statics
};

struct EngineOptions {
    std::filesystem::path assetsDir;          // default: FURROW_ASSETS or <source>/assets
    std::filesystem::path dataDir;            // default: SettingsStore::defaultDataDir()
    bool headless = true;
    double headlessFrameTime = 1.0 / 60.0;    // real seconds per frame in headless runs
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process (the most recently constructed one still alive).
    static Engine& get();
    static bool exists();

    Scene& scene() { return scene_; }
    Clock& clock() { return clock_; }
    VirtualInput& input() { return input_; }
    RoutineRunner& routines() { return routines_; }
    SettingsStore& settings();
    AssetCache& assets();
    const EngineOptions& options() const { return options_; }

    void addSystem(EngineSystem* system);
    void removeSystem(EngineSystem* system);
    // The engine's own instance of a facility, created and added on first use; it
    // lives as long as the engine.
    template <class T>
    T& ensureSystem() {
        if (T* t = system<T>()) return *t;
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        ownedSystems_.push_back(std::move(owned));
        addSystem(raw);
        return *raw;
    }
    template <class T>
    T* system() const {
        for (auto* s : systems_)
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }
    // The engine's own T for state that must last exactly as long as this engine, not
    // as long as the process: made (value-initialised) on first use, destroyed after
    // the last scene's objects, so their destroy callbacks may still reach it. The
    // layers above keep what outlives a scene load here rather than in statics, and a
    // new engine starts from T's initial values.
    template <class T>
    T& state() {
        static const std::size_t index = detail::nextStateIndex();
        if (states_.size() <= index) states_.resize(index + 1);
        auto& slot = states_[index];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    // Runs one frame of realDelta seconds of real time.
    void frame(double realDelta);
    // Runs frames of the headless frame time.
    void runFrames(int count);
    void runSeconds(double realSeconds);

    // Work from other threads, run on the main thread in step 5.
    void post(std::function<void()> work);

    // Messages by method name. sendMessage reaches the behaviours of one object,
    // broadcastMessage the object and its active descendants. When required and no
    // behaviour has the method, an error line names the method and the object.
    // Returns the number of behaviours reached.
    int sendMessage(SceneObject* target, std::string_view method, const Value& arg = {}, bool required = true);
    int broadcastMessage(SceneObject* target, std::string_view method, const Value& arg = {}, bool required = true);
    // Calls a bound method on one component; false (with an error line) when it has
    // no such method or the argument does not fit.
    bool invoke(Component& component, std::string_view method, const Value& arg = {});

    // Delayed calls by method name, in scaled time.
    void callLater(Behaviour* target, std::string_view method, float delaySeconds, const Value& arg = {});
    void cancelCalls(const Behaviour* target, std::string_view method = {});
    bool isCallPending(const Behaviour* target, std::string_view method = {}) const;

    // Scenes. The build list gives each scene name its build index.
    void setBuildList(std::vector<std::string> sceneNames);
    const std::vector<std::string>& buildList() const { return buildList_; }
    int buildIndexOf(std::string_view sceneName) const;
    std::filesystem::path scenePath(std::string_view sceneName) const;
    // Takes effect at the end of the frame (or at once when called between frames
    // with loadNow). Returns false when the name or index is unknown.
    bool loadScene(std::string_view sceneName);
    bool loadScene(int buildIndex);
    std::shared_ptr<SceneLoad> loadSceneAsync(std::string_view sceneName);
    // Loads a scene at once; for tests, tools and the program's start.
    bool loadSceneNow(std::string_view sceneName);
    bool loadSceneFileNow(const std::filesystem::path& file, std::string name, int buildIndex);
    int scenesLoaded() const { return scenesLoaded_; }

    bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }
    // While set, a window keeps the screen saver and display sleep off. Any thread.
    bool keepScreenAwake() const { return keepAwake_; }
    void setKeepScreenAwake(bool awake) { keepAwake_ = awake; }

private:
    struct DelayedCall {
        Ref<Behaviour> target;
        const Behaviour* targetKey;
        std::string method;
        Value arg;
        double dueTime;
        std::int64_t queuedFrame;
        std::uint64_t seq;
    };
    void runDelayedCalls();
    void drainPosted();
    void applyPendingLoad();
    bool activateParsed(const std::shared_ptr<void>& parsed, const std::string& name, int buildIndex);

    EngineOptions options_;
    std::vector<std::shared_ptr<void>> states_;   // before scene_: destroyed after it
    Clock clock_;
    VirtualInput input_;
    RoutineRunner routines_;
    Scene scene_;
    std::vector<EngineSystem*> systems_;
    std::vector<std::unique_ptr<EngineSystem>> ownedSystems_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<AssetCache> assets_;
    std::vector<DelayedCall> delayed_;
    std::uint64_t delayedSeq_ = 0;
    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
    std::vector<std::string> buildList_;
    std::optional<std::string> pendingLoad_;
    std::vector<std::shared_ptr<SceneLoad>> asyncLoads_;
    double fixedAccumulator_ = 0.0;
    static constexpr double kSettingsRetrySeconds = 0.25;   // real time between retries of delayed writes
    double nextSettingsRetry_ = 0.0;
    int scenesLoaded_ = 0;
    bool quit_ = false;
    std::atomic<bool> keepAwake_{false};
    Engine* previous_ = nullptr;
};

inline Engine& engine() { return Engine::get(); }

}  // namespace furrow
