/*
 * Runs layered state machines whose states key properties of objects and components. rebuild
 * checks the configured data, repairs or rejects bad parts with a warning, and fills tables that
 * run parallel to the layers, states, tracks and transitions. The playing code indexes those
 * tables without further checks, so changing the layers' shape calls for another rebuild. For each
 * layer, step advances time, gathers events, writes the tracks and then tests transitions; the
 * gathered events are sent after all layers are done. State changes go through enter, which also
 * captures the values a fade starts from.
 */
#include "platform/anim/StateAnimator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimationTarget.h"
#include "platform/log/Log.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/SceneFile.h"

namespace furrow {

// Reads one key from a JSON array whose first number is the time and whose remaining one to four
// numbers are the values.
void FieldCodec<AnimKey>::read(const Json& j, AnimKey& out, LoadContext&) {
    if (!j.is_array() || j.size() < 2 || j.size() > 5)
        detail::throwBind("expected a key [time, value...] with one to four values, got " + j.dump());
    for (const auto& n : j)
        if (!n.is_number()) detail::throwBind("expected numbers in a key, got " + j.dump());
    out.time = j[0].get<float>();
    // Tested after the conversion to float, because a number that fits a double may not be finite
    // as a float.
    if (!std::isfinite(out.time) || out.time < 0) detail::throwBind("key time must be a finite number of seconds >= 0, got " + j.dump());
    // The time is not counted, so [0.5, 1, 2, 3] gives a count of 3; rebuild later compares this
    // with what the track's property needs.
    out.count = static_cast<int>(j.size()) - 1;
    for (int i = 0; i < out.count; ++i) {
        out.values[i] = j[i + 1].get<float>();
        if (!std::isfinite(out.values[i])) detail::throwBind("key value out of range in " + j.dump());
    }
}

// Writes just the values in use, so a key read from [0.5, 1] goes back out as two numbers and not
// as five.
Json FieldCodec<AnimKey>::write(const AnimKey& k) {
    Json a = Json::array({k.time});
    for (int i = 0; i < k.count; ++i) a.push_back(k.values[i]);
    return a;
}

// The keys pass through FieldCodec<AnimKey>, which is where their array form is checked on
// loading.
void AnimTrack::bind(Binder<AnimTrack>& b) {
    b.field("target", &AnimTrack::target)
     .field("property", &AnimTrack::property)
     .field("interpolation", &AnimTrack::interpolation)
     .field("keys", &AnimTrack::keys);
}

void AnimEvent::bind(Binder<AnimEvent>& b) { b.field("time", &AnimEvent::time).field("method", &AnimEvent::method); }

void AnimState::bind(Binder<AnimState>& b) {
    b.field("name", &AnimState::name)
     .field("duration", &AnimState::duration)
     .field("speed", &AnimState::speed)
     .field("loop", &AnimState::loop)
     .field("tracks", &AnimState::tracks)
     .field("events", &AnimState::events);
}

void AnimTransition::bind(Binder<AnimTransition>& b) {
    b.field("from", &AnimTransition::from)
     .field("to", &AnimTransition::to)
     .field("parameter", &AnimTransition::parameter)
     .field("value", &AnimTransition::value)
     .field("exitTime", &AnimTransition::exitTime)
     .field("fade", &AnimTransition::fade);
}

void AnimLayer::bind(Binder<AnimLayer>& b) {
    b.field("name", &AnimLayer::name)
     .field("defaultState", &AnimLayer::defaultState)
     .field("states", &AnimLayer::states)
     .field("transitions", &AnimLayer::transitions);
}

void AnimParameter::bind(Binder<AnimParameter>& b) { b.field("name", &AnimParameter::name).field("value", &AnimParameter::value); }

// The four bound methods are thin wrappers over setBool and play. Play passes no layer and no
// time, so it searches the layers for the name and starts the state from 0.
void StateAnimator::bind(Binder<StateAnimator>& b) {
    b.field("layers", &StateAnimator::layers)
     .field("parameters", &StateAnimator::parameters)
     .field("speed", &StateAnimator::speed)
     .field("unscaledTime", &StateAnimator::unscaledTime)
     .field("resetOnActivate", &StateAnimator::resetOnActivate)
     .method("SetTrue", &StateAnimator::SetTrue)
     .method("SetFalse", &StateAnimator::SetFalse)
     .method("Toggle", &StateAnimator::Toggle)
     .method("Play", &StateAnimator::Play);
}

namespace {

// A plain function with one signature, which std::all_of can take by name; std::isfinite is
// overloaded and cannot be passed that way.
bool finite(float v) { return std::isfinite(v); }

glm::quat fromEulerDegrees(const glm::vec3& d) {
    // Same order as the scene's transforms: roll, then pitch, then yaw.
    glm::vec3 r = glm::radians(d);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Values of a track at time t (seconds), into out[0..count).
void sample(const AnimTrack& track, float t, float* out, int count) {
    // Needs at least one key, with the keys in time order. rebuild ensures both before it marks a
    // track valid, and applyLayer skips the others.
    const auto& k = track.keys;
    auto copy = [&](const AnimKey& key) {
        for (int i = 0; i < count; ++i) out[i] = key.values[i];
    };
    // Outside the keyed range the nearest end key holds, with no extrapolation. These two returns
    // also ensure that the search below finds a key with another one before it.
    if (t <= k.front().time) return copy(k.front());
    if (t >= k.back().time) return copy(k.back());
    // Finds the first key strictly later than t. When several keys share a time equal to t, the
    // last of them becomes a, so two keys at one time make a clean jump.
    auto next = std::upper_bound(k.begin(), k.end(), t, [](float v, const AnimKey& key) { return v < key.time; });
    const AnimKey& b = *next;
    const AnimKey& a = *(next - 1);
    if (track.interpolation == TrackInterpolation::Step || b.time <= a.time) return copy(a);
    // With keys [0, 1] and [0.5, 0] at t = 0.125, f is 0.25 and the result is 1 + (0 - 1) * 0.25 =
    // 0.75.
    float f = (t - a.time) / (b.time - a.time);
    for (int i = 0; i < count; ++i) out[i] = a.values[i] + (b.values[i] - a.values[i]) * f;
}

}  // namespace

// ---------------------------------------------------------------------------------
void StateAnimator::warnOnce(const std::string& key, const std::string& text) const {
    // The set remembers keys for the life of the animator, and rebuild does not clear it, so a
    // problem that survives a rebuild is not logged again. It is mutable so that const lookups can
    // warn too.
    if (!warned_.insert(key).second) return;
    log::warn("StateAnimator on ", object().path(), ": ", text);
}

// Lets other code call setBool, play, crossFade or step before this component's awake has run.
void StateAnimator::ensureBuilt() {
    if (!built_) rebuild();
}

// Starts by sizing all the tables afresh, which also drops cached target objects and components.
// The public layer data itself is altered along the way: bad durations and speeds are replaced,
// keys are sorted, and missing parameters are added.
void StateAnimator::rebuild() {
    built_ = true;
    runtime_.assign(layers.size(), {});
    trackInfo_.assign(layers.size(), {});
    bindings_.assign(layers.size(), {});
    transitionTargets_.assign(layers.size(), {});
    transitionSources_.assign(layers.size(), {});

    for (std::size_t l = 0; l < layers.size(); ++l) {
        AnimLayer& layer = layers[l];
        const std::string where = "layer '" + layer.name + "'";
        std::set<std::string> seen;
        trackInfo_[l].resize(layer.states.size());
        bindings_[l].resize(layer.states.size());
        for (std::size_t s = 0; s < layer.states.size(); ++s) {
            AnimState& st = layer.states[s];
            const std::string at = where + ", state '" + st.name + "'";
            // findState returns the first match, so a later state with the same name cannot be
            // reached by name.
            if (!seen.insert(st.name).second)
                warnOnce("dup:" + std::to_string(l) + st.name, at + ": a second state of that name is never entered");
            if (!finite(st.duration) || st.duration < 0) {
                warnOnce("dur:" + at, at + ": duration must be >= 0 seconds; using 0");
                st.duration = 0;
            }
            if (!finite(st.speed) || st.speed < 0) {
                warnOnce("speed:" + at, at + ": speed must be >= 0; using 1");
                st.speed = 1;
            }
            auto& infos = trackInfo_[l][s];
            infos.resize(st.tracks.size());
            bindings_[l][s].resize(st.tracks.size());
            for (std::size_t t = 0; t < st.tracks.size(); ++t) {
                AnimTrack& tr = st.tracks[t];
                TrackInfo& info = infos[t];
                const std::string tw = at + ", track '" + tr.property + "' of '" + tr.target + "'";
                int want = 1;
                // These four names are taken by the object itself, so a component's own float
                // called "scale" cannot be driven. Any other name becomes a Float track and is
                // offered to the components when it is written.
                if (tr.property == "position") info.kind = Kind::Position, want = 3;
                else if (tr.property == "rotation") info.kind = Kind::Rotation, want = 3;
                else if (tr.property == "scale") info.kind = Kind::Scale, want = 3;
                else if (tr.property == "active") info.kind = Kind::Active;
                else info.kind = Kind::Float;
                // A rejected track keeps its slot with valid left false. Removing it would shift
                // the indexes shared by tracks, trackInfo_, bindings_ and the snapshots.
                if (tr.property.empty()) {
                    warnOnce("prop:" + tw, tw + ": no property named; track ignored");
                    continue;
                }
                if (tr.keys.empty()) {
                    warnOnce("keys:" + tw, tw + ": no keys; track ignored");
                    continue;
                }
                // The count must match exactly: one "position" key written as [0, 1, 2] has two
                // values, not three, and the whole track is ignored.
                bool countsOk = std::all_of(tr.keys.begin(), tr.keys.end(), [&](const AnimKey& k) { return k.count == want; });
                if (!countsOk) {
                    warnOnce("count:" + tw, tw + ": every key needs " + std::to_string(want) + " value(s); track ignored");
                    continue;
                }
                // Keys made in code skip the scene codec's checks.
                bool finiteOk = std::all_of(tr.keys.begin(), tr.keys.end(), [&](const AnimKey& k) {
                    return finite(k.time) && k.time >= 0 && std::all_of(k.values, k.values + want, finite);
                });
                if (!finiteOk) {
                    warnOnce("nan:" + tw, tw + ": a key time or value is not finite (or a time is negative); track ignored");
                    continue;
                }
                // sample relies on this order. The sort is stable so that keys with the same time
                // stay as written, which decides the values before and after a jump.
                std::stable_sort(tr.keys.begin(), tr.keys.end(), [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
                info.valid = true;
            }
        }
        // Turns state names into indexes once, so that checkTransitions compares integers each
        // frame.
        for (const AnimTransition& tr : layer.transitions) {
            const std::string tw = where + ", transition '" + tr.from + "' -> '" + tr.to + "'";
            int to = findState(static_cast<int>(l), tr.to);
            int from = tr.from.empty() ? -1 : findState(static_cast<int>(l), tr.from);
            if (to < 0) warnOnce("to:" + tw, tw + ": no state '" + tr.to + "'; transition ignored");
            if (!tr.from.empty() && from < 0) {
                warnOnce("from:" + tw, tw + ": no state '" + tr.from + "'; transition ignored");
                // Kept apart from -1, which means any state; otherwise a misspelt source would let
                // the transition fire from everywhere.
                from = -2;
            }
            // With neither condition, nothing would hold the transition back and it would fire on
            // the first check. Setting the target to -1 disables it.
            if (tr.parameter.empty() && tr.exitTime < 0) {
                warnOnce("cond:" + tw, tw + ": needs a parameter or an exit time; transition ignored");
                to = -1;
            }
            // The added parameter starts false, so a transition that waits for false on it has its
            // condition met from the start.
            if (!tr.parameter.empty() && findParameter(tr.parameter) < 0) {
                warnOnce("par:" + tr.parameter, tw + ": parameter '" + tr.parameter + "' is not declared; declared now, false");
                parameters.push_back({tr.parameter, false});
            }
            // Ignored transitions are pushed as well, since checkTransitions uses one index for
            // the transition and both tables.
            transitionTargets_[l].push_back(to);
            transitionSources_[l].push_back(from);
        }
    }
    enterDefaults();
}

// Puts each layer into its default state at time 0 without touching parameters. No pose is written
// here; the tracks, and any events at time 0, take effect on the next step.
void StateAnimator::enterDefaults() {
    for (std::size_t l = 0; l < layers.size(); ++l) {
        const AnimLayer& layer = layers[l];
        int s = layer.states.empty() ? -1 : 0;
        if (!layer.defaultState.empty()) {
            int found = findState(static_cast<int>(l), layer.defaultState);
            if (found < 0)
                warnOnce("def:" + layer.name, "layer '" + layer.name + "': no default state '" + layer.defaultState + "'; using the first");
            else
                s = found;
        }
        // Clears any fade and leaves current at -1, which is how a layer without states stays;
        // step and applyLayer skip such a layer.
        runtime_[l] = {};
        if (s >= 0) enter(static_cast<int>(l), s, 0.0f, 0.0);
    }
}

// The name as given is tried first, so a state whose own name contains a dot wins over a reading
// as layer and state. The layer index is not checked here and must be in range.
int StateAnimator::findState(int layer, std::string_view name) const {
    const AnimLayer& L = layers[layer];
    for (std::size_t i = 0; i < L.states.size(); ++i)
        if (L.states[i].name == name) return static_cast<int>(i);
    // The length test asks for a dot and at least one character after the layer name. In layer
    // "Base", "Base.Hidden" has its dot at index 4 and leaves "Hidden".
    if (name.size() > L.name.size() + 1 && name.substr(0, L.name.size()) == L.name && name[L.name.size()] == '.') {
        std::string_view rest = name.substr(L.name.size() + 1);
        for (std::size_t i = 0; i < L.states.size(); ++i)
            if (L.states[i].name == rest) return static_cast<int>(i);
    }
    return -1;
}

// Turns a name and a layer number into indexes, with -1 asking for a search of the layers. The
// outputs may hold a failed attempt when it returns false, so callers use them only on true.
bool StateAnimator::resolve(std::string_view name, int layer, int& outLayer, int& outState) const {
    const int n = static_cast<int>(layers.size());
    if (layer >= n || layer < -1) {
        warnOnce("layer:" + std::to_string(layer), "no layer " + std::to_string(layer) + " (has " + std::to_string(n) + ")");
        return false;
    }
    if (layer >= 0) {
        outLayer = layer;
        outState = findState(layer, name);
    } else {
        outState = -1;
        // A "Layer." prefix names the layer; otherwise the first layer with that state.
        for (int l = 0; l < n && outState < 0; ++l) {
            const std::string& ln = layers[l].name;
            if (name.size() > ln.size() + 1 && name.substr(0, ln.size()) == ln && name[ln.size()] == '.') {
                outLayer = l;
                outState = findState(l, name);
            }
        }
        // Runs when no prefix led to a state. Prefixed layers go first, so "Menu.In" prefers layer
        // "Menu" over an earlier layer that has a state spelt "Menu.In".
        for (int l = 0; l < n && outState < 0; ++l) {
            outLayer = l;
            outState = findState(l, name);
        }
    }
    if (outState < 0) {
        warnOnce("state:" + std::string(name) + "@" + std::to_string(layer), "no state '" + std::string(name) + "'" +
                 (layer >= 0 ? " in layer '" + layers[layer].name + "'" : std::string()));
        return false;
    }
    return true;
}

int StateAnimator::findParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// A negative state counts as 0 seconds, which makes a fade out of an empty layer instant.
float StateAnimator::stateDuration(int layer, int state) const {
    return state < 0 ? 0.0f : layers[layer].states[state].duration;
}

// ---------------------------------------------------------------------------------
void StateAnimator::setBool(std::string_view name, bool value) {
    // Building first matters because rebuild may declare parameters that are named only in
    // transitions.
    ensureBuilt();
    int i = findParameter(name);
    if (i < 0) {
        warnOnce("par:" + std::string(name), "no parameter '" + std::string(name) + "'");
        return;
    }
    // Just stores the value; transitions look at it during step. A parameter set and then put back
    // before the next step therefore triggers nothing.
    parameters[i].value = value;
}

// Being const, it does not build the tables, so before the first build a parameter named only by a
// transition is reported as unknown.
bool StateAnimator::getBool(std::string_view name) const {
    int i = findParameter(name);
    if (i < 0) {
        warnOnce("par:" + std::string(name), "no parameter '" + std::string(name) + "'");
        return false;
    }
    return parameters[i].value;
}

bool StateAnimator::hasParameter(std::string_view name) const { return findParameter(name) >= 0; }

void StateAnimator::crossFade(std::string_view state, float normalisedDuration, int layer) {
    ensureBuilt();
    int l = 0, s = -1;
    if (!resolve(state, layer, l, s)) return;
    float norm = finite(normalisedDuration) && normalisedDuration > 0 ? normalisedDuration : 0.0f;
    // A duration of 0.25 while leaving a 2 s state gives a 0.5 s fade. Naming the current state is
    // allowed and restarts it.
    enter(l, s, norm * stateDuration(l, runtime_[l].current), 0.0);
}

void StateAnimator::play(std::string_view state, int layer, float normalisedTime) {
    ensureBuilt();
    int l = 0, s = -1;
    if (!resolve(state, layer, l, s)) return;
    float norm = finite(normalisedTime) && normalisedTime > 0 ? normalisedTime : 0.0f;
    // The start is a share of the new state's duration, not the old one's: 0.5 into a 2 s state
    // begins at 1 s.
    enter(l, s, 0.0f, double(norm) * stateDuration(l, s));
}

std::string StateAnimator::currentStateName(int layer) const {
    if (!built_ || layer < 0 || layer >= static_cast<int>(runtime_.size()) || runtime_[layer].current < 0) return {};
    return layers[layer].states[runtime_[layer].current].name;
}

std::string StateAnimator::currentStateFullName(int layer) const {
    std::string s = currentStateName(layer);
    return s.empty() ? s : layers[layer].name + "." + s;
}

bool StateAnimator::isInState(std::string_view name, int layer) const {
    std::string s = currentStateName(layer);
    return !s.empty() && (name == s || name == layers[layer].name + "." + s);
}

float StateAnimator::normalizedTime(int layer) const {
    if (!built_ || layer < 0 || layer >= static_cast<int>(runtime_.size()) || runtime_[layer].current < 0) return 0.0f;
    // Loops are not wrapped here: 2.5 s into a looping 1 s state gives 2.5, so an exit time of 2
    // means after two passes.
    float d = stateDuration(layer, runtime_[layer].current);
    // A state of no length is over as soon as it is entered.
    return d > 0 ? static_cast<float>(runtime_[layer].time / d) : 1.0f;
}

// fadeLength keeps its value after a fade ends. The fade is over once fadeElapsed, which step caps
// at the length, has reached it.
bool StateAnimator::isFading(int layer) const {
    return built_ && layer >= 0 && layer < static_cast<int>(runtime_.size()) && runtime_[layer].fadeLength > 0 &&
           runtime_[layer].fadeElapsed < runtime_[layer].fadeLength;
}

int StateAnimator::layerCount() const { return static_cast<int>(layers.size()); }

int StateAnimator::layerIndex(std::string_view name) const {
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == name) return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------------------------
void StateAnimator::enter(int l, int s, float fadeSeconds, double startTime) {
    // Overwrites the layer's state, so callers must work out a fade length from the state being
    // left before calling.
    LayerState& rt = runtime_[l];
    rt.current = s;
    rt.time = startTime;
    // Events fire when their time is strictly after this mark. Starting from -1 lets an event at
    // time 0 fire, while a start partway through skips the events up to that point.
    rt.eventsDoneUntil = startTime > 0 ? startTime : -1.0;
    rt.fadeLength = fadeSeconds;
    rt.fadeElapsed = 0.0f;
    const AnimState& st = layers[l].states[s];
    // Entries begin as not known, and applyLayer writes such tracks at full value instead of
    // blending them.
    rt.snapshot.assign(st.tracks.size(), {});
    if (fadeSeconds <= 0) return;
    // The values come from the live objects, not from the old state's keys. A fade that interrupts
    // another one therefore continues from the half-blended pose.
    for (std::size_t t = 0; t < st.tracks.size(); ++t) {
        if (!trackInfo_[l][s][t].valid) continue;
        Snapshot& snap = rt.snapshot[t];
        Kind kind = trackInfo_[l][s][t].kind;
        if (kind == Kind::Float) {
            auto v = readFloat(l, s, static_cast<int>(t));
            snap.known = v.has_value();
            snap.value = v.value_or(0.0f);
            continue;
        }
        SceneObject* o = targetObject(l, s, static_cast<int>(t));
        if (!o) continue;
        snap.known = true;
        if (kind == Kind::Position) snap.vec = o->localPosition();
        else if (kind == Kind::Scale) snap.vec = o->localScale();
        else if (kind == Kind::Rotation) snap.rot = o->localRotation();
    }
}

StateAnimator::Binding& StateAnimator::binding(int l, int s, int t) { return bindings_[l][s][t]; }

// A found object is cached for the track, while a failed search is repeated on each call. An
// object added later under that path is thus picked up, though the warning appears once per path.
SceneObject* StateAnimator::targetObject(int l, int s, int t) {
    Binding& b = binding(l, s, t);
    if (SceneObject* o = b.object.get()) return o;
    const AnimTrack& tr = layers[l].states[s].tracks[t];
    SceneObject* o = tr.target.empty() || tr.target == "." ? &object() : object().find(tr.target);
    if (!o) {
        warnOnce("target:" + tr.target, "state '" + layers[l].states[s].name + "': no object '" + tr.target + "' below it");
        return nullptr;
    }
    b.object = o;
    return o;
}

bool StateAnimator::writeFloat(int l, int s, int t, float value) {
    SceneObject* o = targetObject(l, s, t);
    if (!o) return false;
    const std::string& prop = layers[l].states[s].tracks[t].property;
    Binding& b = binding(l, s, t);
    // Tries the component that accepted this track last time. If it refuses now, the search below
    // starts over and remembers the new taker.
    if (Component* c = b.component.get()) {
        if (auto* target = dynamic_cast<AnimationTarget*>(c); target && target->setAnimatedValue(prop, value)) return true;
    }
    for (auto& c : o->components()) {
        auto* target = dynamic_cast<AnimationTarget*>(c.get());
        if (target && target->setAnimatedValue(prop, value)) {
            b.component = c.get();
            return true;
        }
    }
    warnOnce("float:" + o->path() + ":" + prop, "no component on " + o->path() + " takes the animated value '" + prop + "'");
    return false;
}

// Asks the components in order and takes the first that knows the value. With none, enter marks
// the snapshot as unknown and the track does not fade.
std::optional<float> StateAnimator::readFloat(int l, int s, int t) {
    SceneObject* o = targetObject(l, s, t);
    if (!o) return std::nullopt;
    const std::string& prop = layers[l].states[s].tracks[t].property;
    for (auto& c : o->components())
        if (auto* target = dynamic_cast<AnimationTarget*>(c.get()))
            if (auto v = target->animatedValue(prop)) return v;
    return std::nullopt;
}

void StateAnimator::applyLayer(int l) {
    LayerState& rt = runtime_[l];
    if (rt.current < 0) return;
    const int s = rt.current;
    const AnimState& st = layers[l].states[s];
    // A looping state wraps: 2.5 s with a duration of 1 samples at 0.5. Other states stop at the
    // duration and hold their last pose, and a state of no length samples at 0.
    float t = static_cast<float>(st.loop && st.duration > 0 ? std::fmod(rt.time, double(st.duration))
                                                              : std::min(rt.time, double(st.duration)));
    // Gives the new state's share of the blend: 0.05 s into a 0.2 s fade, w is 0.25.
    float w = rt.fadeLength > 0 ? std::clamp(rt.fadeElapsed / rt.fadeLength, 0.0f, 1.0f) : 1.0f;
    for (std::size_t i = 0; i < st.tracks.size(); ++i) {
        const TrackInfo& info = trackInfo_[l][s][i];
        if (!info.valid) continue;
        const AnimTrack& tr = st.tracks[i];
        const Snapshot& snap = rt.snapshot[i];
        const bool blend = w < 1.0f && snap.known;
        float v[4];
        sample(tr, t, v, info.kind == Kind::Float || info.kind == Kind::Active ? 1 : 3);
        if (info.kind == Kind::Float) {
            // Fading from 1 towards a keyed 0 with w at 0.25 writes 1 + (0 - 1) * 0.25 = 0.75.
            writeFloat(l, s, static_cast<int>(i), blend ? snap.value + (v[0] - snap.value) * w : v[0]);
            continue;
        }
        SceneObject* o = targetObject(l, s, static_cast<int>(i));
        if (!o) continue;
        glm::vec3 vec(v[0], v[1], v[2]);
        switch (info.kind) {
            case Kind::Position: o->setLocalPosition(blend ? glm::mix(snap.vec, vec, w) : vec); break;
            case Kind::Scale: o->setLocalScale(blend ? glm::mix(snap.vec, vec, w) : vec); break;
            case Kind::Rotation: {
                glm::quat q = fromEulerDegrees(vec);
                o->setLocalRotation(blend ? glm::slerp(snap.rot, q, w) : q);
                break;
            }
            case Kind::Active:
                // Calls setActive only on a change, as this runs each step while the state lasts.
                // The flag has no in-between value, so w plays no part.
                if (o->activeSelf() != (v[0] != 0.0f)) o->setActive(v[0] != 0.0f);
                break;
            case Kind::Float: break;
        }
    }
}

// Takes the first transition in list order whose conditions hold, then stops, so the order in the
// data is the priority. A chain of states with no length advances by one state per step.
bool StateAnimator::checkTransitions(int l) {
    LayerState& rt = runtime_[l];
    const AnimLayer& layer = layers[l];
    for (std::size_t i = 0; i < layer.transitions.size(); ++i) {
        const int to = transitionTargets_[l][i];
        const int from = transitionSources_[l][i];
        if (to < 0 || from == -2) continue;
        // A named source must be the current state and may lead back to itself. An any-state
        // transition is skipped while its target is current, or it would restart that state on
        // each step.
        if (from >= 0 ? from != rt.current : to == rt.current) continue;
        const AnimTransition& tr = layer.transitions[i];
        if (!tr.parameter.empty()) {
            int p = findParameter(tr.parameter);
            if (p < 0 || parameters[p].value != tr.value) continue;
        }
        if (tr.exitTime >= 0 && normalizedTime(l) < tr.exitTime) continue;
        float norm = finite(tr.fade) && tr.fade > 0 ? tr.fade : 0.0f;
        // The arguments are evaluated before enter replaces rt.current, so the duration is still
        // that of the state being left.
        enter(l, to, norm * stateDuration(l, rt.current), 0.0);
        return true;
    }
    return false;
}

// Adds the events whose time lies after from and up to and including to. Leaving out the lower end
// keeps an event from firing twice when one step ends exactly on it.
void StateAnimator::collectEvents(int l, double from, double to, std::vector<std::string>& out) {
    const LayerState& rt = runtime_[l];
    if (rt.current < 0) return;
    const AnimState& st = layers[l].states[rt.current];
    for (const AnimEvent& e : st.events) {
        if (e.method.empty()) continue;
        if (!st.loop || st.duration <= 0) {
            if (from < e.time && e.time <= to) out.push_back(e.method);
            continue;
        }
        // Every pass of the loop that crossed the event's time.
        const double d = st.duration;
        // Finds the first pass after from. With an event at 0.25 in a 1 s loop and a step from 0.9
        // to 2.3, first is 1, and the event fires for 1.25 and 2.25.
        double first = std::floor((from - e.time) / d) + 1;
        // Passes before the state began are cut off by the 0. The size limit bounds the work when
        // a long step crosses a very short loop many times.
        for (double k = std::max(0.0, first); e.time + k * d <= to && out.size() < 1000; k += 1) out.push_back(e.method);
    }
}

void StateAnimator::step(float dt) {
    ensureBuilt();
    // A bad or negative dt counts as 0, so time does not run backwards, yet tracks are still
    // written and transitions still tested.
    if (!finite(dt) || dt < 0) dt = 0;
    float animDt = dt * (finite(speed) && speed > 0 ? speed : 0.0f);
    std::vector<std::string> events;
    for (int l = 0; l < static_cast<int>(runtime_.size()); ++l) {
        LayerState& rt = runtime_[l];
        if (rt.current < 0) continue;
        const AnimState& st = layers[l].states[rt.current];
        rt.time += double(animDt) * st.speed;
        // The animator's speed scales the fade but the state's own speed does not. At state speed
        // 2, a 0.2 s fade still takes 0.2 s of animator time.
        if (rt.fadeLength > 0) rt.fadeElapsed = std::min(rt.fadeElapsed + animDt, rt.fadeLength);
        collectEvents(l, rt.eventsDoneUntil, rt.time, events);
        rt.eventsDoneUntil = rt.time;
        // The state being left reaches its pose for this time first, so properties the
        // next state does not key keep where this one put them.
        applyLayer(l);
        if (checkTransitions(l)) {
            // Fires the new state's events at time 0 in this same step. The second applyLayer then
            // writes its first pose, or the snapshot values when a fade has just begun.
            collectEvents(l, rt.eventsDoneUntil, rt.time, events);
            rt.eventsDoneUntil = rt.time;
            applyLayer(l);
        }
    }
    // Sent after the loop, so a receiver that calls play or rebuild does not change the layers
    // while they are being stepped.
    for (const std::string& m : events) Engine::get().sendMessage(&object(), m);
}

// ---------------------------------------------------------------------------------
void StateAnimator::awake() { ensureBuilt(); }

// Resets only if the last disable came with the object going inactive. On the first enable
// deactivated_ is still false, so the states entered by rebuild stand.
void StateAnimator::onEnable() {
    if (deactivated_ && resetOnActivate && built_) enterDefaults();
    deactivated_ = false;
}

// An inactive object means that the object went away; if it is still active, just this component
// was switched off and its states are kept.
void StateAnimator::onDisable() { deactivated_ = !object().activeInScene(); }

void StateAnimator::update() {
    const Clock& clock = Engine::get().clock();
    step(unscaledTime ? clock.unscaledDeltaTime : clock.deltaTime);
}

}  // namespace furrow
