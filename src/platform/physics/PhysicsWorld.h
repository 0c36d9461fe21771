#pragma once
// The physics world: trigger contacts, body motion, ray casts and the layer matrix
// for one engine.
//
// PhysicsWorld::of(engine) (or physics() for the running engine) creates the world
// and adds it to the engine's systems on first use; colliders and bodies do this
// themselves when they are enabled, so nothing needs installing by hand. The world
// lives until another engine asks for a world after this engine is gone.
//
// Each fixed step, in order: moving colliders take their new shapes (and those that
// stood still long enough rejoin the grid); the grid takes in newly enabled and
// refreshed colliders; simulated bodies move and are pushed out of solid obstacles;
// contacts are found; exits (first those of colliders that left since the last
// step), then enters, are delivered. Callbacks run outside the search, so they may
// enable, disable, move and destroy colliders freely.
//
// Broadphase. A collider without a body starts out static and goes into a uniform
// grid over the x-z plane, built lazily at the first step or ray cast that needs it;
// statics far larger than a cell go into a short list tested every time. Colliders
// with a body, and statics seen to move, are "moving": each step only they are
// tested, against the grid cells they cover and against each other, so a step costs
// what moves and what it touches, not the number of static tiles.
//
// Statics are not polled for motion (that would cost every static every step).
// One moved by code is noticed when a moving collider or a ray cast reaches the place
// where it was filed, which ends its old contacts correctly; anywhere else it is
// noticed only after refresh(), or when it is disabled and enabled again. Objects
// that move should carry a Body (kinematic when code moves them); a collider found
// moving joins the moving set and goes back to the grid after a second standing still.
#include <array>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/Body.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/runtime/Engine.h"

namespace furrow {

constexpr int kLayerCount = 32;
constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

struct RayHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};   // unit, facing the ray's origin
    float distance = 0.0f;    // metres from the origin
};

struct RayQuery {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};   // any length but zero
    float maxDistance = std::numeric_limits<float>::infinity();
    std::uint32_t layerMask = kAllLayers;     // bit i: layer i may be hit
    bool hitTriggers = true;
    // Named in the warning for a bad query (an object path, a behaviour).
    std::string_view requester;
};

class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The engine's world, created, registered and given assets/physics.json (when
    // present) on first use.
    static PhysicsWorld& of(Engine& engine);
    // The engine's world when it has one.
    static PhysicsWorld* find(Engine& engine);

    void fixedStep(Engine&, float dt) override { step(dt); }
    // One fixed step of dt seconds; the engine calls it, tests and benchmarks may too.
    void step(float dt);
    // Steps taken so far; the callbacks of one step all see the same number.
    std::uint64_t stepCount() const { return stepCount_; }

    // Ray casts. A ray that starts inside a collider does not hit that collider.
    // A zero-length or non-finite ray is reported once per requester and hits nothing.
    std::optional<RayHit> raycast(const RayQuery& query);
    std::optional<RayHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                  float maxDistance = std::numeric_limits<float>::infinity(),
                                  std::uint32_t layerMask = kAllLayers);

    // Layer collision matrix, symmetric; every pair collides until told otherwise.
    // Layers outside 0..31 are refused with a warning.
    void setLayersCollide(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;
    // Bit i set when layer i collides with `layer`.
    std::uint32_t layerCollisionMask(int layer) const;
    // Optional layer names for settings files and code: "Tiles" -> 8. -1 when unknown.
    void setLayerName(int layer, std::string name);
    int layerNamed(std::string_view name) const;
    // Reads settings of the form
    //   {"layers": {"Tiles": 8, "Vehicles": 9}, "ignore": [["Tiles", "Tiles"], [9, 10]]}
    // Bad entries are reported (file and entry) and skipped; the rest applies.
    // Returns false when the file cannot be read or parsed at all.
    bool loadSettings(const std::filesystem::path& file);

    struct Stats {
        std::size_t statics = 0, moving = 0, contacts = 0, gridCells = 0;
        float cellSize = 0.0f;
    };
    Stats stats() const;

    // ---- called by colliders and bodies ----
    void add(Collider& c);
    void remove(Collider& c);
    void forget(Collider& c);
    void refresh(Collider& c);
    void addBody(Body& b);
    void removeBody(Body& b);

private:
    struct Proxy;
    struct Event;
    struct Grid;
    std::uint32_t newProxy(Collider& c);
    bool updateShape(Proxy& p);
    Body* resolveBody(const Collider& c) const;
    void rebindBodiesBelow(SceneObject& top);
    void makeMoving(std::uint32_t id);
    void makeStatic(std::uint32_t id);
    void fileStatic(std::uint32_t id);
    void unfileStatic(std::uint32_t id);
    void unlist(std::uint32_t id);
    void buildGrid();
    void flushPending();
    bool validateStatic(std::uint32_t id);
    void promoteMovedStatics();
    void sweepStatics();
    void moveBodies(float dt);
    void pushOut(Body& body, const std::vector<std::uint32_t>& solids);
    void findContacts();
    void testPair(std::uint32_t a, std::uint32_t b);
    void deliver();
    void tellSide(Collider& self, Body* body, Collider& other, bool enter);
    void tell(SceneObject& o, Collider& other, bool enter);
    bool isBehaviour(Component* c);
    Event makeEvent(std::uint64_t key, bool enter) const;
    template <class Fn>
    void forCandidates(const glm::vec3& lo, const glm::vec3& hi, Fn&& fn);
    void dropContactsOf(std::uint32_t id, bool sendExits);

    std::vector<Proxy> proxies_;
    std::vector<std::uint32_t> freeProxies_;
    std::vector<std::uint32_t> moving_;
    std::vector<std::uint32_t> oversize_;    // statics too large for the grid
    std::vector<std::uint32_t> outside_;     // statics filed after the build, beyond its bounds
    std::vector<std::uint32_t> pending_;     // statics waiting for the grid
    std::vector<std::uint32_t> parked_;      // colliders with a bad shape
    std::vector<std::uint32_t> promote_;     // statics found moving during a query
    std::unique_ptr<Grid> grid_;
    std::vector<Body*> bodies_;
    std::vector<std::uint64_t> contacts_;    // sorted pair keys, touching after the last step
    std::vector<std::uint64_t> current_;
    std::uint64_t stepCount_ = 0;
    std::vector<Event> events_;              // waiting for delivery after the next step
    std::vector<Event> delivering_;
    std::uint32_t stamp_ = 0;
    std::size_t sweepAt_ = 0;
    std::size_t staticCount_ = 0;
    std::uint32_t ignore_[kLayerCount] = {};   // bit j of ignore_[i]: layers i and j ignore each other
    std::vector<std::string> layerNames_;
    std::unordered_set<std::string> warnedRays_;
    std::array<std::pair<const TypeInfo*, bool>, 64> behaviourCache_{};
    // Scratch lists kept between steps so that a step allocates nothing.
    std::vector<std::uint32_t> settled_, solids_;
    std::vector<std::uint64_t> enters_;
};

// The running engine's world.
PhysicsWorld& physics();

}  // namespace furrow
