// Frame statistics and the window options read from the settings store.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/window/FrameStats.h"
#include "platform/window/WindowOptions.h"

namespace furrow::window {
namespace {

TEST(FrameStats, MedianAndNinetyNinthPercentileAreNearestRank) {
    FrameStats stats;
    // 100 frames of 10 ms, 20 ms ... one slow 500 ms hitch at the end.
    for (int i = 1; i <= 99; ++i) stats.record(i * 0.001, i % 2 ? 4 : 6);
    stats.record(0.5, 40);
    FrameSummary s = stats.summary();
    EXPECT_EQ(s.frames, 100u);
    EXPECT_NEAR(s.medianMs, 50.0, 1e-9);
    EXPECT_NEAR(s.p99Ms, 99.0, 1e-9) << "one hitch in a hundred stays above the 99th percentile";
    EXPECT_NEAR(s.maxMs, 500.0, 1e-9);
    EXPECT_EQ(s.maxDrawCalls, 40);
    EXPECT_NEAR(s.meanDrawCalls, (50 * 4 + 49 * 6 + 40) / 100.0, 1e-9);
    EXPECT_GT(s.peakRssKb, 0);
    EXPECT_NE(s.toString().find("median 50.00 ms"), std::string::npos);
    EXPECT_EQ(FrameStats().summary().frames, 0u) << "no frames: an empty summary, not a crash";
}

TEST(WindowOptions, SettingsKeysOverrideAndBadValuesKeepTheDefault) {
    log::setEchoToStderr(false);
    log::clearCapture();
    auto dir = std::filesystem::path(::testing::TempDir()) / "furrow-window-options";
    std::filesystem::remove_all(dir);
    SettingsStore store(dir / SettingsStore::kFileName);
    WindowOptions defaults;
    defaults.width = 800;
    EXPECT_EQ(WindowOptions::fromSettings(store, defaults).width, 800) << "no keys: the defaults";

    store.setInt("window.width", 1920);
    store.setInt("window.height", 5);   // too small
    store.setInt("window.fullscreen", 1);
    store.setInt("window.vsync", 0);
    WindowOptions o = WindowOptions::fromSettings(store, defaults);
    EXPECT_EQ(o.width, 1920);
    EXPECT_EQ(o.height, defaults.height);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_FALSE(o.vsync);
    EXPECT_EQ(log::count(log::Level::Warning), 1u);
    EXPECT_TRUE(log::contains(log::Level::Warning, "window.height"));
}

}  // namespace
}  // namespace furrow::window
