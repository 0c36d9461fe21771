#pragma once
// State machines that play simple keyed animations, configured from scene data.
//
// An animator has layers; each layer is in one named state at a time. A state lasts
// `duration` seconds (times its `speed` and the animator's `speed`) and may hold tracks
// that key a property of an object below the animator:
//   "position", "scale"   local vector, 3 values per key
//   "rotation"            local Euler degrees [pitch, yaw, roll], 3 values per key
//   "active"              the object's active flag, 1 value (non-zero: shown), stepped
//   any other name        a float on a component implementing AnimationTarget
//                         (widgets answer "alpha"), 1 value
// Keys are written [time, values...] with time in seconds from the state's start:
//   { "property": "alpha", "target": "Image", "keys": [[0, 1], [0.5, 0]] }
//
// Transitions from data, checked after each step, at most one per layer per frame:
//   { "from": "Hidden", "to": "In", "parameter": "Animate", "value": true, "fade": 0.1 }
//   { "from": "In", "to": "Shown", "exitTime": 1 }
// A parameter transition fires while the parameter holds `value` (not only on the
// change), so an empty `from` (any state) skips the state it would enter. An exit time
// (normalised time of `from`) fires once the state has played that far; with a
// parameter too, both must hold.
//
// Cross-fades: the destination becomes the current state at once and starts at time
// 0; over the fade, every property it keys is blended from its value at the moment
// the fade began (rotations by slerp; active flags switch at once). A fade length is
// normalised to the duration of the state being left; with no state being left it is
// instant.
//
// State names may contain dots ("FadeInOut.FadeIn"); a name is looked up as given,
// then as "Layer.State" with the layer's name as prefix. The animator steps in update
// (scaled frame time, or real time with `unscaledTime`); while disabled it holds
// still, though parameters and cross-fades still take effect when it steps again.
// Layers are read when the animator first wakes; call rebuild() after changing them.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

namespace furrow {

// One key: a time in seconds and up to four values.
struct AnimKey {
    float time = 0.0f;
    float values[4] = {0, 0, 0, 0};
    int count = 0;
};

template <>
struct FieldCodec<AnimKey> {
    static std::string typeName() { return "key [time, values...]"; }
    static void read(const Json& j, AnimKey& out, LoadContext&);
    static Json write(const AnimKey& k);
};

#define FURROW_TRACK_INTERPOLATIONS(X) X(Linear, 0) X(Step, 1)
enum class TrackInterpolation { FURROW_TRACK_INTERPOLATIONS(FURROW_ENUMERATOR) };

struct AnimTrack {
    static constexpr const char* kTypeName = "AnimTrack";
    static void bind(Binder<AnimTrack>& b);

    std::string target;     // path below the animator's object; empty: that object
    std::string property;
    TrackInterpolation interpolation = TrackInterpolation::Linear;
    std::vector<AnimKey> keys;
};

// A method called by name (a message to the animator's object, a receiver required)
// when the state's time passes `time` seconds; every pass of a looping state.
struct AnimEvent {
    static constexpr const char* kTypeName = "AnimEvent";
    static void bind(Binder<AnimEvent>& b);

    float time = 0.0f;
    std::string method;
};

struct AnimState {
    static constexpr const char* kTypeName = "AnimState";
    static void bind(Binder<AnimState>& b);

    std::string name;
    float duration = 1.0f;   // seconds at speed 1; 0 is a state that ends at once
    float speed = 1.0f;
    bool loop = false;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;
};

struct AnimTransition {
    static constexpr const char* kTypeName = "AnimTransition";
    static void bind(Binder<AnimTransition>& b);

    std::string from;        // empty: any state
    std::string to;
    std::string parameter;   // empty: exit time only
    bool value = true;
    float exitTime = -1.0f;  // normalised time of `from`; negative: none
    float fade = 0.0f;       // normalised to the duration of `from`
};

struct AnimLayer {
    static constexpr const char* kTypeName = "AnimLayer";
    static void bind(Binder<AnimLayer>& b);

    std::string name = "Base";
    std::string defaultState;   // empty: the first state
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
};

struct AnimParameter {
    static constexpr const char* kTypeName = "AnimParameter";
    static void bind(Binder<AnimParameter>& b);

    std::string name;
    bool value = false;
};

class StateAnimator : public Behaviour {
public:
    static constexpr const char* kTypeName = "StateAnimator";
    static void bind(Binder<StateAnimator>& b);

    std::vector<AnimLayer> layers;
    std::vector<AnimParameter> parameters;   // declared names with their start values
    float speed = 1.0f;
    bool unscaledTime = false;
    // Deactivating and reactivating the object returns every layer to its default
    // state (parameters keep their values); disabling the animator alone does not.
    bool resetOnActivate = true;

    // Unknown names log one warning per name (naming the object) and change nothing.
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    bool hasParameter(std::string_view name) const;

    // layer -1: the layer the name belongs to (its "Layer." prefix, else the first
    // layer holding a state of that name).
    void crossFade(std::string_view state, float normalisedDuration, int layer = -1);
    void play(std::string_view state, int layer = -1, float normalisedTime = 0.0f);

    // Empty when the layer does not exist or has no state.
    std::string currentStateName(int layer = 0) const;
    std::string currentStateFullName(int layer = 0) const;   // "Layer.State"
    // Matches the state name as written or the full name.
    bool isInState(std::string_view name, int layer = 0) const;
    // Time in the current state over its duration; keeps growing past 1.
    float normalizedTime(int layer = 0) const;
    bool isFading(int layer = 0) const;
    int layerCount() const;
    int layerIndex(std::string_view name) const;

    // Advances every layer by dt seconds (before the animator's own speed) and applies
    // the tracks; update() calls it with the frame time.
    void step(float dt);
    // Re-reads layers and parameters and enters the default states.
    void rebuild();

    // Bound for scene wiring and the driver.
    void SetTrue(std::string name) { setBool(name, true); }
    void SetFalse(std::string name) { setBool(name, false); }
    void Toggle(std::string name) { setBool(name, !getBool(name)); }
    void Play(std::string state) { play(state); }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    struct Snapshot {
        glm::vec3 vec{0.0f};
        glm::quat rot{1, 0, 0, 0};
        float value = 0.0f;
        bool known = false;
    };
    struct Binding {
        Ref<SceneObject> object;
        Ref<Component> component;   // the AnimationTarget answering a float track
        bool resolved = false;
    };
    struct LayerState {
        int current = -1;
        double time = 0.0;           // seconds into the current state
        double eventsDoneUntil = -1.0;
        float fadeLength = 0.0f;     // seconds; 0: not fading
        float fadeElapsed = 0.0f;
        std::vector<Snapshot> snapshot;   // per track of the current state
    };
    enum class Kind { Position, Rotation, Scale, Active, Float };
    struct TrackInfo {
        Kind kind = Kind::Float;
        bool valid = false;
    };

    void ensureBuilt();
    void enterDefaults();
    bool resolve(std::string_view name, int layer, int& outLayer, int& outState) const;
    int findState(int layer, std::string_view name) const;
    int findParameter(std::string_view name) const;
    void enter(int layer, int state, float fadeSeconds, double startTime);
    bool checkTransitions(int layer);
    void applyLayer(int layer);
    void collectEvents(int layer, double from, double to, std::vector<std::string>& out);
    Binding& binding(int layer, int state, int track);
    SceneObject* targetObject(int layer, int state, int track);
    bool writeFloat(int layer, int state, int track, float value);
    std::optional<float> readFloat(int layer, int state, int track);
    void warnOnce(const std::string& key, const std::string& text) const;
    float stateDuration(int layer, int state) const;

    bool built_ = false;
    bool deactivated_ = false;
    std::vector<LayerState> runtime_;
    std::vector<std::vector<std::vector<TrackInfo>>> trackInfo_;   // [layer][state][track]
    std::vector<std::vector<std::vector<Binding>>> bindings_;
    std::vector<std::vector<int>> transitionTargets_;             // [layer][transition]: state or -1
    std::vector<std::vector<int>> transitionSources_;             // -1: any, -2: unknown
    mutable std::set<std::string> warned_;
};

}  // namespace furrow

FURROW_ENUM(furrow::TrackInterpolation, "TrackInterpolation", FURROW_TRACK_INTERPOLATIONS)
