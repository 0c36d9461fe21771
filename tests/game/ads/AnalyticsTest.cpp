/*
 * Checks when TalloHandler passes level events on to the analytics service and when it drops them.
 * NetworkService holds the answer of the last finished connectivity check; a log call goes by that
 * answer and starts a new check, so a change at the server takes effect one event late. Collection
 * is switched on separately, by a dependency answer from the SDK's thread, so tests wait for both
 * before they expect an event. The local CheckServer decides what each check sees.
 */
#include "AdsFixture.h"
#include "CheckServer.h"
#include "game/core/GameState.h"

namespace game::test {
namespace {

using furrow::log::Level;

class AnalyticsTest : public AdsTest {
protected:
    // The address must be in place before a scene loads, since the handler's first check begins at
    // start. Members are built before the constructor body runs, so the server can already give
    // its address.
    AnalyticsTest() { services().config.connectivityCheckUrl = server.url(); }

    // Returns after one frame, when the first check may still be under way. Call finishChecks
    // before relying on NetworkService.
    TalloHandler& startHandler() {
        EXPECT_TRUE(loadScene(R"({"objects": [{"name": "Analytics", "components": [{"type": "TalloHandler"}]}]})"));
        engine.runFrames(1);
        EXPECT_NE(GameState::get().running<TalloHandler>().get(), nullptr);
        return *GameState::get().running<TalloHandler>();
    }
    // Frames until every connectivity check under way has landed in NetworkService.
    void finishChecks() { ASSERT_TRUE(pumpUntil([&] { return engine.routines().count() == 0; })); }
    std::vector<std::string> events() { return services().analytics().events(); }

    CheckServer server;
};

TEST_F(AnalyticsTest, TheFirstEventBeforeTheStartCheckAnswersIsDroppedAndStartsAnotherCheck) {
    // Held before the start, so the first check cannot answer before the event is logged.
    server.hold();
    auto& h = startHandler();
    // With collection already on, the missing check answer is the only reason left for the event
    // to be dropped.
    ASSERT_TRUE(pumpUntil([&] { return services().analytics().collectionEnabled(); }));
    EXPECT_FALSE(h.NetworkService);
    h.logLevelCompleted("3");
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(debugLine("Analytics: level_completed_3"));
    // The server counts a request when it arrives, even while held, so both checks show up before
    // either is answered.
    EXPECT_TRUE(pumpUntil([&] { return server.requests() == 2; })) << "the start's check and the call's";

    server.release();
    finishChecks();
    EXPECT_TRUE(h.NetworkService);
    h.logLevelCompleted("3");
    // The event name begins with a capital L while the debug line does not; both spellings are
    // checked as they are.
    EXPECT_EQ(events(), std::vector<std::string>{"Level_completed_3"});
    EXPECT_TRUE(debugLine("Analytics: level_completed_3"));
}

TEST_F(AnalyticsTest, A404CheckDropsEventsUntilACheckSees200) {
    server.setStatus(404);
    auto& h = startHandler();
    finishChecks();
    ASSERT_TRUE(pumpUntil([&] { return services().analytics().collectionEnabled(); }));
    EXPECT_FALSE(h.NetworkService);
    // The second round shows that repeated 404 answers keep dropping events, and the empty list
    // afterwards covers both.
    for (int i = 0; i < 2; ++i) {
        h.logLevelFailed(12);
        finishChecks();
    }
    EXPECT_TRUE(events().empty()) << "dropped, not queued";

    server.setStatus(200);
    h.logLevelFailed(12);   // still the 404's answer; its own check sees the 200
    EXPECT_TRUE(events().empty());
    finishChecks();
    EXPECT_TRUE(h.NetworkService);
    h.logLevelFailed(12);
    finishChecks();
    EXPECT_EQ(events(), std::vector<std::string>{"level_failed_12"});

    server.setStatus(404);
    // Level 13 goes out although the server already answers 404, because the stored answer is
    // still the 200. Level 14 is the first to be dropped.
    h.logLevelFailed(13);   // sent on the 200; the check it starts sees the 404
    finishChecks();
    h.logLevelFailed(14);
    finishChecks();
    EXPECT_EQ(events(), (std::vector<std::string>{"level_failed_12", "level_failed_13"}));
    // The sum is 1 at start, 2 in the loop, 2 more for level 12 and 1 each for levels 13 and 14,
    // which makes 7.
    EXPECT_EQ(server.requests(), 7) << "one check at start and one per event";
}

struct CheckCase {
    const char* label;
    int status;
    // Null selects a loopback address outside the test server, for the case in which the
    // connection is refused.
    const char* path;
    bool connected;
};

class ConnectivityAnswers : public AnalyticsTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(ConnectivityAnswers, OnlyAFinal200Counts) {
    const auto& c = GetParam();
    server.setStatus(c.status);
    // Replaces the fixture's address, which has to happen before the handler starts its first
    // check.
    services().config.connectivityCheckUrl = c.path ? server.url(c.path) : "http://127.0.0.1:9/";
    auto& h = startHandler();
    finishChecks();
    EXPECT_EQ(h.NetworkService, c.connected);
    EXPECT_EQ(h.CheckInternet(), c.connected) << "answers with the previous check";
}

// A 204 does not count although it is a success code. For "/moved" the server sends a 302 to "/",
// and the status there decides: 200 connects and 404 does not, so redirects are followed to the
// end.
INSTANTIATE_TEST_SUITE_P(
    Answers, ConnectivityAnswers,
    ::testing::Values(CheckCase{"Ok", 200, "/", true}, CheckCase{"NoContent", 204, "/", false},
                      CheckCase{"NotFound", 404, "/", false}, CheckCase{"ServerError", 503, "/", false},
                      CheckCase{"RedirectToOk", 200, "/moved", true},
                      CheckCase{"RedirectToNotFound", 404, "/moved", false},
                      CheckCase{"Refused", 200, nullptr, false}),
    [](const auto& info) { return std::string(info.param.label); });

struct EventCase {
    const char* label;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*call)(TalloHandler&);
    const char* event;
    const char* line;
};

class EventNames : public AnalyticsTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(EventNames, ModeAndLevelAreJoinedIntoTheName) {
    const auto& c = GetParam();
    auto& h = startHandler();
    finishChecks();
    ASSERT_TRUE(pumpUntil([&] { return services().analytics().collectionEnabled(); }));
    ASSERT_TRUE(h.NetworkService);
    c.call(h);
    // Comparing the whole list also proves that one call sends exactly one event.
    EXPECT_EQ(events(), std::vector<std::string>{c.event});
    EXPECT_TRUE(debugLine(c.line)) << c.line;
}

// The expected texts are exact, including their uneven case and separators. For Farm and 12, the
// started event joins "Mode_started_Farm" and "level_started_12" with nothing in between, while
// its debug line puts an underscore before the 12.
INSTANTIATE_TEST_SUITE_P(
    SixForms, EventNames,
    ::testing::Values(
        EventCase{"Started", [](TalloHandler& h) { h.logLevelStarted("Farm"); }, "Mode_started_Farm",
                  "Analytics: level_startedFarm"},
        EventCase{"StartedLevel", [](TalloHandler& h) { h.logLevelStarted("Farm", "12"); },
                  "Mode_started_Farmlevel_started_12", "Analytics: level_startedFarm_12"},
        EventCase{"Completed", [](TalloHandler& h) { h.logLevelCompleted("12"); }, "Level_completed_12",
                  "Analytics: level_completed_12"},
        EventCase{"CompletedMode", [](TalloHandler& h) { h.logLevelCompleted("Farm", "12"); },
                  "Mode_completed_FarmLevel_completed_12", "Analytics: level_completed_Farm_12"},
        EventCase{"Failed", [](TalloHandler& h) { h.logLevelFailed(12); }, "level_failed_12",
                  "Analytics: level_failed_12"},
        EventCase{"FailedMode", [](TalloHandler& h) { h.logLevelFailed("Farm", "12"); },
                  "Mode_Failed_FarmLevel_Failed_12", "Analytics: level_Failed_Farm_12"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(AnalyticsTest, EventsReachTheHandlerByNameFromScenesAndScripts) {
    auto& h = startHandler();
    finishChecks();
    // Collection is switched on by the dependency answer, which comes from the SDK's thread.
    ASSERT_TRUE(pumpUntil([&] { return services().analytics().collectionEnabled(); }));
    // The argument's type has to suit the method: a number for the level-only failure and a string
    // for the mode.
    ASSERT_TRUE(engine.invoke(h, "logLevelFailed", 7));
    ASSERT_TRUE(engine.invoke(h, "logLevelStarted", "Story"));
    EXPECT_EQ(events(), (std::vector<std::string>{"level_failed_7", "Mode_started_Story"}));
}

struct SetUpCase {
    const char* label;
    bool reachable;
    furrow::DependencyStatus status;
    bool collecting;
    const char* errorLine;   // nullptr: none
};

class AnalyticsSetUp : public AnalyticsTest, public ::testing::WithParamInterface<SetUpCase> {};

// The offline case never asks for dependencies, so its wait runs the full 500 ms. That is why the
// result of the wait is not checked.
TEST_P(AnalyticsSetUp, CollectionStartsOnlyWhenReachableAndAvailable) {
    const auto& c = GetParam();
    furrow::reachability().force(c.reachable);
    services().analyticsSettings.dependencies = c.status;
    startHandler();
    finishChecks();
    // The dependency answer arrives on the SDK's own thread.
    pumpUntil([&] { return services().analytics().callLog().contains("event dependencies"); }, 500ms);
    EXPECT_EQ(services().analytics().callLog().contains("call checkDependencies"), c.reachable);
    EXPECT_EQ(services().analytics().collectionEnabled(), c.collecting);
    EXPECT_EQ(services().analytics().defaultApp() != nullptr, c.collecting);
    std::size_t errors = 0;
    // Adds 1 for each Error line whatever its text, so an unexpected error also fails the count.
    for (const auto& l : furrow::log::captured()) errors += l.level == Level::Error;
    EXPECT_EQ(errors, c.errorLine ? 1u : 0u);
    if (c.errorLine) {
        EXPECT_TRUE(logged(Level::Error, c.errorLine));
    }
}

// Missing dependencies leave collection off and write an error, while being offline skips the
// dependency check and writes none.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnalyticsSetUp,
    ::testing::Values(SetUpCase{"Available", true, furrow::DependencyStatus::Available, true, nullptr},
                      SetUpCase{"Missing", true, furrow::DependencyStatus::Missing, false,
                                "Could not resolve all Tallo dependencies: Missing"},
                      SetUpCase{"Offline", false, furrow::DependencyStatus::Available, false, nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace game::test
