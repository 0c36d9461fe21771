/*
 * Finds trigger contacts, pushes bodies out of solid obstacles and answers ray casts. An enabled
 * collider holds one slot in proxies_, whose `where` names the list it is filed in: moving
 * colliders are compared each step, while resting ones wait in pending_ until flushPending() sorts
 * them into a grid over x and z. A step refreshes moving shapes, files settled ones, moves the
 * bodies, then compares the contacts it finds with the previous set and delivers the changes as
 * events. Queries share stamp_ and promote_, so one must not run inside another.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"

namespace furrow {
namespace {

constexpr std::size_t kParkedPerStep = 8;     // colliders with a bad shape re-checked each step
constexpr std::uint16_t kStillSteps = 50;     // a moving collider without a body this still rejoins the grid
// With 2 m cells, a box from 0 to 34 m touches cells 0 to 16 and is oversize; one from 0 to 32 m
// touches 0 to 15 and is filed in the grid.
constexpr int kOversizeCells = 16;            // statics wider than this many cells skip the grid
// About 4.2 million; buildGrid() enlarges the cells when their number would pass this.
constexpr std::size_t kMaxCells = 1u << 22;
constexpr float kSlop = 1e-4f;                // metres left between a pushed body and its obstacle

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// One key for a pair whichever way round it is given: (7, 3) and (3, 7) both put 3 in the high
// half and 7 in the low half. Sorting and comparing contacts relies on this.
std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t(a) << 32) | b;
}

// The result is used as a shift count and an index into ignore_, so a layer outside the range is
// treated as layer 0.
int layerOf(const SceneObject& o) {
    int l = o.layer();
    return l >= 0 && l < kLayerCount ? l : 0;
}

// Ties a world to the engine it was made for, so that of() can drop worlds whose engine is gone.
struct Owned {
    Ref<SceneObject> engineRoot;   // dies with its engine's scene
    std::unique_ptr<PhysicsWorld> world;
};

std::vector<Owned>& ownedWorlds() {
    static std::vector<Owned> worlds;
    return worlds;
}

}  // namespace

// ---------------------------------------------------------------------------------
enum class Where : std::uint8_t { None, Parked, Pending, Grid, Oversize, Outside, Moving };

// Laid out so that the broadphase's look at a candidate (bounds, stamp, validity)
// reads one cache line.
struct alignas(64) PhysicsWorld::Proxy {
    glm::vec3 lo{0.0f}, hi{0.0f};   // world bounds
    // The stamp_ of the last walk that visited this slot; a collider filed in several cells is
    // handled once per walk because of it.
    std::uint32_t stamp = 0;
    // False until updateShape() accepts the shape; the bounds mean nothing before that.
    bool valid = false;
    // Box axes lie along the world axes, so the bounds are the box itself and the edge axes need
    // no test.
    bool aligned = false;
    // Already waiting in promote_; keeps the id from being queued twice.
    bool promoting = false;
    bool rootPoseCached = false;    // translation-only updates may use the cache below
    SceneObject* object = nullptr;
    Collider* collider = nullptr;   // null: a free slot
    // The nearest registered body at or above the object, or null. Not owned; rebindBodiesBelow()
    // renews it when a body comes or goes.
    Body* body = nullptr;
    // World shape: box centre, unit axes (columns) and half extents, or sphere centre
    // and radius.
    glm::vec3 center{0.0f};
    // Columns are the box's unit directions in world space, so the transpose takes a world vector
    // into box space.
    glm::mat3 axes{1.0f};
    glm::vec3 half{0.0f};
    float radius = 0.0f;
    // What the shape was computed from, to notice changes.
    std::uint32_t poseVersion = 0;
    glm::vec3 fieldCenter{0.0f};
    // Box size in xyz, sphere radius in w; fieldsChanged() compares against these.
    glm::vec4 fieldSize{0.0f};
    glm::quat rootRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 rootScale{1.0f};
    glm::vec3 rootOffset{0.0f};     // centre minus the object's position
    // Unused while in the grid, where the cell range below takes its place.
    std::uint32_t listIndex = 0;    // position in the list named by `where`
    std::int32_t cx0 = 0, cz0 = 0, cx1 = -1, cz1 = -1;   // grid cells while filed there
    // Steps in a row without a change, counted up to kStillSteps.
    std::uint16_t still = 0;
    ShapeKind kind = ShapeKind::Box;
    Where where = Where::None;
};

struct PhysicsWorld::Event {
    // Held as Refs because delivery comes later, and a callback may destroy either collider before
    // its turn.
    Ref<Collider> a, b;
    Ref<Body> bodyA, bodyB;   // as they were when the contact changed
    bool enter;
};

struct PhysicsWorld::Grid {
    // A corner in the ground plane: its y component holds the world z.
    glm::vec2 origin{0.0f};
    float cell = 1.0f;
    std::int32_t nx = 1, nz = 1;
    // Proxy ids per cell, row after row in z; an id stands in each cell its bounds touch.
    std::vector<std::vector<std::uint32_t>> cells;

    std::int32_t clampX(std::int32_t i) const { return std::clamp(i, 0, nx - 1); }
    std::int32_t clampZ(std::int32_t i) const { return std::clamp(i, 0, nz - 1); }
    // First and last cell an interval touches; a bound exactly on a cell edge does not
    // reach into the next cell.
    std::int32_t first(float v, float o) const { return static_cast<std::int32_t>(std::floor((v - o) / cell)); }
    // With 2 m cells from 0, the interval 2 to 4 gives first 1 and last ceil(2) - 1 = 1, one cell.
    // A flat interval at 4 would give last 1 below first 2, so the larger of the two is taken.
    std::int32_t last(float v, float o, std::int32_t firstIndex) const {
        return std::max(firstIndex, static_cast<std::int32_t>(std::ceil((v - o) / cell)) - 1);
    }
    // Height is not looked at, since the grid has no layers in y.
    bool covers(const glm::vec3& lo, const glm::vec3& hi) const {
        return lo.x >= origin.x && lo.z >= origin.y && hi.x <= origin.x + nx * cell && hi.z <= origin.y + nz * cell;
    }
    std::vector<std::uint32_t>& at(std::int32_t x, std::int32_t z) { return cells[std::size_t(z) * nx + x]; }
};

// ---------------------------------------------------------------------------------
// Narrow phase.
namespace {

// Strict comparisons: shapes that only touch do not overlap, in keeping with the narrow tests
// below.
template <class Proxy>
bool boundsOverlap(const Proxy& a, const Proxy& b) {
    return a.lo.x < b.hi.x && b.lo.x < a.hi.x && a.lo.y < b.hi.y && b.lo.y < a.hi.y && a.lo.z < b.hi.z && b.lo.z < a.hi.z;
}

// Half the length of the box's shadow on a unit axis. An unrotated box with half extents (1, 2, 3)
// gives 2 on the y axis.
template <class Proxy>
float projectedRadius(const Proxy& p, const glm::vec3& axis) {
    return std::abs(glm::dot(axis, p.axes[0])) * p.half.x + std::abs(glm::dot(axis, p.axes[1])) * p.half.y +
           std::abs(glm::dot(axis, p.axes[2])) * p.half.z;
}

// Separating axes between two boxes: 6 face axes, then 9 edge axes unless only the
// face axes are asked for (the push-out uses those: stable, and exact enough).
template <class Proxy>
bool boxBox(const Proxy& a, const Proxy& b, bool faceAxesOnly, glm::vec3* normal, float* depth) {
    // Points from a to b; its sign along an axis decides which way a is pushed.
    const glm::vec3 d = b.center - a.center;
    float best = std::numeric_limits<float>::infinity();
    glm::vec3 bestAxis{0.0f};
    auto test = [&](glm::vec3 axis) {
        float len = glm::length(axis);
        if (len < 1e-6f) return true;   // parallel edges: covered by the face axes
        axis /= len;
        float dist = glm::dot(d, axis);
        // Unit boxes centred at x = 0 and x = 0.8 overlap by 0.5 + 0.5 - 0.8 = 0.2. One axis with
        // no overlap proves the boxes apart and ends the test.
        float overlap = projectedRadius(a, axis) + projectedRadius(b, axis) - std::abs(dist);
        if (overlap <= 0.0f) return false;
        // The axis with the least overlap gives the shortest way out.
        if (overlap < best) {
            best = overlap;
            bestAxis = dist > 0 ? -axis : axis;   // pushes a away from b
        }
        return true;
    };
    for (int i = 0; i < 3; ++i)
        if (!test(a.axes[i]) || !test(b.axes[i])) return false;
    // For two aligned boxes the cross products are zero or world axes again, so the face axes have
    // settled the matter.
    if (!faceAxesOnly && !(a.aligned && b.aligned)) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (!test(glm::cross(a.axes[i], b.axes[j]))) return false;
    }
    if (normal) *normal = bestAxis;
    if (depth) *depth = best;
    return true;
}

// Sphere s against box b; the normal pushes the sphere out of the box.
template <class Proxy>
bool sphereBox(const Proxy& s, const Proxy& b, glm::vec3* normal, float* depth) {
    // In box space the nearest point of the box is a plain clamp of the sphere's centre. If the
    // centre is inside, the clamp changes nothing and diff is zero.
    glm::vec3 local = glm::transpose(b.axes) * (s.center - b.center);
    glm::vec3 clamped = glm::clamp(local, -b.half, b.half);
    glm::vec3 diff = local - clamped;
    float dist2 = glm::dot(diff, diff);
    if (dist2 >= s.radius * s.radius) return false;
    if (dist2 > 1e-12f) {
        float dist = std::sqrt(dist2);
        if (normal) *normal = b.axes * (diff / dist);
        if (depth) *depth = s.radius - dist;
        return true;
    }
    // Centre inside the box: leave through the nearest face.
    int axis = 0;
    // Distance from the centre to the nearest face. With half extents (2, 1, 3) and the centre at
    // (1.5, 0, 0) the distances are 0.5, 1 and 3, so the sphere leaves along x by its radius plus
    // 0.5.
    float face = b.half.x - std::abs(local.x);
    for (int i = 1; i < 3; ++i) {
        float f = b.half[i] - std::abs(local[i]);
        if (f < face) { face = f; axis = i; }
    }
    if (normal) *normal = b.axes[axis] * (local[axis] < 0 ? -1.0f : 1.0f);
    if (depth) *depth = s.radius + face;
    return true;
}

// Whether a and b overlap; with normal/depth, the smallest push of a out of b.
template <class Proxy>
bool penetrate(const Proxy& a, const Proxy& b, bool exact, glm::vec3* normal, float* depth) {
    if (a.kind == ShapeKind::Box && b.kind == ShapeKind::Box) {
        // Depends on the caller having run boundsOverlap() first; for aligned boxes that is the
        // whole answer when no push is asked for.
        if (a.aligned && b.aligned && !normal) return true;   // bounds already overlap
        return boxBox(a, b, !exact, normal, depth);
    }
    if (a.kind == ShapeKind::Sphere && b.kind == ShapeKind::Sphere) {
        glm::vec3 d = a.center - b.center;
        float r = a.radius + b.radius, dist2 = glm::dot(d, d);
        if (dist2 >= r * r) return false;
        float dist = std::sqrt(dist2);
        // Spheres with the same centre have no direction between them, so up is chosen rather than
        // dividing by zero.
        if (normal) *normal = dist > 1e-6f ? d / dist : glm::vec3(0, 1, 0);
        if (depth) *depth = r - dist;
        return true;
    }
    if (a.kind == ShapeKind::Sphere) return sphereBox(a, b, normal, depth);
    // The roles are swapped here, so the normal pushes the sphere b out of the box a and has to be
    // reversed to push a.
    bool hit = sphereBox(b, a, normal, depth);
    if (hit && normal) *normal = -*normal;
    return hit;
}

// Distance along a unit ray to where it enters the shape; none when it misses or
// starts inside.
template <class Proxy>
bool rayShape(const Proxy& p, const glm::vec3& o, const glm::vec3& d, float& t, glm::vec3& n) {
    if (p.kind == ShapeKind::Sphere) {
        glm::vec3 oc = o - p.center;
        // Zero or less means the ray starts on or in the sphere, which does not count as a hit.
        float c = glm::dot(oc, oc) - p.radius * p.radius;
        if (c <= 0.0f) return false;
        float b = glm::dot(oc, d);
        float disc = b * b - c;
        if (disc < 0.0f) return false;
        // The nearer root. From 5 m before the centre of a sphere of radius 1, b = -5 and c = 24,
        // so disc is 1 and t is 5 - 1 = 4.
        t = -b - std::sqrt(disc);
        if (t < 0.0f) return false;
        n = (o + d * t - p.center) / p.radius;
        return true;
    }
    glm::mat3 inv = glm::transpose(p.axes);
    glm::vec3 lo = inv * (o - p.center), ld = inv * d;
    // The ray is inside the box where it is between all three pairs of faces at once: from the
    // latest entry to the earliest exit.
    float enter = -std::numeric_limits<float>::infinity(), exit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(lo[i]) > p.half[i]) inside = false;
        // Parallel to this pair of faces: either the ray is between them all along or it misses,
        // and dividing by ld would be meaningless.
        if (std::abs(ld[i]) < 1e-12f) {
            if (std::abs(lo[i]) > p.half[i]) return false;
            continue;
        }
        // For half extent 1, starting at -3 with direction +1, the faces are met at 2 and 4; the
        // swap below keeps this order for the opposite direction.
        float t0 = (-p.half[i] - lo[i]) / ld[i], t1 = (p.half[i] - lo[i]) / ld[i];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) { enter = t0; enterAxis = i; }
        exit = std::min(exit, t1);
        if (enter > exit) return false;
    }
    if (inside || enterAxis < 0 || enter < 0.0f) return false;
    t = enter;
    // The face struck is the one that looks back against the ray.
    n = p.axes[enterAxis] * (ld[enterAxis] > 0 ? -1.0f : 1.0f);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------
PhysicsWorld::PhysicsWorld() = default;
PhysicsWorld::~PhysicsWorld() = default;

// Returns null when the engine has no world yet; of() is the call that creates one.
PhysicsWorld* PhysicsWorld::find(Engine& engine) { return engine.system<PhysicsWorld>(); }

PhysicsWorld& PhysicsWorld::of(Engine& engine) {
    if (auto* w = find(engine)) return *w;
    auto& worlds = ownedWorlds();
    // Worlds of engines that are gone are freed here, when the next world is created.
    std::erase_if(worlds, [](const Owned& o) { return !o.engineRoot.get(); });
    worlds.push_back({Ref<SceneObject>(engine.scene().rootHolder()), std::make_unique<PhysicsWorld>()});
    // The world is held by unique_ptr, so this address stays good when the vector of owners grows.
    PhysicsWorld* w = worlds.back().world.get();
    engine.addSystem(w);
    std::error_code ec;
    auto file = engine.options().assetsDir / "physics.json";
    // The settings file is optional: without it, no warning is given and the world starts with its
    // default layers.
    if (std::filesystem::exists(file, ec)) w->loadSettings(file);
    return *w;
}

PhysicsWorld& physics() { return PhysicsWorld::of(Engine::get()); }

// ---- layers ----

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        log::warn("physics: layer pair (", a, ", ", b, ") is outside 0..31; ignored");
        return;
    }
    // Both directions are written, so the table stays symmetric. Ignoring (3, 5) sets bit 5 in
    // ignore_[3] and bit 3 in ignore_[5].
    if (collide) {
        ignore_[a] &= ~(1u << b);
        ignore_[b] &= ~(1u << a);
    } else {
        ignore_[a] |= 1u << b;
        ignore_[b] |= 1u << a;
    }
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    // Same fallback as layerOf(): an unknown layer behaves as layer 0.
    if (a < 0 || a >= kLayerCount) a = 0;
    if (b < 0 || b >= kLayerCount) b = 0;
    return !(ignore_[a] & (1u << b));
}

std::uint32_t PhysicsWorld::layerCollisionMask(int layer) const {
    if (layer < 0 || layer >= kLayerCount) {
        log::warn("physics: layer ", layer, " is outside 0..31; no layers collide with it");
        return 0;
    }
    // A set bit means the layer collides, the same layout as a ray's layerMask.
    return ~ignore_[layer];
}

void PhysicsWorld::setLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount) {
        log::warn("physics: cannot name layer ", layer, " '", name, "': outside 0..31");
        return;
    }
    if (layerNames_.size() < kLayerCount) layerNames_.resize(kLayerCount);
    layerNames_[layer] = std::move(name);
}

int PhysicsWorld::layerNamed(std::string_view name) const {
    // The lowest number wins when two layers share a name; unnamed layers are empty strings and an
    // empty name matches none of them.
    for (std::size_t i = 0; i < layerNames_.size(); ++i)
        if (!name.empty() && layerNames_[i] == name) return static_cast<int>(i);
    return -1;
}

bool PhysicsWorld::loadSettings(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        log::warn("physics: cannot read ", file.string());
        return false;
    }
    // With exceptions turned off, a syntax error gives a discarded value, caught on the next line.
    Json j = Json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        log::warn("physics: ", file.string(), " is not a JSON object; layer settings unchanged");
        return false;
    }
    // Names are read before the pairs, because "ignore" may refer to a layer by the name given
    // here.
    if (auto it = j.find("layers"); it != j.end()) {
        if (!it->is_object()) log::warn("physics: ", file.string(), ": \"layers\" must map names to layer numbers");
        else
            for (auto& [name, v] : it->items()) {
                if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() >= kLayerCount)
                    log::warn("physics: ", file.string(), ": layers.", name, " must be a whole number 0..31, got ", v.dump());
                else setLayerName(v.get<int>(), name);
            }
    }
    if (auto it = j.find("ignore"); it != j.end()) {
        if (!it->is_array()) {
            log::warn("physics: ", file.string(), ": \"ignore\" must be an array of layer pairs");
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                const Json& pair = (*it)[i];
                auto layer = [&](const Json& v) -> int {
                    if (v.is_number_integer()) return v.get<int>() >= 0 && v.get<int>() < kLayerCount ? v.get<int>() : -1;
                    if (v.is_string()) return layerNamed(v.get<std::string>());
                    return -1;
                };
                // Anything but an array of two becomes -1 on both sides, so malformed pairs and
                // unknown layers share one warning.
                int a = pair.is_array() && pair.size() == 2 ? layer(pair[0]) : -1;
                int b = pair.is_array() && pair.size() == 2 ? layer(pair[1]) : -1;
                if (a < 0 || b < 0) {
                    log::warn("physics: ", file.string(), ": ignore[", i, "] = ", pair.dump(),
                              " is not a pair of known layers (0..31 or a name from \"layers\"); skipped");
                    continue;
                }
                // Pairs are only ever switched off here; loading a file does not turn earlier
                // ignored pairs back on.
                setLayersCollide(a, b, false);
            }
        }
    }
    // True once the file was read as an object, even if single entries were skipped with a
    // warning.
    return true;
}

// ---- membership ----

std::uint32_t PhysicsWorld::newProxy(Collider& c) {
    std::uint32_t id;
    if (!freeProxies_.empty()) {
        id = freeProxies_.back();
        freeProxies_.pop_back();
        // Clears what the last owner left, above all its stamp, cached pose and body.
        proxies_[id] = Proxy{};
    } else {
        id = static_cast<std::uint32_t>(proxies_.size());
        proxies_.emplace_back();
    }
    Proxy& p = proxies_[id];
    p.collider = &c;
    p.object = &c.object();
    // Asked once per slot; later code casts the collider by this kind.
    p.kind = c.shape();
    p.body = resolveBody(c);
    return id;
}

Body* PhysicsWorld::resolveBody(const Collider& c) const { return c.attachedBody(); }

void PhysicsWorld::add(Collider& c) {
    // Adding twice is harmless: a collider that has a slot keeps it.
    if (c.proxy_ >= 0) return;
    std::uint32_t id = newProxy(c);
    c.proxy_ = static_cast<std::int32_t>(id);
    c.world_ = this;
    Proxy& p = proxies_[id];
    // A collider with a body is expected to move, so it never enters the grid. Others wait in
    // pending_; their shape is computed when they are filed.
    if (p.body) {
        makeMoving(id);
    } else {
        p.where = Where::Pending;
        p.listIndex = static_cast<std::uint32_t>(pending_.size());
        pending_.push_back(id);
        ++staticCount_;
    }
}

void PhysicsWorld::remove(Collider& c) {
    if (c.proxy_ < 0) return;
    auto id = static_cast<std::uint32_t>(c.proxy_);
    // Must come before the slot is cleared: the exit events take their colliders and bodies from
    // it. Clearing the contacts also keeps a reused id from inheriting them.
    dropContactsOf(id, true);
    unlist(id);
    proxies_[id] = Proxy{};
    freeProxies_.push_back(id);
    c.proxy_ = -1;
    c.world_ = nullptr;
}

void PhysicsWorld::forget(Collider& c) {
    if (c.proxy_ >= 0) {
        auto id = static_cast<std::uint32_t>(c.proxy_);
        // No exit events here, as the collider is being destroyed and could not be handed to a
        // receiver.
        dropContactsOf(id, false);
        unlist(id);
        proxies_[id] = Proxy{};
        freeProxies_.push_back(id);
        c.proxy_ = -1;
        c.world_ = nullptr;
    }
    // Events may still name the collider after remove() took its slot, so this runs even when
    // proxy_ is already -1. Events with a dead side go as well.
    std::erase_if(events_, [&](const Event& e) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        return a == &c || b == &c || !a || !b;
    });
}

void PhysicsWorld::refresh(Collider& c) {
    if (c.proxy_ < 0) return;
    auto id = static_cast<std::uint32_t>(c.proxy_);
    Proxy& p = proxies_[id];
    p.poseVersion = 0;   // forces a new shape
    // These were filed by the old bounds or parked as bad, so they are filed anew. A moving
    // collider stays in its list, where the next step or ray cast sees the zeroed poseVersion.
    if (p.where == Where::Grid || p.where == Where::Oversize || p.where == Where::Outside || p.where == Where::Parked) {
        unlist(id);
        p.where = Where::Pending;
        p.listIndex = static_cast<std::uint32_t>(pending_.size());
        pending_.push_back(id);
        ++staticCount_;
    }
}

void PhysicsWorld::addBody(Body& b) {
    if (b.registered_) return;
    // Set before the rebind, since attachedBody() passes over bodies that are not registered.
    b.registered_ = true;
    bodies_.push_back(&b);
    rebindBodiesBelow(b.object());
}

void PhysicsWorld::removeBody(Body& b) {
    if (!b.registered_) return;
    // Cleared before the rebind, so the colliders below find the next body further up, or none.
    b.registered_ = false;
    std::erase(bodies_, &b);
    rebindBodiesBelow(b.object());
}

void PhysicsWorld::rebindBodiesBelow(SceneObject& top) {
    for (Collider* c : top.getComponentsInChildren<Collider>(true)) {
        if (c->proxy_ < 0) continue;
        auto id = static_cast<std::uint32_t>(c->proxy_);
        Proxy& p = proxies_[id];
        p.body = resolveBody(*c);
        // Only the way into the moving list is handled here. A collider that has just lost its
        // body stays there until step() finds it has stood still long enough.
        if (p.body && p.where != Where::Moving) {
            unlist(id);
            makeMoving(id);
        }
    }
}

void PhysicsWorld::unlist(std::uint32_t id) {
    Proxy& p = proxies_[id];
    auto take = [&](std::vector<std::uint32_t>& list) {
        std::uint32_t i = p.listIndex;
        // Moves the last id into the gap so that removal costs the same at any length: taking 4
        // out of [4, 9, 6] leaves [6, 9], and 6 gets index 0. The check skips ids the list no
        // longer holds.
        if (i < list.size() && list[i] == id) {
            list[i] = list.back();
            proxies_[list[i]].listIndex = i;
            list.pop_back();
        }
    };
    switch (p.where) {
        case Where::Pending: take(pending_); break;
        case Where::Oversize: take(oversize_); break;
        case Where::Outside: take(outside_); break;
        case Where::Moving: take(moving_); break;
        case Where::Parked: take(parked_); break;
        case Where::Grid:
            // The stored range is the one used for filing, so this finds the right cells even when
            // the shape has moved since.
            for (std::int32_t z = p.cz0; z <= p.cz1; ++z)
                for (std::int32_t x = p.cx0; x <= p.cx1; ++x) {
                    auto& cell = grid_->at(x, z);
                    auto it = std::find(cell.begin(), cell.end(), id);
                    if (it != cell.end()) {
                        *it = cell.back();
                        cell.pop_back();
                    }
                }
            break;
        case Where::None: break;
    }
    // staticCount_ covers pending, grid, oversize and outside; parked and moving colliders are not
    // in it.
    if (p.where != Where::None && p.where != Where::Moving && p.where != Where::Parked) --staticCount_;
    p.where = Where::None;
}

// The id must already be off its old list, because `where` and listIndex are overwritten.
void PhysicsWorld::makeMoving(std::uint32_t id) {
    Proxy& p = proxies_[id];
    p.where = Where::Moving;
    p.listIndex = static_cast<std::uint32_t>(moving_.size());
    p.still = 0;
    moving_.push_back(id);
}

// Goes by way of pending_, so the caller need not have a grid. Contacts are keyed by id and are
// left alone.
void PhysicsWorld::makeStatic(std::uint32_t id) {
    unlist(id);
    Proxy& p = proxies_[id];
    p.where = Where::Pending;
    p.listIndex = static_cast<std::uint32_t>(pending_.size());
    pending_.push_back(id);
    ++staticCount_;
}

void PhysicsWorld::dropContactsOf(std::uint32_t id, bool sendExits) {
    auto involves = [id](std::uint64_t k) { return std::uint32_t(k >> 32) == id || std::uint32_t(k) == id; };
    for (std::uint64_t k : contacts_) {
        if (!involves(k) || !sendExits) continue;
        events_.push_back(makeEvent(k, false));
    }
    // Keeps the remaining keys in order, which the merge in findContacts() relies on.
    std::erase_if(contacts_, involves);
}

PhysicsWorld::Event PhysicsWorld::makeEvent(std::uint64_t key, bool enter) const {
    const Proxy& a = proxies_[std::uint32_t(key >> 32)];
    const Proxy& b = proxies_[std::uint32_t(key)];
    return Event{a.collider, b.collider, a.body, b.body, enter};
}

// ---- shapes ----

namespace {
// Exact comparison is enough: it asks whether a value was set differently, not whether it is
// close.
template <class Proxy>
bool fieldsChanged(const Proxy& p) {
    const Collider& c = *p.collider;
    if (c.center != p.fieldCenter) return true;
    if (p.kind == ShapeKind::Box) return static_cast<const BoxCollider&>(c).size != glm::vec3(p.fieldSize);
    return static_cast<const SphereCollider&>(c).radius != p.fieldSize.w;
}
}  // namespace


bool PhysicsWorld::updateShape(Proxy& p) {
    const Collider& c = *p.collider;
    SceneObject& obj = *p.object;
    const bool root = obj.parent() == nullptr;
    // Limited to objects without a parent, where the local pose is the world pose and a change
    // further up cannot go unnoticed.
    if (root && p.rootPoseCached && p.valid && obj.localRotation() == p.rootRotation && obj.localScale() == p.rootScale &&
        !fieldsChanged(p)) {
        // Moved without turning or scaling (a vehicle on a straight): shift the shape.
        p.poseVersion = obj.poseVersion();
        // An object at x = 10 with its centre at x = 11 has a rootOffset of 1. Moved to 12, the
        // shift is 12 + 1 - 11 = 2, and the bounds move by the same amount.
        glm::vec3 shift = obj.localPosition() + p.rootOffset - p.center;
        p.center += shift;
        p.lo += shift;
        p.hi += shift;
        return true;
    }
    const glm::mat4& m = obj.localToWorld();
    p.poseVersion = p.object->poseVersion();
    p.fieldCenter = c.center;
    const bool box = p.kind == ShapeKind::Box;
    const float radius = box ? 0.0f : static_cast<const SphereCollider&>(c).radius;
    const glm::vec3 size = box ? static_cast<const BoxCollider&>(c).size : glm::vec3(radius);
    p.fieldSize = glm::vec4(size, radius);

    // Each column of the matrix is an object axis in world space: its length is the scale, its
    // direction the shape's axis. A length near zero has no direction and makes the shape bad.
    glm::vec3 scale(0.0f);
    bool ok = finite(c.center) && finite(size);
    for (int i = 0; i < 3; ++i) {
        glm::vec3 axis(m[i]);
        scale[i] = glm::length(axis);
        ok = ok && std::isfinite(scale[i]) && scale[i] > 1e-12f;
        p.axes[i] = ok ? axis / scale[i] : glm::vec3(0.0f);
    }
    p.center = glm::vec3(m * glm::vec4(c.center, 1.0f));
    ok = ok && finite(p.center);
    const char* problem = nullptr;
    if (!ok) {
        problem = "a non-finite centre, size or pose, or a world scale of zero";
    } else if (box) {
        if (size.x <= 0 || size.y <= 0 || size.z <= 0) problem = "a size of zero or less";
        p.half = 0.5f * size * scale;
        // World bounds of a turned box: what each axis contributes, added up. With half extents of
        // 1 and a turn of 45 degrees about y, x reaches 0.707 + 0.707 = 1.414.
        glm::vec3 ext = glm::abs(p.axes[0]) * p.half.x + glm::abs(p.axes[1]) * p.half.y + glm::abs(p.axes[2]) * p.half.z;
        p.lo = p.center - ext;
        p.hi = p.center + ext;
        // Half turns count too, because only the size of the component matters. A quarter turn
        // about y does not, and takes the full test.
        p.aligned = std::abs(p.axes[0].x) > 0.99999f && std::abs(p.axes[1].y) > 0.99999f && std::abs(p.axes[2].z) > 0.99999f;
    } else {
        if (radius <= 0) problem = "a radius of zero or less";
        // A sphere stays a sphere under uneven scale: radius 0.5 with scale (1, 2, 1) becomes 1.
        p.radius = radius * std::max({scale.x, scale.y, scale.z});
        p.lo = p.center - glm::vec3(p.radius);
        p.hi = p.center + glm::vec3(p.radius);
        p.aligned = false;
    }
    // Finite inputs can still overflow when multiplied, so the result is checked as well.
    if (!problem && !(finite(p.lo) && finite(p.hi))) problem = "a shape too large to represent";
    p.valid = problem == nullptr;
    // The shortcut above starts only from a valid shape, so a bad one is computed in full each
    // time.
    p.rootPoseCached = root && p.valid;
    if (p.rootPoseCached) {
        p.rootRotation = obj.localRotation();
        p.rootScale = obj.localScale();
        p.rootOffset = p.center - obj.localPosition();
    }
    Collider& mc = *p.collider;
    // One warning per bad spell; the flag is cleared once the shape is valid, so a later fault is
    // reported again.
    if (!p.valid && !mc.warned_) {
        mc.warned_ = true;
        log::warn(mc.typeName(), " on ", p.object->path(), " has ", problem, "; it takes part in nothing until fixed");
    } else if (p.valid) {
        mc.warned_ = false;
    }
    return p.valid;
}


// ---- the grid ----

void PhysicsWorld::buildGrid() {
    // Gathers the resting colliders from the slots themselves, whichever list they were in, then
    // empties the lists and the count. fileStatic() fills both again.
    std::vector<std::uint32_t> statics;
    statics.reserve(staticCount_);
    for (std::uint32_t id = 0; id < proxies_.size(); ++id) {
        Proxy& p = proxies_[id];
        if (!p.collider) continue;
        if (p.where == Where::Pending || p.where == Where::Grid || p.where == Where::Oversize || p.where == Where::Outside) {
            statics.push_back(id);
            p.where = Where::None;
        }
    }
    pending_.clear();
    oversize_.clear();
    outside_.clear();
    staticCount_ = 0;
    grid_.reset();

    std::vector<float> extents;
    extents.reserve(statics.size());
    glm::vec3 lo(std::numeric_limits<float>::infinity()), hi(-std::numeric_limits<float>::infinity());
    for (std::uint32_t id : statics) {
        Proxy& p = proxies_[id];
        // Bad shapes have no usable bounds, so they do not influence the grid; fileStatic() parks
        // them.
        if (!updateShape(p)) continue;
        extents.push_back(std::max(p.hi.x - p.lo.x, p.hi.z - p.lo.z));
        lo = glm::min(lo, p.lo);
        hi = glm::max(hi, p.hi);
    }
    auto grid = std::make_unique<Grid>();
    if (!extents.empty()) {
        // The median static decides the cell; the few giants go to the oversize list.
        std::nth_element(extents.begin(), extents.begin() + extents.size() / 2, extents.end());
        // Widths 1, 2, 2, 3 and 200 give a cell of 2, where an average would be pulled up to 41.6
        // by the single giant. The limits keep very small or very large shapes from setting an
        // extreme cell.
        float cell = std::clamp(extents[extents.size() / 2], 0.25f, 1e4f);
        double w = std::max(hi.x - lo.x, cell), d = std::max(hi.z - lo.z, cell);
        // A 10 km square with 1 m cells would need 100 million cells, so the cell grows to 10000 /
        // 2048, about 4.88 m, giving 2048 by 2048.
        if ((w / cell) * (d / cell) > double(kMaxCells)) cell = static_cast<float>(std::sqrt(w * d / kMaxCells));
        grid->cell = cell;
        grid->origin = {lo.x, lo.z};
        grid->nx = std::max(1, static_cast<std::int32_t>(std::ceil(w / cell)));
        grid->nz = std::max(1, static_cast<std::int32_t>(std::ceil(d / cell)));
    }
    // With no valid static the grid is still made, as a single cell, so that filing has something
    // to work with.
    grid->cells.resize(std::size_t(grid->nx) * grid->nz);
    grid_ = std::move(grid);
    for (std::uint32_t id : statics) fileStatic(id);
}

// Files a resting collider that is on no list and not counted in staticCount_; the callers see to
// both.
void PhysicsWorld::fileStatic(std::uint32_t id) {
    Proxy& p = proxies_[id];
    if (!updateShape(p)) {
        p.where = Where::Parked;
        p.listIndex = static_cast<std::uint32_t>(parked_.size());
        parked_.push_back(id);
        return;
    }
    ++staticCount_;
    Grid& g = *grid_;
    std::int32_t x0 = g.first(p.lo.x, g.origin.x), x1 = g.last(p.hi.x, g.origin.x, x0);
    std::int32_t z0 = g.first(p.lo.z, g.origin.y), z1 = g.last(p.hi.z, g.origin.y, z0);
    // Tested before the grid's reach, so a giant is not counted among the outside colliders that
    // can cause a rebuild.
    if (x1 - x0 >= kOversizeCells || z1 - z0 >= kOversizeCells) {
        p.where = Where::Oversize;
        p.listIndex = static_cast<std::uint32_t>(oversize_.size());
        oversize_.push_back(id);
        return;
    }
    // The grid does not grow; colliders beyond it are kept in a list that queries walk in full.
    if (!g.covers(p.lo, p.hi)) {
        p.where = Where::Outside;
        p.listIndex = static_cast<std::uint32_t>(outside_.size());
        outside_.push_back(id);
        return;
    }
    // Rounding can put a bound at the grid's edge one cell too far, even though covers() accepted
    // it.
    x0 = g.clampX(x0), x1 = g.clampX(x1), z0 = g.clampZ(z0), z1 = g.clampZ(z1);
    p.where = Where::Grid;
    p.cx0 = x0, p.cx1 = x1, p.cz0 = z0, p.cz1 = z1;
    for (std::int32_t z = z0; z <= z1; ++z)
        for (std::int32_t x = x0; x <= x1; ++x) g.at(x, z).push_back(id);
}

void PhysicsWorld::flushPending() {
    // The first grid waits until there is something to file, so its cell and extent come from real
    // colliders.
    if (!grid_) {
        if (!pending_.empty()) buildGrid();
        return;
    }
    if (!pending_.empty()) {
        std::vector<std::uint32_t> ids;
        // Takes the list over first, because filing can change the lists; `where` becomes None and
        // the count drops, as fileStatic() expects.
        ids.swap(pending_);
        for (std::uint32_t id : ids) {
            proxies_[id].where = Where::None;
            --staticCount_;
            fileStatic(id);
        }
    }
    // Rebuilds when more than 64 colliders, and more than an eighth of the statics, are outside:
    // 65 outside cause it with 519 statics, as 65 * 8 = 520, but not with 520.
    if (outside_.size() > 64 && outside_.size() * 8 > staticCount_) buildGrid();
}

// A static found by a query: when it moved, its shape is brought up to date at once
// (so an existing contact is judged on where it is now) and it joins the moving set
// after the query.
bool PhysicsWorld::validateStatic(std::uint32_t id) {
    Proxy& p = proxies_[id];
    // Only the pose is compared; changed fields of a resting collider need refresh().
    if (p.poseVersion == p.object->poseVersion()) return p.valid;
    updateShape(p);
    if (!p.promoting) {
        p.promoting = true;
        // Queued rather than moved at once, since the caller is walking the very lists that
        // unlist() would change.
        promote_.push_back(id);
    }
    return p.valid;
}

// After a query has walked the statics: those found moved join the moving set.
void PhysicsWorld::promoteMovedStatics() {
    for (std::uint32_t id : promote_) {
        Proxy& p = proxies_[id];
        p.promoting = false;
        if (p.collider && p.where != Where::Moving) {
            unlist(id);
            makeMoving(id);
        }
    }
    promote_.clear();
}

// Colliders parked for a bad shape are re-checked a few at a time, so a shape fixed
// by code or by the driver joins in without a refresh().
void PhysicsWorld::sweepStatics() {
    for (std::size_t k = 0; k < kParkedPerStep && !parked_.empty(); ++k) {
        // sweepAt_ carries on where the last step stopped, so a long parked list is covered in
        // turns; it starts over at the end.
        if (sweepAt_ >= parked_.size()) sweepAt_ = 0;
        std::uint32_t id = parked_[sweepAt_];
        Proxy& p = proxies_[id];
        if (updateShape(p)) makeStatic(id);   // leaves parked_, the next one moves into this place
        else ++sweepAt_;
    }
}

// Calls fn for resting colliders that may reach the box, each once. The result is rough: height is
// ignored, and the oversize and outside lists are passed on whole, so fn must test the bounds. It
// must not start another query, which would advance stamp_, or change the lists.
template <class Fn>
void PhysicsWorld::forCandidates(const glm::vec3& lo, const glm::vec3& hi, Fn&& fn) {
    if (grid_) {
        Grid& g = *grid_;
        ++stamp_;
        std::int32_t x0 = g.first(lo.x, g.origin.x), x1 = g.last(hi.x, g.origin.x, x0);
        std::int32_t z0 = g.first(lo.z, g.origin.y), z1 = g.last(hi.z, g.origin.y, z0);
        // A box entirely beside the grid must be turned away before clamping, or it would be moved
        // to the edge cells.
        if (x1 >= 0 && z1 >= 0 && x0 < g.nx && z0 < g.nz) {
            x0 = g.clampX(x0), x1 = g.clampX(x1), z0 = g.clampZ(z0), z1 = g.clampZ(z1);
            for (std::int32_t z = z0; z <= z1; ++z)
                for (std::int32_t x = x0; x <= x1; ++x)
                    for (std::uint32_t id : g.at(x, z)) {
                        Proxy& p = proxies_[id];
                        if (p.stamp == stamp_) continue;
                        p.stamp = stamp_;
                        fn(id);
                    }
        }
    }
    for (std::uint32_t id : oversize_) fn(id);
    for (std::uint32_t id : outside_) fn(id);
}

// ---- the step ----

void PhysicsWorld::step(float dt) {
    ++stepCount_;
    sweepStatics();
    // Moving colliders: new shapes where something changed; those without a body that
    // stood still long enough rejoin the grid (before it is brought up to date, so
    // their contacts carry on without a gap).
    std::vector<std::uint32_t>& settled = settled_;
    settled.clear();
    for (std::uint32_t id : moving_) {
        Proxy& p = proxies_[id];
        // A field edit counts as a change here as well, so moving colliders need no refresh().
        if (p.poseVersion != p.object->poseVersion() || fieldsChanged(p)) {
            updateShape(p);
            p.still = 0;
        } else if (p.still < kStillSteps) {
            ++p.still;
        } else if (!p.body) {
            settled.push_back(id);
        }
    }
    // Done after the loop, because makeStatic() takes ids out of moving_.
    for (std::uint32_t id : settled) makeStatic(id);
    flushPending();
    // With dt of zero nothing moves, but contacts are still found and delivered.
    if (dt > 0 && !bodies_.empty()) {
        moveBodies(dt);
        // Moving or pushing a body also moves the colliders below it, triggers included; contacts
        // must be judged on the final pose.
        for (std::uint32_t id : moving_) {
            Proxy& p = proxies_[id];
            if (p.poseVersion != p.object->poseVersion()) updateShape(p);
        }
    }
    findContacts();
    deliver();
}

void PhysicsWorld::moveBodies(float dt) {
    std::vector<std::uint32_t>& solids = solids_;
    for (Body* b : bodies_) {
        // Kinematic bodies are placed by other code; their velocity is not applied.
        if (b->isKinematic) continue;
        if (!finite(b->velocity)) {
            log::warn("Body on ", b->object().path(), " has a non-finite velocity; set to zero");
            b->velocity = glm::vec3(0.0f);
        }
        SceneObject& o = b->object();
        if (b->velocity != glm::vec3(0.0f)) {
            if (o.parent()) o.setPosition(o.position() + b->velocity * dt);
            else o.setLocalPosition(o.localPosition() + b->velocity * dt);
        }
        solids.clear();
        for (std::uint32_t id : moving_) {
            Proxy& p = proxies_[id];
            // Triggers take no part in the push-out, so a body with triggers alone moves through
            // obstacles.
            if (p.body != b || p.collider->isTrigger) continue;
            if (p.poseVersion != p.object->poseVersion()) updateShape(p);
            if (p.valid) solids.push_back(id);
        }
        if (!solids.empty()) pushOut(*b, solids);
    }
}

// Resolves the deepest overlap, brings the shapes up to date and looks again, up to four times.
// Pushing out of one obstacle often shortens or ends the overlap with the others, and in a corner
// the next round deals with the second wall.
void PhysicsWorld::pushOut(Body& body, const std::vector<std::uint32_t>& solids) {
    SceneObject& o = body.object();
    for (int iteration = 0; iteration < 4; ++iteration) {
        float deepest = 0.0f;
        glm::vec3 normal{0.0f};
        auto consider = [&](const Proxy& mine, std::uint32_t other) {
            const Proxy& q = proxies_[other];
            // Obstacles are solid colliders without a body or with a kinematic one. Two bodies
            // that are both moved by velocity do not push each other.
            if (!q.valid || q.collider->isTrigger || (q.body && (q.body == &body || !q.body->isKinematic))) return;
            if (!boundsOverlap(mine, q) || !layersCollide(layerOf(*mine.object), layerOf(*q.object))) return;
            glm::vec3 n;
            float depth;
            if (penetrate(mine, q, false, &n, &depth) && depth > deepest) {
                deepest = depth;
                normal = n;
            }
        };
        for (std::uint32_t id : solids) {
            const Proxy& mine = proxies_[id];
            forCandidates(mine.lo, mine.hi, [&](std::uint32_t other) {
                // A resting collider that has moved is judged on its new place; it joins the
                // moving list later, in findContacts().
                if (validateStatic(other)) consider(mine, other);
            });
            for (std::uint32_t other : moving_)
                if (other != id) consider(mine, other);
        }
        if (deepest <= 0.0f) break;
        // The small extra distance leaves a gap, so rounding does not report the same overlap
        // again.
        o.setPosition(o.position() + normal * (deepest + kSlop));
        // Removes only the part of the velocity that runs into the obstacle, so the body slides:
        // (3, -5, 0) on a floor with normal (0, 1, 0) becomes (3, 0, 0).
        float into = glm::dot(body.velocity, normal);
        if (into < 0) body.velocity -= into * normal;
        for (std::uint32_t id : solids) updateShape(proxies_[id]);
    }
}

// Records the pair if it is a trigger contact. The caller has checked that a is valid; b is
// checked here.
void PhysicsWorld::testPair(std::uint32_t ia, std::uint32_t ib) {
    const Proxy& a = proxies_[ia];
    const Proxy& b = proxies_[ib];
    if (!b.valid || !boundsOverlap(a, b)) return;
    // Two solids make no contact event; they are the push-out's business.
    if (!a.collider->isTrigger && !b.collider->isTrigger) return;
    // Parts of one body do not trigger each other. Two colliders without a body both hold null,
    // which must not count as the same one.
    if (a.body && a.body == b.body) return;
    if (!layersCollide(layerOf(*a.object), layerOf(*b.object))) return;
    if (!penetrate(a, b, true, nullptr, nullptr)) return;
    current_.push_back(pairKey(ia, ib));
}

void PhysicsWorld::findContacts() {
    current_.clear();
    for (std::size_t i = 0; i < moving_.size(); ++i) {
        std::uint32_t ia = moving_[i];
        if (!proxies_[ia].valid) continue;
        forCandidates(proxies_[ia].lo, proxies_[ia].hi, [&](std::uint32_t ib) {
            // Only statics whose filed bounds reach this collider are checked for
            // motion: that covers every contact that could end here.
            if (boundsOverlap(proxies_[ia], proxies_[ib]) && validateStatic(ib)) testPair(ia, ib);
        });
        // Starting after i tests each pair of moving colliders once.
        for (std::size_t j = i + 1; j < moving_.size(); ++j) testPair(ia, moving_[j]);
    }
    promoteMovedStatics();

    // Both lists must be sorted for the merge below; contacts_ already is, being the sorted list
    // of the previous step.
    std::sort(current_.begin(), current_.end());
    current_.erase(std::unique(current_.begin(), current_.end()), current_.end());
    auto event = [&](std::uint64_t k, bool enter) { events_.push_back(makeEvent(k, enter)); };
    std::vector<std::uint64_t>& enters = enters_;
    enters.clear();
    std::size_t i = 0, j = 0;
    // A key only in the old list has ended, one only in the new list has begun, and one in both
    // goes on without an event. Old {A, B} and new {B, C} give an exit for A and an enter for C.
    while (i < contacts_.size() || j < current_.size()) {
        if (j == current_.size() || (i < contacts_.size() && contacts_[i] < current_[j])) event(contacts_[i++], false);
        else if (i == contacts_.size() || current_[j] < contacts_[i]) enters.push_back(current_[j++]);
        else ++i, ++j;
    }
    // Held back until now so that a step's exits are delivered before its enters.
    for (std::uint64_t k : enters) event(k, true);
    contacts_.swap(current_);
}

bool PhysicsWorld::isBehaviour(Component* c) {
    // A direct-mapped cache by class: dynamic_cast is slow next to a trigger callback.
    const TypeInfo* t = &c->type();
    // Two classes may share a slot and displace each other; that costs a repeated dynamic_cast,
    // not a wrong answer, because the stored type is compared.
    auto& slot = behaviourCache_[(reinterpret_cast<std::uintptr_t>(t) >> 4) % behaviourCache_.size()];
    if (slot.first != t) slot = {t, dynamic_cast<Behaviour*>(c) != nullptr};
    return slot.second;
}

void PhysicsWorld::tell(SceneObject& o, Collider& other, bool enter) {
    if (!o.activeInScene()) return;
    // Index loop: a receiver may add components.
    for (std::size_t i = 0; i < o.components().size(); ++i) {
        Component* c = o.components()[i].get();
        if (!isBehaviour(c)) continue;
        auto* b = static_cast<Behaviour*>(c);
        if (!b->awoken()) continue;
        // Asked again for each component, since the one before may have switched the object off.
        if (!o.activeInScene()) return;
        if (enter) Scene::guarded(*b, "onTriggerEnter", [&] { b->onTriggerEnter(other); });
        else Scene::guarded(*b, "onTriggerExit", [&] { b->onTriggerExit(other); });
    }
}

// Informs the collider's own object and then its body's, unless they are the same object, which
// would hear of it twice.
void PhysicsWorld::tellSide(Collider& self, Body* body, Collider& other, bool enter) {
    SceneObject& o = self.object();
    tell(o, other, enter);
    if (body && &body->object() != &o) tell(body->object(), other, enter);
}

void PhysicsWorld::deliver() {
    if (events_.empty()) return;
    // Callbacks can remove colliders and so queue new exits. Those land in the emptied events_ and
    // wait for the next step instead of growing the list being walked.
    delivering_.swap(events_);
    for (const Event& e : delivering_) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        tellSide(*a, e.bodyA.get(), *b, e.enter);
        // Both sides are looked up again, because the first side's callbacks may have destroyed
        // either collider.
        if ((a = e.a.get()) && (b = e.b.get())) tellSide(*b, e.bodyB.get(), *a, e.enter);
    }
    delivering_.clear();
}

// ---- ray casts ----

std::optional<RayHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            std::uint32_t layerMask) {
    RayQuery q;
    q.origin = origin;
    q.direction = direction;
    q.maxDistance = maxDistance;
    q.layerMask = layerMask;
    return raycast(q);
}

std::optional<RayHit> PhysicsWorld::raycast(const RayQuery& q) {
    float len = glm::length(q.direction);
    // Written as a negated comparison so that a NaN length is refused too. An infinite distance is
    // allowed and cut down below.
    if (!(len > 1e-9f) || !finite(q.origin) || !finite(q.direction) || std::isnan(q.maxDistance) || q.maxDistance < 0) {
        std::string who = q.requester.empty() ? std::string("code") : std::string(q.requester);
        // Each requester is warned about once; nameless callers share the entry "code".
        if (warnedRays_.insert(who).second)
            log::warn("physics: ray cast by ", who, " has a zero-length or non-finite direction, origin or distance; it hits nothing");
        return std::nullopt;
    }
    // Brings in colliders added or moved since the last step, so that a ray sees the scene as it
    // is now.
    flushPending();
    for (std::uint32_t id : moving_) {
        Proxy& p = proxies_[id];
        if (p.poseVersion != p.object->poseVersion() || fieldsChanged(p)) updateShape(p);
    }
    // With a unit direction, t is a distance in world units whatever length the caller's vector
    // had.
    const glm::vec3 d = q.direction / len;
    const glm::vec3& o = q.origin;
    float best = std::min(q.maxDistance, 1e9f);
    std::optional<RayHit> hit;
    auto test = [&](std::uint32_t id) {
        Proxy& p = proxies_[id];
        if (!p.valid || !(q.layerMask & (1u << layerOf(*p.object)))) return;
        if (!q.hitTriggers && p.collider->isTrigger) return;
        float t;
        glm::vec3 n;
        // Each hit shortens best, so later shapes only count when they are at least as near.
        if (rayShape(p, o, d, t, n) && t <= best) {
            best = t;
            hit = RayHit{p.collider, o + d * t, n, t};
        }
    };
    for (std::uint32_t id : moving_) test(id);
    for (std::uint32_t id : oversize_) test(id);
    for (std::uint32_t id : outside_) test(id);
    if (grid_) {
        Grid& g = *grid_;
        ++stamp_;
        // Clip the ray to the grid's rectangle, then walk the cells it crosses in order,
        // stopping once the next cell starts beyond the nearest hit so far.
        float t0 = 0.0f, t1 = best;
        const float gx[2] = {g.origin.x, g.origin.x + g.nx * g.cell};
        const float gz[2] = {g.origin.y, g.origin.y + g.nz * g.cell};
        auto clip = [&](float oc, float dc, const float* range) {
            // A ray parallel to these edges either stays between them for its whole length or
            // never enters.
            if (std::abs(dc) < 1e-12f) return oc >= range[0] && oc <= range[1];
            float a = (range[0] - oc) / dc, b = (range[1] - oc) / dc;
            if (a > b) std::swap(a, b);
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
            return t0 <= t1;
        };
        if (clip(o.x, d.x, gx) && clip(o.z, d.z, gz)) {
            // The point where the ray enters the grid, or its origin when that is inside. Rounding
            // may put it just over the edge, hence the clamp.
            glm::vec3 s = o + d * t0;
            std::int32_t ix = g.clampX(g.first(s.x, g.origin.x)), iz = g.clampZ(g.first(s.z, g.origin.y));
            const std::int32_t sx = d.x > 0 ? 1 : -1, sz = d.z > 0 ? 1 : -1;
            // Distance along the ray to the next cell edge in one direction. With 2 m cells from
            // 0, standing in cell 1 at 3 with direction 0.5, the edge is at 4 and the distance is
            // 2. Infinity means this direction is never stepped.
            auto nextBoundary = [&](std::int32_t i, std::int32_t step, float originC, float oc, float dc) {
                if (std::abs(dc) < 1e-12f) return std::numeric_limits<float>::infinity();
                float edge = originC + (step > 0 ? i + 1 : i) * g.cell;
                return (edge - oc) / dc;
            };
            // A straight line crosses fewer than nx + nz cells, so the limit only matters if
            // rounding upsets the walk.
            for (int guard = 0; guard < (g.nx + g.nz + 4); ++guard) {
                for (std::uint32_t id : g.at(ix, iz)) {
                    Proxy& p = proxies_[id];
                    if (p.stamp == stamp_) continue;
                    p.stamp = stamp_;
                    if (validateStatic(id)) test(id);
                }
                float tx = nextBoundary(ix, sx, g.origin.x, o.x, d.x);
                float tz = nextBoundary(iz, sz, g.origin.y, o.z, d.z);
                float tn = std::min(tx, tz);
                // Whatever lies in later cells is entered beyond this distance, so it cannot beat
                // the hit in hand.
                if (tn > best || tn > t1) break;
                if (tx <= tz) ix += sx;
                else iz += sz;
                if (ix < 0 || iz < 0 || ix >= g.nx || iz >= g.nz) break;
            }
        }
    }
    // The cells are no longer being walked, so the colliders found moved can change lists.
    promoteMovedStatics();
    return hit;
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
    Stats s;
    // Includes colliders still pending, but not the parked ones.
    s.statics = staticCount_;
    s.moving = moving_.size();
    s.contacts = contacts_.size();
    s.gridCells = grid_ ? grid_->cells.size() : 0;
    s.cellSize = grid_ ? grid_->cell : 0.0f;
    return s;
}

}  // namespace furrow
