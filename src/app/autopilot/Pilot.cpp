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

// A field counts as done for now at this share; the objectives ask for a little over 70.
constexpr float kFieldEnough = 85.0f;
constexpr std::int64_t kLookEvery = 6;          // frames between looks
constexpr std::int64_t kGuideSettle = 30;       // frames a job runs before the arrow must agree
constexpr float kCruise = 11.0f;                // m/s on the way somewhere
constexpr float kWorkSpeed = 9.0f;              // m/s over a field

const char* machineName(int t) {
    static const char* names[] = {"Harvestor_Wheat", "Harvestor_Corn", "Watering_Machine", "Spraying_Machine",
                                  "Plowing_Machine", "Plaining_Machine", "Seeding_Machine", "Trolly", "Tractor"};
    return t >= 0 && t < 9 ? names[t] : "?";
}

glm::vec2 flat(glm::vec3 v) { return {v.x, v.z}; }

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
    : engine_(engine), hands_(hands), idle_(idle) {
    steering_.topShare = profile.topShare;
    hands_.setReaction(profile.reaction);
    steering_.probe = [this](glm::vec2 from, glm::vec2 dir, float maxDistance) {
        PhysicsWorld* world = PhysicsWorld::find(engine_);
        if (!world || !sight_.vehicle) return maxDistance;
        RayQuery q;
        q.origin = glm::vec3(from.x, sight_.vehicle->position().y + 0.3f, from.y);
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
        // The marker only stands on a zone; the zone itself is the better aim.
        if (p.kind == "marker") d += 1.0f;
        if (d < bestDist) {
            bestDist = d;
            best = &p;
        }
    }
    return best;
}

void LevelPilot::startJob(Job job, std::string what) {
    if (job == job_ && what == task_) return;
    job_ = job;
    task_ = std::move(what);
    jobSince_ = engine_.clock().frameCount;
    log::debug("autopilot: frame ", jobSince_, ": ", task_);
    steering_.reset();
    atPlaceFor_ = 0.0f;
    backOffLeft_ = 0.0f;
    mountTries_ = 0;
    if (job != Job::Sweep) {
        sweepField_ = {};
        plan_ = {};
        greedy_ = false;
        replans_ = 0;
    }
}

void LevelPilot::fetch(int type) {
    if (sight_.mounted && sight_.machine != type && game::isAttachable(static_cast<game::MachineType>(sight_.machine))) {
        startJob(Job::Drop, std::string("drop ") + machineName(sight_.machine));
    } else {
        fetchType_ = type;
        startJob(Job::Fetch, std::string("fetch ") + machineName(type));
    }
}

void LevelPilot::sweep(const SeenField& f) {
    if (!sight_.machineOn && switchTries_ < 6 && (sight_.button("ActivateMachine") || sight_.button("ChangeMachineStatus"))) {
        startJob(Job::SwitchOn, "switch on");
        return;
    }
    SceneObject* fo = &f.field->object();
    if (job_ != Job::Sweep || sweepField_.get() != fo) {
        startJob(Job::Sweep, "sweep " + fo->path());
        sweepField_ = fo;
        plan_ = {};
        greedy_ = false;
        replans_ = 0;
    }
}

// reach: metres from the place that count as there; below 0, half the smaller side
// of its trigger zone.
void LevelPilot::visit(SceneObject* place, float reach, const std::string& kind) {
    if (job_ != Job::Visit || target_.get() != place) {
        startJob(Job::Visit, "visit " + kind + " " + place->path());
        target_ = place;
    }
    targetPoint_ = flat(place->position());
    if (reach < 0.0f) {
        reach = 1.5f;
        for (auto& c : place->components())
            if (auto* box = dynamic_cast<BoxCollider*>(c.get()); box && box->isTrigger)
                reach = std::max(0.5f, 0.5f * std::min(box->size.x, box->size.z));
    }
    targetReach_ = reach;
}

void LevelPilot::decide() {
    if (!sight_.vehicle || !sight_.canDrive) {
        startJob(Job::Wait, "wait for the controls");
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
    startJob(Job::Wait, "nothing to do");
}

// The farm's task board says what to do next; the pilot picks its field with the
// "Task" key and the vehicle with "Vehicle", as a player would.
void LevelPilot::decideOnFarm() {
    using game::FarmJob;
    const std::int64_t frame = engine_.clock().frameCount;
    auto* farm = game::GameState::get().running<game::FreeFarm>().get();
    if (!farm) return startJob(Job::Wait, "wait for the farm");
    auto tapOnce = [&](const char* button, const char* why) {
        if (frame - lastFarmTap_ > 12) {
            hands_.tap(button);
            lastFarmTap_ = frame;
            nextLook_ = frame + 3;
        }
        startJob(Job::Wait, why);
    };
    if (farm->chosen != farmField_ && farm->job != FarmJob::Unload && farm->job != FarmJob::Deliver && farm->job != FarmJob::Fuel)
        return tapOnce("Task", "choose the field");
    if (farm->jobVehicle && farm->jobVehicle.get() != sight_.vehicle.get()) return tapOnce("Vehicle", "change vehicle");
    SceneObject* place = farm->jobPlace.get();
    switch (farm->job) {
        case FarmJob::Fuel:
            if (place) return visit(place, farm->pumpReach * 0.5f, "pump");
            break;
        case FarmJob::Unload:
            if (place) return visit(place, farm->unloadReach * 0.8f, "trolley");   // leaves room to hitch it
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
    startJob(Job::Wait, "nothing to do");
}

void LevelPilot::act(float dt) {
    const std::int64_t frame = engine_.clock().frameCount;
    if (!sight_.vehicle || !sight_.canDrive) {
        hands_.letGo();
        return;
    }
    Pose p = pose();
    static const bool trace = std::getenv("FURROW_AUTOPILOT_TRACE") != nullptr;
    if (trace && frame % 30 == 0)
        log::debug("autopilot: frame ", frame, ": at ", p.position.x, " ", p.position.y, " heading ", p.forward.x, " ",
                   p.forward.y, " speed ", p.speed, " ", task_);
    if (auto* c = sight_.controller.get())
        steering_.shape = {c->maxSpeed, c->steeringAngle, c->wheelBase};
    switch (job_) {
        case Job::None:
        case Job::Wait:
            hands_.sticks(steering_.toward(p, p.position, 0.0f, true, dt));
            return;
        case Job::Fetch: {
            const SeenMachine* m = machineOfType(fetchType_);
            if (!m || !m->part || !m->part->object().activeInScene()) {
                hands_.letGo();
                return;
            }
            glm::vec2 at = flat(m->part->object().position());
            float d = glm::length(at - p.position);
            float close = std::max(0.6f, m->reach * (mountTries_ >= 3 ? 0.3f : 0.6f));
            if (d > close) {
                hands_.sticks(steering_.toward(p, at, 8.0f, true, dt));
                return;
            }
            hands_.sticks({p.speed > 0.2f ? -0.6f : (p.speed < -0.2f ? 0.6f : 0.0f), 0.0f});
            // Inside the zone and nearly still: press "Mount" (a tagged helper in the
            // zone may already have mounted it; look again before pressing twice).
            if (std::fabs(p.speed) < 1.5f && frame - lastTap_ > 30) {
                hands_.tap("Mount");
                lastTap_ = frame;
                ++mountTries_;
                nextLook_ = frame + 3;
            }
            return;
        }
        case Job::Drop: {
            if (!sight_.mounted) {
                hands_.letGo();
                return;
            }
            // Away from every loose machine's zone, or the press would mount that one.
            const SeenMachine* nearest = nullptr;
            float nd = std::numeric_limits<float>::max();
            for (auto& m : sight_.machines) {
                float d = glm::length(flat(m.position) - p.position) - m.reach;
                if (d < nd) {
                    nd = d;
                    nearest = &m;
                }
            }
            if (nearest && nd < 3.0f) {
                glm::vec2 away = p.position + glm::normalize(p.position - flat(nearest->position) + glm::vec2(1e-3f)) * 8.0f;
                hands_.sticks(steering_.toward(p, away, 5.0f, false, dt));
                return;
            }
            hands_.sticks({p.speed > 0.2f ? -0.6f : 0.0f, 0.0f});
            if (std::fabs(p.speed) < 1.0f && frame - lastTap_ > 30) {
                hands_.tap("Mount");
                lastTap_ = frame;
                nextLook_ = frame + 3;
            }
            return;
        }
        case Job::SwitchOn: {
            hands_.sticks({p.speed > 0.2f ? -0.6f : 0.0f, 0.0f});
            if (frame - lastClickFrame_ > 20) {
                const SeenButton* b = sight_.button("ActivateMachine");
                if (!b) b = sight_.button("ChangeMachineStatus");
                if (b) {
                    hands_.click(*b);
                    lastClickFrame_ = frame;
                    ++switchTries_;
                    nextLook_ = frame + 2;
                }
            }
            return;
        }
        case Job::Sweep: {
            const SeenField* f = nullptr;
            for (auto& sf : sight_.fields)
                if (sf.field && &sf.field->object() == sweepField_.get()) f = &sf;
            if (!f || f->untouched.empty()) {
                hands_.letGo();
                return;
            }
            float trail = sight_.hasWorkPart ? -sight_.workPoint.z : 0.0f;
            if (!greedy_ && plan_.done()) {
                // A fresh plan over what is left; when plans stop paying, go tile by tile.
                if (replans_ > 0 && f->untouched.size() * 10 > untouchedAtPlan_ * 9) greedy_ = true;
                if (replans_ >= 3) greedy_ = true;
                if (!greedy_) {
                    std::vector<glm::vec2> tiles;
                    tiles.reserve(f->untouched.size());
                    for (auto& t : f->untouched) tiles.push_back(flat(t));
                    plan_ = planSweep(tiles, f->tileSize, sight_.workWidth + f->tileSize * 0.8f, trail, steering_.shape.turnRadius(), p.position);
                    untouchedAtPlan_ = f->untouched.size();
                    ++replans_;
                }
            }
            if (!greedy_ && !plan_.done()) {
                const Pass& pass = plan_.passes[plan_.next];
                glm::vec2 dir = pass.to - pass.from;
                float len = glm::length(dir);
                dir = len > 1e-4f ? dir / len : glm::vec2(0, 1);
                float t = glm::dot(p.position - pass.from, dir);
                float lateral = std::fabs(glm::dot(p.position - pass.from, glm::vec2(dir.y, -dir.x)));
                if (t >= len && lateral < 3.0f) {
                    ++plan_.next;
                    return act(dt);
                }
                hands_.sticks(steering_.along(p, pass.from, pass.to, kWorkSpeed, dt));
                return;
            }
            // Tile by tile: the untouched tile nearest the working part, ahead first.
            glm::vec2 work = p.position - p.forward * trail;
            glm::vec2 best = flat(f->untouched.front());
            float bestCost = std::numeric_limits<float>::max();
            for (auto& t3 : f->untouched) {
                glm::vec2 t = flat(t3);
                float d = glm::length(t - work);
                float behind = glm::dot(t - p.position, p.forward) < 0 ? steering_.shape.turnRadius() * 2.0f : 0.0f;
                if (d + behind < bestCost) {
                    bestCost = d + behind;
                    best = t;
                }
            }
            glm::vec2 aim = best + p.forward * std::max(0.0f, trail);
            hands_.sticks(steering_.toward(p, aim, 5.0f, false, dt));
            return;
        }
        case Job::Visit: {
            // The farm's places may move (a trolley pulled elsewhere).
            if (farmField_ >= 0 && target_) targetPoint_ = flat(target_->position());
            if (backOffLeft_ > 0.0f) {
                backOffLeft_ -= dt;
                hands_.sticks(steering_.toward(p, backOffPoint_, 6.0f, false, dt));
                return;
            }
            float d = glm::length(targetPoint_ - p.position);
            if (d < targetReach_ + 0.5f) {
                atPlaceFor_ += dt;
                if (atPlaceFor_ > 1.5f) {
                    // Arriving did not count (it may want to be entered again): out and back.
                    glm::vec2 away = p.position - targetPoint_;
                    if (glm::length(away) < 0.5f) away = p.forward;
                    backOffPoint_ = targetPoint_ + glm::normalize(away) * (targetReach_ + 10.0f);
                    backOffLeft_ = 3.0f;
                    atPlaceFor_ = 0.0f;
                }
            }
            hands_.sticks(steering_.toward(p, targetPoint_, kCruise, d < targetReach_ + 4.0f, dt));
            return;
        }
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
            if (ok && frame - lastClickFrame_ > 10) {
                hands_.click(*ok);
                lastClickFrame_ = frame;
                dismissed_ = true;
                nextLook_ = frame + 1;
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
        if (guide_.misses.size() < 4) guide_.misses.push_back(std::move(what));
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
