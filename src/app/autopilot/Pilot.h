#pragma once
// The autopilot: plays a level the way a player does. Before every frame it looks at
// the scene (Sight), picks what to do next and acts only through the player's
// controls: the "Vertical" and "Horizontal" axes, taps of virtual buttons, and clicks
// on buttons that are on screen. It never sets game state.
//
// What it does, in order of preference, each time it looks:
//  1. a start panel waiting for OK: press OK;
//  2. a loose machine showing its attention effect, or named by the objective on the
//     HUD ("hitch the trolley"), that the vehicle does not carry: drop what it carries
//     (away from the other machines), drive into the machine's zone and press "Mount";
//  3. a machine on the vehicle (or a harvester vehicle) that works a field still to
//     be worked: switch it on with the on-screen switch, then cover the field in passes;
//  4. an open zone, checkpoint, tagged place or marker (the one the direction pod
//     points at first, else the nearest): drive into it, fetching the machine a zone
//     asks for first, and backing out to enter again when arriving did not count;
//  5. a field still to be worked and a loose machine that works it: fetch it;
//  6. any field the carried machine can still work: work it to the end.
// Everything it decides is a function of what it sees, so a run is as deterministic
// as the game. With FURROW_AUTOPILOT_TRACE set it logs its pose twice a second.
//
// Choosing and doing are apart: each look picks a job (decide), and each job is a
// routine that reads top to bottom (drive into the zone, stop and press "Mount") on a
// runner of the pilot's own, resumed once in every running frame before the frame is
// stepped. Every step of a job acts exactly once per frame it runs in, so splitting a
// job into steps changes no frame of a run.
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "app/autopilot/Driving.h"
#include "app/autopilot/Sight.h"
#include "platform/routine/Routine.h"

namespace furrow::app {

class TapeRecorder;

// How the autopilot drives: the practised player, or a careful one who never goes
// above topShare of the vehicle's top speed and whose hands follow what it sees
// reaction seconds late (the sticks; taps and clicks are not delayed).
struct DriverProfile {
    float topShare = 1.0f;
    float reaction = 0.0f;   // seconds of real time
    static DriverProfile careful() { return {0.7f, 0.3f}; }
};

// The player's hands: the sticks, button taps and widget clicks, each recorded when a
// recorder listens.
class Hands {
public:
    Hands(Engine& engine, TapeRecorder* recorder) : engine_(engine), recorder_(recorder) {}
    // The sticks take each value reaction seconds after it is given.
    void setReaction(float seconds) {
        reaction_ = seconds;
        pending_.clear();
    }
    void sticks(Sticks s);
    void letGo();   // sticks to rest
    // Presses now; released before the frame after next, so it reads down once.
    void tap(const std::string& button);
    bool click(const SeenButton& button);
    bool click(const std::string& path);
    // Before each frame: finishes taps.
    void beforeFrame();
    int clicks() const { return clicks_; }

private:
    Engine& engine_;
    TapeRecorder* recorder_;
    std::string tapped_;
    std::int64_t tapFrame_ = -1;
    int clicks_ = 0;
    Sticks last_{};
    float reaction_ = 0.0f;
    std::deque<std::pair<double, Sticks>> pending_;   // given at (real time), not yet applied
    void apply(Sticks s);
};

class LevelPilot {
public:
    // idle: only dismiss the start panel and leave the controls alone.
    LevelPilot(Engine& engine, Hands& hands, bool idle = false, DriverProfile profile = {});
    // On the open farm: work field index `field` (0-based) as its task board says,
    // choosing it on the board and changing vehicles with the player's keys.
    void playFarmField(int field) { farmField_ = field; }
    // Call before every frame while the level runs.
    void beforeFrame();
    Outcome outcome() const { return outcome_; }
    // What it is doing, for the report ("fetch Plowing_Machine", "sweep /Level3/Field").
    const std::string& task() const { return task_; }
    const Sight& sight() const { return sight_; }
    bool startDismissed() const { return dismissed_; }

    // How often the direction arrow's objective agreed with what the pilot set out to
    // do: each job with an object (a machine to fetch, a field, a place) is checked once
    // it has run half a second, and the first running frame must have a target at all.
    struct GuideCheck {
        int checked = 0;
        int missed = 0;
        std::vector<std::string> misses;   // the first few, "job: arrow at X"
    };
    const GuideCheck& guideCheck() const { return guide_; }

private:
    enum class Job { None, Fetch, Drop, SwitchOn, Sweep, Visit, Wait };
    // Where a loose machine stands and how near its point counts as inside its zone.
    struct MountPoint {
        glm::vec2 at;
        float inside;
    };

    void decide();
    void decideOnFarm();
    void fetch(int type);
    void sweep(const SeenField& f);
    void visit(SceneObject* place, float reach, const std::string& kind);
    // Takes up a job unless it is the one under way; its routine starts with the next act.
    void startJob(Job job, std::string what, Routine routine);
    void giveRoutine(Routine routine);
    void act(float dt);
    void checkGuide(std::int64_t frame);

    // The jobs. Each step acts once in every frame it runs and ends, without acting, in
    // the frame in which the next step is to act.
    Routine holdStill();
    Routine fetchJob(int type);
    Routine driveInto(int type, float share);
    Routine stopAndPressMount(int type, float share);
    Routine dropJob();
    Routine driveClearOfMachines();
    Routine stopAndDrop();
    Routine switchOnJob();
    Routine sweepJob();
    Routine followPasses();
    Routine tileByTile();
    Routine visitJob();
    Routine backOff(glm::vec2 point);

    // What the jobs see and do.
    Pose pose() const;
    const SeenMachine* machineOfType(int type) const;
    std::optional<MountPoint> mountPoint(int type, float share) const;
    std::optional<glm::vec2> awayFromMachines() const;
    bool carriesWorkFor(const SeenField& f) const;
    const SeenField* fieldToWork(bool toTheEnd) const;
    const SeenField* sweptField() const;
    float trail() const;
    SweepPlan planOver(const SeenField& f) const;
    const SeenPlace* placeToVisit() const;
    void followTarget();
    void stepToNearestTile(const SeenField& f);
    bool pressMount();

    Engine& engine_;
    Hands& hands_;
    bool idle_;
    Sight sight_;
    Steering steering_;
    Outcome outcome_ = Outcome::Playing;
    std::int64_t nextLook_ = 0;
    bool dismissed_ = false;
    // Frames of the last click, press of "Mount" and farm key, kept across jobs.
    std::int64_t lastClickFrame_ = -1000;
    std::int64_t lastTap_ = -1000;
    std::int64_t lastFarmTap_ = -1000;
    int switchTries_ = 0;   // clicks on the machine switch over the whole level
    int farmField_ = -1;

    // The job under way and what it is about, as the arrow check and the report see it.
    Job job_ = Job::None;
    std::string task_ = "start";
    std::int64_t jobSince_ = 0;
    int fetchType_ = -1;
    Ref<SceneObject> target_;
    glm::vec2 targetPoint_{0.0f};   // the place visited, refreshed at every look
    float targetReach_ = 1.5f;
    Ref<SceneObject> sweepField_;

    // The job's routine and what it reads in the frame it runs.
    RoutineRunner jobs_;
    Routine nextJob_;
    Pose pose_;
    float dt_ = 0.0f;
    std::int64_t frame_ = 0;

    GuideCheck guide_;
    std::int64_t guideJobChecked_ = -1;
    bool firstRunChecked_ = false;
};

}  // namespace furrow::app
