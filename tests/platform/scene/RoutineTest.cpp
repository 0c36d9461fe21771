#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/routine/Routine.h"
#include "platform/scene/SceneObject.h"

using namespace furrow;

namespace {

using Journal = std::vector<std::string>;

std::string at(const std::string& what, const Clock* clock) { return what + "@" + std::to_string(clock->frameCount); }

// Notes each frame it runs in, for `frames` frames; with 0 it ends before its first wait.
Routine steps(Journal* journal, const Clock* clock, int frames, std::string name) {
    for (int i = 0; i < frames; ++i) {
        journal->push_back(at(name, clock));
        co_await wait::NextFrame();
    }
}

Routine middle(Journal* journal, const Clock* clock) {
    co_await steps(journal, clock, 1, "m");
    journal->push_back(at("middle done", clock));
}

Routine job(Journal* journal, const Clock* clock) {
    co_await steps(journal, clock, 0, "a");
    journal->push_back(at("after a", clock));
    co_await steps(journal, clock, 2, "b");
    journal->push_back(at("after b", clock));
    co_await middle(journal, clock);
    journal->push_back(at("after middle", clock));
}

Routine sleeper(Journal* journal, const Clock* clock) {
    co_await wait::Seconds(1.0);
    journal->push_back(at("woke", clock));
}

void nextFrame(RoutineRunner& runner, Clock& clock, double seconds = 1.0 / 60.0) {
    clock.advance(seconds);
    runner.resumeFrame(clock);
}

}  // namespace

// A job split into steps loses no frame between them: the parent goes on in the pass in
// which its child ends, however deep the child's own children end.
TEST(Routines, AParentGoesOnInTheFrameItsChildEnds) {
    Clock clock;
    RoutineRunner runner(clock);
    Journal journal;
    runner.start(nullptr, job(&journal, &clock));
    for (int i = 0; i < 4; ++i) nextFrame(runner, clock);
    EXPECT_EQ(journal, (Journal{"after a@0", "b@0", "b@1", "after b@2", "m@2", "middle done@3", "after middle@3"}));
    EXPECT_EQ(runner.count(), 0u);
}

// A runner of its own waits on its own clock and does not become the current runner,
// so behaviours' routines started meanwhile still go to the engine's.
TEST(Routines, ARunnerOfItsOwnKeepsToItsClock) {
    Clock own;
    own.maxDeltaTime = 1000.0f;
    own.advance(100.0);
    RoutineRunner runner(own);
    EXPECT_NE(&RoutineRunner::current(), &runner);
    Journal journal;
    runner.start(nullptr, sleeper(&journal, &own));
    nextFrame(runner, own, 0.5);
    EXPECT_TRUE(journal.empty());
    nextFrame(runner, own, 0.6);
    EXPECT_EQ(journal, (Journal{"woke@3"}));
}
