/*
 * Tests the main-thread executor, two ad networks and analytics with real threads: the SDKs answer
 * from workers after short delays, and the tests wait for a condition under a time cap. Callbacks
 * write to atomics or under a mutex, since the test thread reads the same values. Work meant for
 * the main thread is posted to a MainThreadExecutor and runs when that executor is drained, which
 * pumpUntil does in a loop. Call logs and the captured log show requests that were ignored or
 * dropped.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/log/Log.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/MainThreadExecutor.h"
#include "platform/sdk/VideoAdNetwork.h"

namespace furrow {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Pumps the executor like a frame loop until `done` or a 5 s cap.
template <class Pred>
bool pumpUntil(MainThreadExecutor& main, Pred done) {
    for (int frame = 0; frame < 1000; ++frame) {
        main.drain();
        if (done()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

template <class Pred>
bool waitUntil(Pred done) {
    // Nothing is posted to this executor, so waiting here leaves work queued on a test's own
    // executor untouched. That lets a test tell a callback on the worker from the work it posts to
    // the main thread.
    MainThreadExecutor idle;
    return pumpUntil(idle, done);
}

// ---- executor ----

TEST(MainThreadExecutor, RunsPostedWorkInOrderOnlyWhenDrained) {
    log::setEchoToStderr(false);
    MainThreadExecutor main;
    std::vector<int> ran;
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t) {
        posters.emplace_back([&main, &ran, t] {
            // Four threads post 25 pieces each, 100 in all. `ran` needs no lock because the posted
            // work runs on the draining thread.
            for (int i = 0; i < 25; ++i) main.post([&ran, &main, t] { ran.push_back(t); EXPECT_TRUE(main.isMainThread()); });
        });
    }
    // Without the joins some posts could come after the drain and the count would vary.
    for (auto& p : posters) p.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs before the frame drains";
    EXPECT_EQ(main.drain(), 100u);
    EXPECT_EQ(ran.size(), 100u);

    main.post([&] { main.post([&] { ran.push_back(-1); }); });
    EXPECT_EQ(main.drain(), 1u) << "work posted during a drain waits for the next";
    EXPECT_EQ(main.pending(), 1u);
    main.post([] { throw std::runtime_error("boom"); });
    log::clearCapture();
    // Two pieces run: the one left from the drain before and the one that throws. The exception is
    // logged and its piece still counts.
    EXPECT_EQ(main.drain(), 2u);
    EXPECT_EQ(ran.back(), -1);
    EXPECT_TRUE(log::contains(log::Level::Error, "boom"));

    std::thread([&] { EXPECT_EQ(main.drain(), 0u); }).join();
    EXPECT_TRUE(log::contains(log::Level::Error, "off the main thread"));
}

// ---- main ad network ----

AdNetworkConfig quick() {
    AdNetworkConfig c;
    // Short but not zero, so a callback comes after the call that asked for it and the tests stay
    // quick.
    c.loadLatency = 10ms;
    c.initialiseLatency = 5ms;
    c.adapters = {{"Local", AdapterReadiness::Ready}, {"Sleepy", AdapterReadiness::NotReady}};
    return c;
}

TEST(AdNetwork, CallbacksArriveOnAWorkerAndReachTheMainThreadThroughTheExecutor) {
    MainThreadExecutor main;
    AdNetwork net(quick());
    std::atomic<bool> onWorker{false}, loadedOnMain{false};
    std::atomic<int> adapterCount{0};

    net.initialize([&](const AdapterReadinessMap& m) { adapterCount = int(m.size()); });
    auto ad = net.createInterstitial("unit-i");
    ad->setOnLoaded([&] {
        onWorker = !main.isMainThread();
        main.post([&] { loadedOnMain = main.isMainThread(); });
    });
    ad->load(AdQueryBuilder().build());

    // Waits for the callbacks as well as the load, because the checks below read what they wrote.
    ASSERT_TRUE(waitUntil([&] { return ad->isLoaded() && net.pendingCallbacks() == 0; }));
    EXPECT_TRUE(onWorker);
    EXPECT_FALSE(loadedOnMain) << "must wait for the frame's drain";
    ASSERT_TRUE(pumpUntil(main, [&] { return loadedOnMain.load(); }));
    EXPECT_EQ(adapterCount, 2);
    EXPECT_TRUE(net.isInitialized());
    EXPECT_TRUE(net.callLog().contains("event initialized Local=ready Sleepy=notReady"));
}

struct FailureCase {
    const char* what;
    double fillRate;
    bool offline;
    const char* message;
};

class AdLoadFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(AdLoadFailure, EveryKindOfAdFailsToLoad) {
    log::setEchoToStderr(false);
    auto cfg = quick();
    cfg.fillRate = GetParam().fillRate;
    cfg.offline = GetParam().offline;
    AdNetwork net(cfg);
    std::atomic<int> failures{0};
    std::atomic<bool> nullAd{false};
    std::string bannerError;
    std::mutex m;

    auto banner = net.createBanner("unit-b", BannerSize::standard(), ScreenAnchor::BottomLeft);
    // The text is written before the count goes up, so once `failures` reaches 3 it is complete;
    // the mutex covers the read at the end.
    banner->setOnFailedToLoad([&](const AdFailure& e) { std::lock_guard l(m); bannerError = e.toString(); ++failures; });
    banner->setOnLoaded([] { ADD_FAILURE() << "banner loaded"; });
    banner->load(AdQueryBuilder().build());
    auto inter = net.createInterstitial("unit-i");
    inter->setOnFailedToLoad([&](const AdFailure&) { ++failures; });
    inter->load(AdQueryBuilder().build());
    // There is no ad object to attach handlers to yet, so a failure arrives here as a null ad with
    // an error.
    net.loadRewarded("unit-r", AdQueryBuilder().build(),
                                 [&](std::shared_ptr<RewardedSlot> ad, std::optional<AdFailure> e) {
                                     nullAd = !ad && e.has_value();
                                     ++failures;
                                 });
    std::atomic<bool> initDone{false};
    net.initialize([&](const AdapterReadinessMap& states) {
        // Initialisation still answers when offline, but reports each adapter as not ready, even
        // "Local", which quick() sets to ready.
        if (GetParam().offline) {
            for (auto& [name, s] : states) EXPECT_EQ(s, AdapterReadiness::NotReady) << name;
        }
        initDone = true;
    });

    ASSERT_TRUE(waitUntil([&] { return failures == 3 && initDone; })) << GetParam().what;
    EXPECT_TRUE(nullAd);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_FALSE(inter->isLoaded());
    std::lock_guard l(m);
    EXPECT_NE(bannerError.find(GetParam().message), std::string::npos) << bannerError;
}

// Each case has a single cause: a fill rate of 0.0 while online, or no network with a fill rate of
// 1.0. The last value is a part of the error text to expect.
INSTANTIATE_TEST_SUITE_P(Cases, AdLoadFailure,
                         ::testing::Values(FailureCase{"no fill", 0.0, false, "No fill"},
                                           FailureCase{"offline", 1.0, true, "Network error"}));

TEST(AdNetwork, InterstitialShowsUntilClosedAndOnlyOneFullScreenAdAtATime) {
    AdNetwork net(quick());
    std::atomic<int> opened{0}, closed{0};
    auto a = net.createInterstitial("a");
    auto b = net.createInterstitial("b");
    for (auto* ad : {&a, &b}) {
        (*ad)->setOnOpening([&] { ++opened; });
        (*ad)->setOnClosed([&] { ++closed; });
        (*ad)->load(AdQueryBuilder().build());
    }
    // Both are loaded first, so the later refusal of `b` comes from `a` being on screen and not
    // from a missing load.
    ASSERT_TRUE(waitUntil([&] { return a->isLoaded() && b->isLoaded(); }));

    a->show();
    EXPECT_TRUE(net.isShowingFullScreen());
    EXPECT_FALSE(a->isLoaded()) << "showing uses up the load";
    b->show();
    EXPECT_TRUE(net.callLog().contains("ignored interstitial.show unit=b (another full-screen ad shows)"));
    ASSERT_TRUE(waitUntil([&] { return opened == 1; }));
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(closed, 0) << "stays up until the player closes it";

    EXPECT_TRUE(net.closeShownAd());
    ASSERT_TRUE(waitUntil([&] { return closed == 1; }));
    EXPECT_FALSE(net.closeShownAd());
    // The one load went into the first show, so `a` needs another load before it can show again.
    a->show();
    EXPECT_TRUE(net.callLog().contains("ignored interstitial.show unit=a (not loaded)"));
    a->destroy();
    a->load(AdQueryBuilder().build());
    EXPECT_TRUE(net.callLog().contains("ignored interstitial.load unit=a (destroyed)"));
}

TEST(AdNetwork, RewardedAdEarnsBeforeDismissalAndPresentsOnce) {
    auto cfg = quick();
    cfg.reward = {"coins", 25};
    cfg.autoCloseAfter = 20ms;  // headless: nobody closes the overlay
    AdNetwork net(cfg);
    std::shared_ptr<RewardedSlot> ad;
    std::mutex m;
    std::vector<std::string> order;
    // Called from the worker, so it takes the lock; the waits below lock too when they read
    // `order`.
    auto note = [&](std::string s) { std::lock_guard l(m); order.push_back(std::move(s)); };
    net.loadRewarded("unit-r", AdQueryBuilder().addKeyword("farm").addExtra("bg", "00FF00").build(),
                                 [&](std::shared_ptr<RewardedSlot> loaded, std::optional<AdFailure>) {
                                     std::lock_guard l(m);
                                     ad = loaded;
                                 });
    ASSERT_TRUE(waitUntil([&] { std::lock_guard l(m); return ad != nullptr; }));
    EXPECT_TRUE(net.callLog().contains("call rewarded.load unit=unit-r keywords=[farm] extras={bg:00FF00}"));
    ad->setOnPresented([&] { note("presented"); });
    ad->setOnDismissed([&] { note("dismissed"); });
    ad->setOnFailedToPresent([&](const AdFailure&) { note("failed"); });

    ad->show([&](const RewardGrant& r) { note("earned " + r.type + " " + std::to_string(int(r.amount))); });
    // Three entries mean a full round: presented, earned, dismissed. The 20 ms automatic close
    // ends it without closeShownAd().
    ASSERT_TRUE(waitUntil([&] { std::lock_guard l(m); return order.size() == 3; }));
    EXPECT_FALSE(net.isShowingFullScreen());
    // The ad was already used, so this adds a fourth entry, "failed"; nothing is earned, so no
    // reward callback is passed.
    ad->show(nullptr);
    ASSERT_TRUE(waitUntil([&] { std::lock_guard l(m); return order.size() == 4; }));
    EXPECT_EQ(order, (std::vector<std::string>{"presented", "earned coins 25", "dismissed", "failed"}));
}

TEST(AdNetwork, BannerDisplaysOnLoadAndFollowsHideShowDestroy) {
    AdNetwork net(quick());
    auto b = net.createBanner("unit-b", BannerSize::fullWidth(), ScreenAnchor::Top);
    std::atomic<int> opened{0};
    b->setOnOpening([&] { ++opened; });
    b->load(AdQueryBuilder().build());
    EXPECT_FALSE(b->isVisible()) << "nothing to show before the fill";
    // A banner shows itself once filled, with no call to show().
    ASSERT_TRUE(waitUntil([&] { return b->isVisible(); }));
    b->click();
    ASSERT_TRUE(waitUntil([&] { return opened == 1; }));
    b->hide();
    EXPECT_FALSE(b->isVisible());
    b->show();
    EXPECT_TRUE(b->isVisible());
    b->destroy();
    EXPECT_FALSE(b->isVisible());
    b->show();
    EXPECT_TRUE(net.callLog().contains("call banner.create unit=unit-b size=-1x50 position=Top"));
    EXPECT_TRUE(net.callLog().contains("ignored banner.show unit=unit-b"));
}

// ---- video ad network ----

VideoAdNetworkConfig quickVideo() {
    VideoAdNetworkConfig c;
    c.loadLatency = 10ms;
    return c;
}

TEST(VideoAdNetwork, InitialiseLoadsTheDefaultPlacementAndShowReportsTheCloseResult) {
    MainThreadExecutor main;
    VideoAdNetwork video(quickVideo());
    EXPECT_FALSE(video.isReady());
    // initialize() loads the default placement by itself, which isReady() without a name asks
    // about; "bonus" needs its own load.
    video.initialize("1234567", true);
    EXPECT_TRUE(video.testMode());
    video.load("bonus");
    ASSERT_TRUE(waitUntil([&] { return video.isReady() && video.isReady("bonus"); }));

    std::atomic<int> result{-1};
    std::atomic<bool> onWorker{false};
    video.show("bonus", [&](VideoOutcome r) {
        onWorker = !main.isMainThread();
        result = int(r);
    });
    EXPECT_TRUE(video.isShowing());
    EXPECT_FALSE(video.isReady("bonus"));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(result, -1) << "no result before the player closes the ad";
    EXPECT_TRUE(video.closeShownAd(VideoOutcome::Skipped));
    ASSERT_TRUE(waitUntil([&] { return result != -1; }));
    EXPECT_EQ(result, int(VideoOutcome::Skipped));
    EXPECT_TRUE(onWorker);

    // Back to the "no result yet" marker, or the next wait would end at once on the old result.
    result = -1;
    video.show("bonus", [&](VideoOutcome r) { result = int(r); });
    // Showing an unloaded placement still calls back, with Failed, so a caller is not left
    // waiting.
    ASSERT_TRUE(waitUntil([&] { return result != -1; }));
    EXPECT_EQ(result, int(VideoOutcome::Failed)) << "used up, not reloaded by itself";
}

TEST(VideoAdNetwork, OfflineOrUninitialisedLoadsFailAndAutoCloseFinishes) {
    auto cfg = quickVideo();
    cfg.autoCloseAfter = 15ms;
    VideoAdNetwork video(cfg);
    video.load("default-video");  // before initialise
    ASSERT_TRUE(waitUntil([&] { return video.pendingCallbacks() == 0; }));
    EXPECT_TRUE(video.callLog().contains("event loadFailed placement=default-video not initialized"));

    video.setOffline(true);
    // Initialised while offline, its own load of the default placement fails, so nothing is ready.
    video.initialize("1234567", false);
    ASSERT_TRUE(waitUntil([&] { return video.pendingCallbacks() == 0; }));
    EXPECT_FALSE(video.isReady());

    video.setOffline(false);
    video.load("default-video");
    ASSERT_TRUE(waitUntil([&] { return video.isReady(); }));
    std::atomic<int> result{-1};
    video.show("default-video", [&](VideoOutcome r) { result = int(r); });
    ASSERT_TRUE(waitUntil([&] { return result != -1; }));
    // The automatic close counts as Finished, unlike the Skipped that the test above passes by
    // hand.
    EXPECT_EQ(result, int(VideoOutcome::Finished));
    EXPECT_FALSE(video.isShowing());
}

// ---- analytics ----

class AnalyticsFile : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEchoToStderr(false);
        log::clearCapture();
        // The process id keeps parallel test runs apart, and remove_all clears what an earlier
        // process with the same id left.
        dir = fs::temp_directory_path() / ("furrow-sdk-" + std::to_string(::getpid()));
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // One JSON value per line; parse throws on a broken line, and a file that cannot be opened
    // gives an empty list.
    std::vector<nlohmann::json> lines(const fs::path& f) {
        std::vector<nlohmann::json> out;
        std::ifstream in(f);
        for (std::string l; std::getline(in, l);) out.push_back(nlohmann::json::parse(l));
        return out;
    }
    fs::path dir;
};

TEST_F(AnalyticsFile, CheckedAndEnabledSdkAppendsTimestampedEventLines) {
    MainThreadExecutor main;
    // SetUp left `dir` absent, so writing here also requires the SDK to create the directory.
    const fs::path file = dir / "events.jsonl";
    Analytics sdk(AnalyticsConfig{file, DependencyStatus::Available, 5ms});
    // Logged while collection is off: it is dropped, not kept for later, so the file gets two
    // lines and not three.
    sdk.logEvent("before_enabling");
    std::atomic<bool> done{false}, offMain{false};
    sdk.checkDependencies([&](DependencyStatus s) {
        offMain = !main.isMainThread();
        if (s == DependencyStatus::Available && sdk.defaultApp()) sdk.setCollectionEnabled(true);
        done = true;
    });
    // The check takes 5 ms, so the app does not exist yet; the callback above looks for it once
    // the check is done.
    EXPECT_EQ(sdk.defaultApp(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return done.load(); }));
    EXPECT_TRUE(offMain);

    sdk.logEvent("Mode_started_Careerlevel_started_3");
    sdk.logEvent("level_failed_12", {{"coins", std::int64_t(40)}, {"speed", 2.5}, {"vehicle", std::string("tractor")}});
    sdk.logEvent("");

    // Read while `sdk` is still open, so events must reach the file by the time logEvent returns.
    // The empty name adds no line.
    auto written = lines(file);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0]["event"], "Mode_started_Careerlevel_started_3");
    EXPECT_FALSE(written[0].contains("params"));
    EXPECT_EQ(written[1]["event"], "level_failed_12");
    EXPECT_EQ(written[1]["params"]["coins"], 40);
    EXPECT_EQ(written[1]["params"]["speed"], 2.5);
    EXPECT_EQ(written[1]["params"]["vehicle"], "tractor");
    // The time changes from run to run, so just the length of its format, 24 characters, is
    // compared.
    EXPECT_EQ(written[1]["time"].get<std::string>().size(), std::string("2026-01-01T00:00:00.000Z").size());
    EXPECT_TRUE(sdk.callLog().contains("dropped event before_enabling (collection disabled)"));
    EXPECT_TRUE(log::contains(log::Level::Warning, "empty name"));

    Analytics again(AnalyticsConfig{file});
    // This session runs no dependency check; enabling collection is enough to write, and its line
    // joins the two already there.
    again.setCollectionEnabled(true);
    again.logEvent("Level_completed_4");
    EXPECT_EQ(lines(file).size(), 3u) << "a new session appends";
}

TEST_F(AnalyticsFile, UnavailableDependenciesAndAnUnwritableFileAreReportedByName) {
    // /proc does not let programs create directories, so the file cannot be opened whichever user
    // runs the test.
    Analytics sdk(AnalyticsConfig{"/proc/furrow-no-such/events.jsonl", DependencyStatus::NeedsUpdate, 1ms});
    std::atomic<int> status{-1};
    sdk.checkDependencies([&](DependencyStatus s) { status = int(s); });
    ASSERT_TRUE(waitUntil([&] { return status != -1; }));
    EXPECT_STREQ(dependencyStatusName(DependencyStatus(status.load())), "NeedsUpdate");
    EXPECT_EQ(sdk.defaultApp(), nullptr);

    sdk.setCollectionEnabled(true);
    sdk.logEvent("a");
    sdk.logEvent("b");
    // Two events fail to be written but one error is logged; both names still stay in events().
    EXPECT_EQ(log::count(log::Level::Error), 1u);
    EXPECT_TRUE(log::contains(log::Level::Error, "/proc/furrow-no-such/events.jsonl"));
    EXPECT_EQ(sdk.events(), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace furrow
