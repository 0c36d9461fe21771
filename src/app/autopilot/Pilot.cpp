#include "app/autopilot/Pilot.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <limits>

#include "app/autopilot/InputTape.h"
#include "game/core/GameState.h"
#include "game/farming/FarmingMachinery.h"
#include "game/farming/FarmingMachineryPart.h"
#include "game/farming/Field_Manager.h"
#include "game/levels/FreeFarm.h"
#include "game/levels/ObjectiveGuide.h"
#include "platform/physics/BoxCollider.h"
#include "game/farming/MachineType.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/VehicleController.h"

namespace furrow::app {

namespace {

// The pilot's tuning. Frames are the program's frames (60 a second by default); metres
// and m/s are in the ground plane.

// Looking and choosing.
constexpr std::int64_t kLookEvery = 6;        // frames between looks
constexpr std::int64_t kGuideSettle = 30;     // frames a job runs before the arrow must agree
constexpr std::int64_t kTraceEvery = 30;      // frames between trace lines
constexpr float kFieldEnough = 85.0f;         // % a field counts as done for now; objectives ask a little over 70
constexpr float kMarkerPenalty = 1.0f;        // metres added to a marker's distance: the zone it stands on is the better aim
constexpr float kProbeHeight = 0.3f;          // metres above the vehicle's origin at which it looks for obstacles
constexpr std::size_t kMissesKept = 4;        // arrow misses quoted in the report

// Buttons and keys. After a press the pilot looks again a few frames later rather than
// waiting for its next look, so that it does not press twice for one effect.
constexpr std::int64_t kOkGap = 10;           // frames between clicks on the start panel's OK
constexpr std::int64_t kLookAfterOk = 1;
constexpr std::int64_t kSwitchGap = 20;       // frames between clicks on the machine switch
constexpr std::int64_t kLookAfterSwitch = 2;
constexpr int kSwitchTriesAtMost = 6;         // clicks in a level before a field is worked without the switch
constexpr std::int64_t kMountGap = 30;        // frames between presses of "Mount"
constexpr std::int64_t kLookAfterMount = 3;
constexpr std::int64_t kFarmKeyGap = 12;      // frames between taps of "Task" or "Vehicle"
constexpr std::int64_t kLookAfterFarmKey = 3;

// Stopping: throttle against the motion until it is down to rolling speed.
constexpr float kBrake = 0.6f;
constexpr float kRolling = 0.2f;              // m/s
constexpr float kStillToMount = 1.5f;         // m/s below which a press of "Mount" takes a machine
constexpr float kStillToDrop = 1.0f;          // m/s below which a press of "Mount" drops one

// Fetching: how far inside a machine's zone (a share of its reach, never under
// kLeastInside metres) the pilot drives before pressing; presses that did not mount
// send it deeper.
constexpr float kFetchCruise = 8.0f;          // m/s
constexpr float kInsideShare = 0.6f;
constexpr float kDeeperShare = 0.3f;
constexpr int kPressesBeforeDeeper = 3;
constexpr float kLeastInside = 0.6f;

// Dropping: never within kDropClearance metres of a loose machine's zone, where the
// press would mount that one instead.
constexpr float kDropClearance = 3.0f;
constexpr float kDropRunAway = 8.0f;          // metres away from the nearest machine to aim at
constexpr float kDropCruise = 5.0f;           // m/s

// Sweeping: planned passes while a plan pays, then tile by tile.
constexpr float kWorkSpeed = 9.0f;            // m/s over a field
constexpr float kPassOverlap = 0.8f;          // of a tile, added to the working width between passes
constexpr float kPassLateral = 3.0f;          // metres off a pass's line that still end it at its far end
constexpr int kPlansAtMost = 3;
constexpr std::size_t kUnpaidTenths = 9;      // a plan that left more than this many tenths untouched did not pay
constexpr float kBehindTurns = 2.0f;          // turn radii added to the cost of a tile behind the vehicle
constexpr float kTileCruise = 5.0f;           // m/s tile by tile

// Visiting: a place counts as reached within its reach plus kArrivedSlack metres;
// when kOverstay scaled seconds there have not counted, the pilot backs off for
// kBackOffSeconds to kBackOffBeyond metres beyond the reach and comes in again.
constexpr float kCruise = 11.0f;              // m/s on the way somewhere
constexpr float kDefaultReach = 1.5f;         // metres, for a place without a trigger zone
constexpr float kLeastReach = 0.5f;
constexpr float kArrivedSlack = 0.5f;
constexpr float kArriveWithin = 4.0f;         // metres beyond the reach where it slows to stop
constexpr float kOverstay = 1.5f;
constexpr float kBackOffSeconds = 3.0f;
constexpr float kBackOffBeyond = 10.0f;
constexpr float kBackOffCruise = 6.0f;        // m/s
constexpr float kOnThePoint = 0.5f;           // metres: closer than this it backs off the way it faces
constexpr float kPumpReachShare = 0.5f;       // of the farm's pump reach
constexpr float kUnloadReachShare = 0.8f;     // of the farm's unload reach: leaves room to hitch the trolley

const char* machineName(int t) {
    static const char* names[] = {"Harvestor_Wheat", "Harvestor_Corn", "Watering_Machine", "Spraying_Machine",
                                  "Plowing_Machine", "Plaining_Machine", "Seeding_Machine", "Trolly", "Tractor"};
    return t >= 0 && t < 9 ? names[t] : "?";
}

glm::vec2 flat(glm::vec3 v) { return {v.x, v.z}; }

Sticks braking(const Pose& p, bool eitherWay) {
    if (p.speed > kRolling) return {-kBrake, 0.0f};
    if (eitherWay && p.speed < -kRolling) return {kBrake, 0.0f};
    return {};
}

}  // namespace

// ---- Hands ----

void Hands::sticks(Sticks s) {
    if (reaction_ <= 0.0f) return apply(s);
    const double now = engine_.clock().unscaledTime;
    pending_.emplace_back(now, s);
    // The newest value given at least reaction seconds ago; until there is one, the
    // sticks stay as they are.
    std::optional<Sticks> due;
    while (!pending_.empty() && pending_.front().first <= now - reaction_ + 1e-6) {
        due = pending_.front().second;
        pending_.pop_front();
    }
    if (due) apply(*due);
}

void Hands::apply(Sticks s) {
    VirtualInput& in = engine_.input();
    if (s.throttle != last_.throttle || in.axis("Vertical") != s.throttle) in.setAxis("Vertical", s.throttle);
    if (s.steering != last_.steering || in.axis("Horizontal") != s.steering) in.setAxis("Horizontal", s.steering);
    last_ = s;
}

void Hands::letGo() { sticks({}); }

void Hands::tap(const std::string& button) {
    if (!tapped_.empty()) engine_.input().release(tapped_);
    engine_.input().press(button);
    tapped_ = button;
    tapFrame_ = engine_.clock().frameCount + 1;
}

void Hands::beforeFrame() {
    if (!tapped_.empty() && engine_.clock().frameCount >= tapFrame_) {
        engine_.input().release(tapped_);
        tapped_.clear();
    }
}

bool Hands::click(const std::string& path) {
    if (recorder_) recorder_->noteClick(path);
    std::string e = clickWidget(engine_, path);
    ++clicks_;
    return e.empty();
}

bool Hands::click(const SeenButton& button) { return click(button.path); }

// ---- LevelPilot ----

LevelPilot::LevelPilot(Engine& engine, Hands& hands, bool idle, DriverProfile profile)
    : engine_(engine), hands_(hands), idle_(idle), jobs_(engine.clock()), nextJob_(holdStill()) {
    steering_.topShare = profile.topShare;
    hands_.setReaction(profile.reaction);
    steering_.probe = [this](glm::vec2 from, glm::vec2 dir, float maxDistance) {
        PhysicsWorld* world = PhysicsWorld::find(engine_);
        if (!world || !sight_.vehicle) return maxDistance;
        RayQuery q;
        q.origin = glm::vec3(from.x, sight_.vehicle->position().y + kProbeHeight, from.y);
        q.direction = glm::vec3(dir.x, 0.0f, dir.y);
        q.maxDistance = maxDistance;
        q.hitTriggers = false;
        q.requester = "autopilot";
        auto hit = world->raycast(q);
        // The vehicle's own parts and what it carries are not in the way.
        if (hit && hit->collider && !hit->collider->object().isDescendantOf(sight_.vehicle.get()) &&
            &hit->collider->object() != sight_.vehicle.get())
            return hit->distance;
        return maxDistance;
    };
}

// ---- what the jobs see ----

Pose LevelPilot::pose() const {
    Pose p;
    if (auto* v = sight_.vehicle.get()) {
        p.position = flat(v->position());
        glm::vec2 f = flat(v->forward());
        p.forward = glm::length(f) > 1e-4f ? glm::normalize(f) : glm::vec2(0, 1);
        if (auto* c = sight_.controller.get()) p.speed = c->speed();
    }
    return p;
}

const SeenMachine* LevelPilot::machineOfType(int type) const {
    const SeenMachine* best = nullptr;
    for (auto& m : sight_.machines)
        if (m.type == type && (!best || m.attention)) best = &m;
    return best;
}

// share: of the machine's reach; nothing when no such machine stands in the level.
std::optional<LevelPilot::MountPoint> LevelPilot::mountPoint(int type, float share) const {
    const SeenMachine* m = machineOfType(type);
    if (!m || !m->part || !m->part->object().activeInScene()) return std::nullopt;
    return MountPoint{flat(m->part->object().position()), std::max(kLeastInside, m->reach * share)};
}

// Where to aim to get clear of the nearest loose machine's zone; nothing when clear.
std::optional<glm::vec2> LevelPilot::awayFromMachines() const {
    const SeenMachine* nearest = nullptr;
    float nd = std::numeric_limits<float>::max();
    for (auto& m : sight_.machines) {
        float d = glm::length(flat(m.position) - pose_.position) - m.reach;
        if (d < nd) {
            nd = d;
            nearest = &m;
        }
    }
    if (!nearest || nd >= kDropClearance) return std::nullopt;
    return pose_.position + glm::normalize(pose_.position - flat(nearest->position) + glm::vec2(1e-3f)) * kDropRunAway;
}

bool LevelPilot::carriesWorkFor(const SeenField& f) const {
    bool harvester = sight_.machine == static_cast<int>(game::MachineType::Harvestor_Wheat) ||
                     sight_.machine == static_cast<int>(game::MachineType::Harvestor_Corn);
    return (sight_.mounted || harvester) && machineWorks(sight_.machine, f.cropStatus, f.farmType);
}

const SeenField* LevelPilot::fieldToWork(bool toTheEnd) const {
    const SeenField* best = nullptr;
    float bestDist = std::numeric_limits<float>::max();
    glm::vec2 at = pose().position;
    for (auto& f : sight_.fields) {
        if (f.untouched.empty() || !carriesWorkFor(f)) continue;
        if (!toTheEnd && f.progress >= kFieldEnough) continue;
        // The field being worked keeps its place; others by distance.
        float d = sweepField_ && f.field && &f.field->object() == sweepField_.get() ? -1.0f
                                                                                   : glm::length(flat(f.untouched.front()) - at);
        if (d < bestDist) {
            bestDist = d;
            best = &f;
        }
    }
    return best;
}

// The field being swept as last seen; nothing once it is gone or has no untouched tile.
const SeenField* LevelPilot::sweptField() const {
    const SeenField* f = nullptr;
    for (auto& sf : sight_.fields)
        if (sf.field && &sf.field->object() == sweepField_.get()) f = &sf;
    return f && !f->untouched.empty() ? f : nullptr;
}

// Metres the working part trails the vehicle's origin (negative in front).
float LevelPilot::trail() const { return sight_.hasWorkPart ? -sight_.workPoint.z : 0.0f; }

SweepPlan LevelPilot::planOver(const SeenField& f) const {
    std::vector<glm::vec2> tiles;
    tiles.reserve(f.untouched.size());
    for (auto& t : f.untouched) tiles.push_back(flat(t));
    return planSweep(tiles, f.tileSize, sight_.workWidth + f.tileSize * kPassOverlap, trail(), steering_.shape.turnRadius(),
                     pose_.position);
}

const SeenPlace* LevelPilot::placeToVisit() const {
    const std::string& myTag = sight_.vehicle ? sight_.vehicle->tag() : std::string();
    auto accepts = [&](const SeenPlace& p) {
        if (p.tags.empty()) return true;
        for (auto& t : p.tags)
            if (t == myTag || (t == "Player" && p.kind == "zone")) return true;
        return false;
    };
    if (sight_.podTarget) {
        for (auto& p : sight_.places)
            if (accepts(p) && (p.object.get() == sight_.podTarget.get() || sight_.podTarget->isDescendantOf(p.object.get())))
                return &p;
    }
    const SeenPlace* best = nullptr;
    float bestDist = std::numeric_limits<float>::max();
    glm::vec2 at = pose().position;
    for (auto& p : sight_.places) {
        if (!accepts(p)) continue;
        float d = glm::length(flat(p.position) - at);
        if (p.kind == "marker") d += kMarkerPenalty;
        if (d < bestDist) {
            bestDist = d;
            best = &p;
        }
    }
    return best;
}

// ---- choosing a job ----

void LevelPilot::startJob(Job job, std::string what, Routine routine) {
    if (job == job_ && what == task_) return;
    job_ = job;
    task_ = std::move(what);
    jobSince_ = engine_.clock().frameCount;
    log::debug("autopilot: frame ", jobSince_, ": ", task_);
    steering_.reset();
    if (job != Job::Sweep) sweepField_ = {};
    giveRoutine(std::move(routine));
}

void LevelPilot::giveRoutine(Routine routine) {
    jobs_.stopAll();
    nextJob_ = std::move(routine);
}

void LevelPilot::fetch(int type) {
    if (sight_.mounted && sight_.machine != type && game::isAttachable(static_cast<game::MachineType>(sight_.machine))) {
        startJob(Job::Drop, std::string("drop ") + machineName(sight_.machine), dropJob());
    } else {
        fetchType_ = type;
        startJob(Job::Fetch, std::string("fetch ") + machineName(type), fetchJob(type));
    }
}

void LevelPilot::sweep(const SeenField& f) {
    if (!sight_.machineOn && switchTries_ < kSwitchTriesAtMost &&
        (sight_.button("ActivateMachine") || sight_.button("ChangeMachineStatus"))) {
        startJob(Job::SwitchOn, "switch on", switchOnJob());
        return;
    }
    SceneObject* fo = &f.field->object();
    if (job_ != Job::Sweep || sweepField_.get() != fo) {
        const bool sameName = job_ == Job::Sweep && task_ == "sweep " + fo->path();
        startJob(Job::Sweep, "sweep " + fo->path(), sweepJob());
        // Another field under the same name: the job goes on, planned afresh.
        if (sameName) giveRoutine(sweepJob());
        sweepField_ = fo;
    }
}

// reach: metres from the place that count as there; below 0, half the smaller side
// of its trigger zone.
void LevelPilot::visit(SceneObject* place, float reach, const std::string& kind) {
    if (job_ != Job::Visit || target_.get() != place) {
        startJob(Job::Visit, "visit " + kind + " " + place->path(), visitJob());
        target_ = place;
    }
    targetPoint_ = flat(place->position());
    if (reach < 0.0f) {
        reach = kDefaultReach;
        for (auto& c : place->components())
            if (auto* box = dynamic_cast<BoxCollider*>(c.get()); box && box->isTrigger)
                reach = std::max(kLeastReach, 0.5f * std::min(box->size.x, box->size.z));
    }
    targetReach_ = reach;
}

void LevelPilot::decide() {
    if (!sight_.vehicle || !sight_.canDrive) {
        startJob(Job::Wait, "wait for the controls", holdStill());
        return;
    }
    if (farmField_ >= 0) return decideOnFarm();
    for (auto& m : sight_.machines)
        if (m.attention && m.type != sight_.machine) return fetch(m.type);
    // The objective on the HUD names a machine that stands in the level: fetch it.
    for (auto& text : sight_.hudMessages) {
        int named = machineNamedIn(text);
        if (named < 0) continue;
        if (named != sight_.machine && machineOfType(named)) return fetch(named);
        break;
    }

    if (auto* f = fieldToWork(false)) return sweep(*f);

    if (auto* p = placeToVisit()) {
        if (p->machine >= 0 && p->machine != sight_.machine && machineOfType(p->machine)) return fetch(p->machine);
        return visit(p->object.get(), -1.0f, p->kind);
    }

    for (auto& f : sight_.fields) {
        if (f.untouched.empty() || f.progress >= kFieldEnough) continue;
        for (auto& m : sight_.machines)
            if (machineWorks(m.type, f.cropStatus, f.farmType)) return fetch(m.type);
    }
    if (auto* f = fieldToWork(true)) return sweep(*f);
    startJob(Job::Wait, "nothing to do", holdStill());
}

// The farm's task board says what to do next; the pilot picks its field with the
// "Task" key and the vehicle with "Vehicle", as a player would.
void LevelPilot::decideOnFarm() {
    using game::FarmJob;
    const std::int64_t frame = engine_.clock().frameCount;
    auto* farm = game::GameState::get().running<game::FreeFarm>().get();
    if (!farm) return startJob(Job::Wait, "wait for the farm", holdStill());
    auto tapOnce = [&](const char* button, const char* why) {
        if (frame - lastFarmTap_ > kFarmKeyGap) {
            hands_.tap(button);
            lastFarmTap_ = frame;
            nextLook_ = frame + kLookAfterFarmKey;
        }
        startJob(Job::Wait, why, holdStill());
    };
    if (farm->chosen != farmField_ && farm->job != FarmJob::Unload && farm->job != FarmJob::Deliver && farm->job != FarmJob::Fuel)
        return tapOnce("Task", "choose the field");
    if (farm->jobVehicle && farm->jobVehicle.get() != sight_.vehicle.get()) return tapOnce("Vehicle", "change vehicle");
    SceneObject* place = farm->jobPlace.get();
    switch (farm->job) {
        case FarmJob::Fuel:
            if (place) return visit(place, farm->pumpReach * kPumpReachShare, "pump");
            break;
        case FarmJob::Unload:
            if (place) return visit(place, farm->unloadReach * kUnloadReachShare, "trolley");
            break;
        case FarmJob::Deliver:
            if (place && place == farm->trolley.get()) return fetch(static_cast<int>(game::MachineType::Trolly));
            if (place) return visit(place, -1.0f, "market");
            break;
        case FarmJob::Fetch: return fetch(static_cast<int>(farm->jobMachine));
        case FarmJob::Work:
        case FarmJob::Harvest:
            for (auto& f : sight_.fields)
                if (f.field && &f.field->object() == place && !f.untouched.empty()) return sweep(f);
            break;
        default: break;
    }
    startJob(Job::Wait, "nothing to do", holdStill());
}

// ---- doing it ----

void LevelPilot::act(float dt) {
    frame_ = engine_.clock().frameCount;
    if (!sight_.vehicle || !sight_.canDrive) {
        hands_.letGo();
        return;
    }
    pose_ = pose();
    dt_ = dt;
    static const bool trace = std::getenv("FURROW_AUTOPILOT_TRACE") != nullptr;
    if (trace && frame_ % kTraceEvery == 0)
        log::debug("autopilot: frame ", frame_, ": at ", pose_.position.x, " ", pose_.position.y, " heading ", pose_.forward.x,
                   " ", pose_.forward.y, " speed ", pose_.speed, " ", task_);
    if (auto* c = sight_.controller.get())
        steering_.shape = {c->maxSpeed, c->steeringAngle, c->wheelBase};
    if (nextJob_) jobs_.start(nullptr, std::move(nextJob_));
    else jobs_.resumeFrame(engine_.clock());
}

// One press of "Mount", at most every kMountGap frames.
bool LevelPilot::pressMount() {
    if (frame_ - lastTap_ <= kMountGap) return false;
    hands_.tap("Mount");
    lastTap_ = frame_;
    nextLook_ = frame_ + kLookAfterMount;
    return true;
}

Routine LevelPilot::holdStill() {
    for (;;) {
        hands_.sticks(steering_.toward(pose_, pose_.position, 0.0f, true, dt_));
        co_await wait::NextFrame();
    }
}

Routine LevelPilot::fetchJob(int type) {
    for (int presses = 0;;) {
        const float share = presses >= kPressesBeforeDeeper ? kDeeperShare : kInsideShare;
        co_await driveInto(type, share);
        const std::int64_t pressedBefore = lastTap_;
        co_await stopAndPressMount(type, share);
        if (lastTap_ != pressedBefore) ++presses;
    }
}

// Until inside the machine's zone; lets go while there is no machine to fetch.
Routine LevelPilot::driveInto(int type, float share) {
    for (;;) {
        auto m = mountPoint(type, share);
        if (!m) {
            hands_.letGo();
        } else {
            if (glm::length(m->at - pose_.position) <= m->inside) co_return;
            hands_.sticks(steering_.toward(pose_, m->at, kFetchCruise, true, dt_));
        }
        co_await wait::NextFrame();
    }
}

// Stops inside the zone and presses "Mount" once nearly still; ends the frame after the
// press (a tagged helper in the zone may already have mounted it, so the pilot looks
// again before pressing twice), or when out of the zone.
Routine LevelPilot::stopAndPressMount(int type, float share) {
    for (;;) {
        auto m = mountPoint(type, share);
        if (!m || glm::length(m->at - pose_.position) > m->inside) co_return;
        hands_.sticks(braking(pose_, true));
        const bool pressed = std::fabs(pose_.speed) < kStillToMount && pressMount();
        co_await wait::NextFrame();
        if (pressed) co_return;
    }
}

Routine LevelPilot::dropJob() {
    for (;;) {
        co_await driveClearOfMachines();
        co_await stopAndDrop();
    }
}

// Until clear of every loose machine's zone; lets go while nothing is carried.
Routine LevelPilot::driveClearOfMachines() {
    for (;;) {
        if (!sight_.mounted) {
            hands_.letGo();
        } else {
            auto away = awayFromMachines();
            if (!away) co_return;
            hands_.sticks(steering_.toward(pose_, *away, kDropCruise, false, dt_));
        }
        co_await wait::NextFrame();
    }
}

// Stops and presses "Mount" until the machine is dropped or a zone is near again.
Routine LevelPilot::stopAndDrop() {
    while (sight_.mounted && !awayFromMachines()) {
        hands_.sticks(braking(pose_, false));
        if (std::fabs(pose_.speed) < kStillToDrop) pressMount();
        co_await wait::NextFrame();
    }
}

Routine LevelPilot::switchOnJob() {
    for (;;) {
        hands_.sticks(braking(pose_, false));
        if (frame_ - lastClickFrame_ > kSwitchGap) {
            const SeenButton* b = sight_.button("ActivateMachine");
            if (!b) b = sight_.button("ChangeMachineStatus");
            if (b) {
                hands_.click(*b);
                lastClickFrame_ = frame_;
                ++switchTries_;
                nextLook_ = frame_ + kLookAfterSwitch;
            }
        }
        co_await wait::NextFrame();
    }
}

Routine LevelPilot::sweepJob() {
    co_await followPasses();
    co_await tileByTile();
}

// Passes along a plan over what is left, planned afresh when one is done, until plans
// stop paying.
Routine LevelPilot::followPasses() {
    SweepPlan plan;
    std::size_t untouchedAtPlan = 0;
    int plans = 0;
    for (;;) {
        const SeenField* f = sweptField();
        if (!f) {
            hands_.letGo();
            co_await wait::NextFrame();
            continue;
        }
        if (plan.done()) {
            if (plans > 0 && f->untouched.size() * 10 > untouchedAtPlan * kUnpaidTenths) co_return;
            if (plans >= kPlansAtMost) co_return;
            plan = planOver(*f);
            untouchedAtPlan = f->untouched.size();
            ++plans;
        }
        if (plan.done()) {
            // Nothing to plan over: a tile this frame, and the next plan judged next frame.
            stepToNearestTile(*f);
            co_await wait::NextFrame();
            continue;
        }
        const Pass& pass = plan.passes[plan.next];
        glm::vec2 dir = pass.to - pass.from;
        float len = glm::length(dir);
        dir = len > 1e-4f ? dir / len : glm::vec2(0, 1);
        float t = glm::dot(pose_.position - pass.from, dir);
        float lateral = std::fabs(glm::dot(pose_.position - pass.from, glm::vec2(dir.y, -dir.x)));
        if (t >= len && lateral < kPassLateral) {
            ++plan.next;   // and on to the next pass in this same frame
            continue;
        }
        hands_.sticks(steering_.along(pose_, pass.from, pass.to, kWorkSpeed, dt_));
        co_await wait::NextFrame();
    }
}

Routine LevelPilot::tileByTile() {
    for (;;) {
        if (const SeenField* f = sweptField()) stepToNearestTile(*f);
        else hands_.letGo();
        co_await wait::NextFrame();
    }
}

// Toward the untouched tile nearest the working part, those ahead first.
void LevelPilot::stepToNearestTile(const SeenField& f) {
    const float behind = trail();
    glm::vec2 work = pose_.position - pose_.forward * behind;
    glm::vec2 best = flat(f.untouched.front());
    float bestCost = std::numeric_limits<float>::max();
    for (auto& t3 : f.untouched) {
        glm::vec2 t = flat(t3);
        float d = glm::length(t - work);
        float turn = glm::dot(t - pose_.position, pose_.forward) < 0 ? steering_.shape.turnRadius() * kBehindTurns : 0.0f;
        if (d + turn < bestCost) {
            bestCost = d + turn;
            best = t;
        }
    }
    glm::vec2 aim = best + pose_.forward * std::max(0.0f, behind);
    hands_.sticks(steering_.toward(pose_, aim, kTileCruise, false, dt_));
}

// The farm's places may move (a trolley pulled elsewhere).
void LevelPilot::followTarget() {
    if (farmField_ >= 0 && target_) targetPoint_ = flat(target_->position());
}

Routine LevelPilot::visitJob() {
    for (;;) {
        // Drive there; arriving usually counts and the next look moves on.
        float there = 0.0f;   // scaled seconds within reach
        glm::vec2 backTo{0.0f};
        for (bool overstayed = false; !overstayed;) {
            followTarget();
            float d = glm::length(targetPoint_ - pose_.position);
            if (d < targetReach_ + kArrivedSlack) {
                there += dt_;
                if (there > kOverstay) {
                    overstayed = true;
                    glm::vec2 away = pose_.position - targetPoint_;
                    if (glm::length(away) < kOnThePoint) away = pose_.forward;
                    backTo = targetPoint_ + glm::normalize(away) * (targetReach_ + kBackOffBeyond);
                }
            }
            hands_.sticks(steering_.toward(pose_, targetPoint_, kCruise, d < targetReach_ + kArriveWithin, dt_));
            co_await wait::NextFrame();
        }
        // Arriving did not count (it may want to be entered again): out and back.
        co_await backOff(backTo);
    }
}

Routine LevelPilot::backOff(glm::vec2 point) {
    for (float left = kBackOffSeconds; left > 0.0f;) {
        followTarget();
        left -= dt_;
        hands_.sticks(steering_.toward(pose_, point, kBackOffCruise, false, dt_));
        co_await wait::NextFrame();
    }
}

void LevelPilot::beforeFrame() {
    hands_.beforeFrame();
    const std::int64_t frame = engine_.clock().frameCount;
    outcome_ = lookOutcome();
    if (outcome_ != Outcome::Playing) {
        hands_.letGo();
        return;
    }
    float dt = static_cast<float>(engine_.options().headlessFrameTime) * engine_.clock().timeScale;
    if (frame >= nextLook_) {
        sight_ = look(engine_);
        nextLook_ = frame + kLookEvery;
        // The start panel: OK starts the clock.
        if (engine_.clock().timeScale <= 0.0f) {
            hands_.letGo();
            const SeenButton* ok = sight_.button("OK_run");
            if (!ok) ok = sight_.button("OnResumeClick");
            if (ok && frame - lastClickFrame_ > kOkGap) {
                hands_.click(*ok);
                lastClickFrame_ = frame;
                dismissed_ = true;
                nextLook_ = frame + kLookAfterOk;
            }
            return;
        }
        if (idle_) {
            hands_.letGo();
            return;
        }
        decide();
    }
    if (idle_ || engine_.clock().timeScale <= 0.0f) return;
    checkGuide(frame);
    act(dt);
}

void LevelPilot::checkGuide(std::int64_t frame) {
    auto* guide = game::GameState::get().running<game::ObjectiveGuide>().get();
    auto miss = [&](std::string what) {
        ++guide_.missed;
        if (guide_.misses.size() < kMissesKept) guide_.misses.push_back(std::move(what));
    };
    if (!firstRunChecked_ && dismissed_) {
        firstRunChecked_ = true;
        ++guide_.checked;
        if (!guide || !guide->target) miss("first running frame: no target");
    }
    if (guideJobChecked_ == jobSince_ || frame - jobSince_ < kGuideSettle) return;
    SceneObject* mine = nullptr;
    if (job_ == Job::Fetch) {
        if (const SeenMachine* m = machineOfType(fetchType_); m && m->part) mine = &m->part->object();
    } else if (job_ == Job::Sweep) {
        mine = sweepField_.get();
    } else if (job_ == Job::Visit) {
        mine = target_.get();
    }
    if (!mine) return;
    guideJobChecked_ = jobSince_;
    ++guide_.checked;
    SceneObject* arrow = guide ? guide->target.get() : nullptr;
    const bool same = arrow && (arrow == mine || arrow->isDescendantOf(mine) || mine->isDescendantOf(arrow));
    if (!same) miss(task_ + ": arrow at " + (arrow ? arrow->path() : std::string("nothing")));
}

}  // namespace furrow::app
