// Frame statistics and the window options read from the settings store.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/window/FrameStats.h"
#include "platform/window/GraphicsPreset.h"
#include "platform/window/WindowOptions.h"

namespace furrow::window {
namespace {

TEST(FrameStats, MedianAndNinetyNinthPercentileAreNearestRank) {
    FrameStats stats;
    // 100 frames of 10 ms, 20 ms ... one slow 500 ms hitch at the end.
    for (int i = 1; i <= 99; ++i) stats.record(i * 0.001, i % 2 ? 4 : 6);
    // Times go in as seconds and come out as milliseconds, so 0.5 is the 500 ms maximum after the
    // loop's 1 to 99 ms. This is the only frame given a triangle count and a shadow map time.
    stats.record(0.5, 40, 1000, 2.0);
    FrameSummary s = stats.summary();
    EXPECT_EQ(s.frames, 100u);
    // With 100 sorted samples the nearest ranks are the 50th and the 99th, so both results are
    // recorded times. Interpolating between neighbours would give a median of 50.5 instead.
    EXPECT_NEAR(s.medianMs, 50.0, 1e-9);
    EXPECT_NEAR(s.p99Ms, 99.0, 1e-9) << "one hitch in a hundred stays above the 99th percentile";
    EXPECT_NEAR(s.maxMs, 500.0, 1e-9);
    EXPECT_EQ(s.maxDrawCalls, 40);
    // The 50 odd frames have 4 draw calls, the 49 even ones 6 and the last one 40: 534 over 100
    // frames is 5.34.
    EXPECT_NEAR(s.meanDrawCalls, (50 * 4 + 49 * 6 + 40) / 100.0, 1e-9);
    EXPECT_GT(s.peakRssKb, 0);
    EXPECT_NE(s.toString().find("median 50.00 ms"), std::string::npos);
    EXPECT_EQ(s.maxTriangles, 1000u);
    // 1000 triangles in one frame spread over 100 frames give the mean of 10.
    EXPECT_NE(s.toString().find("triangles 10 (max 1000)"), std::string::npos) << s.toString();
    EXPECT_NE(s.toString().find("shadow map 2.00 ms (1 % of frames)"), std::string::npos)
        << "the pass drawn once, not the median frame's zero: " << s.toString();
    EXPECT_EQ(FrameStats().summary().frames, 0u) << "no frames: an empty summary, not a crash";
}

TEST(GraphicsPreset, NamesRoundTripAndSoftwareRenderersStartOnMedium) {
    for (GraphicsPreset p : {GraphicsPreset::Low, GraphicsPreset::Medium, GraphicsPreset::High})
        EXPECT_EQ(parseGraphicsPreset(graphicsPresetName(p)), p);
    EXPECT_FALSE(parseGraphicsPreset("Medium")) << "the stored names are lower case";
    EXPECT_FALSE(parseGraphicsPreset(""));
    EXPECT_EQ(defaultGraphicsPreset("llvmpipe (LLVM 15.0.6, 256 bits)"), GraphicsPreset::Medium);
    EXPECT_EQ(defaultGraphicsPreset("softpipe"), GraphicsPreset::Medium);
    // This hardware renderer also names LLVM in its string, so a match on "LLVM" alone would
    // wrongly start it on Medium.
    EXPECT_EQ(defaultGraphicsPreset("AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)"), GraphicsPreset::High);
    // Each step up spends more on shadows; only Low keeps the blobs.
    const PresetLooks low = PresetLooks::of(GraphicsPreset::Low), medium = PresetLooks::of(GraphicsPreset::Medium),
                      high = PresetLooks::of(GraphicsPreset::High);
    EXPECT_TRUE(low.blobShadows && !medium.blobShadows && !high.blobShadows);
    EXPECT_EQ(low.shadowMapSize, 0);
    EXPECT_LT(medium.shadowMapSize, high.shadowMapSize);
    EXPECT_LT(low.particleCap, medium.particleCap);
}

TEST(WindowOptions, SettingsKeysOverrideAndBadValuesKeepTheDefault) {
    log::setEchoToStderr(false);
    // The number of warnings is checked exactly further down, so the capture has to start empty.
    log::clearCapture();
    auto dir = std::filesystem::path(::testing::TempDir()) / "furrow-window-options";
    // A store file left by an earlier run could supply keys, and the first read below needs a
    // store with none.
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
    // Counts both reads so far: keys that are absent, such as window.x, must stay silent, and only
    // the height of 5 may warn.
    EXPECT_EQ(log::count(log::Level::Warning), 1u);
    EXPECT_TRUE(log::contains(log::Level::Warning, "window.height"));
    EXPECT_FALSE(o.x) << "no remembered place: the window is centred";

    store.setInt("window.x", 40);
    // Unlike a size, a position may be negative, as on a display placed above the main one.
    store.setInt("window.y", -20);
    store.setInt("window.display", 1);
    o = WindowOptions::fromSettings(store, defaults);
    ASSERT_TRUE(o.x && o.y);
    EXPECT_EQ(*o.x, 40);
    EXPECT_EQ(*o.y, -20);
    EXPECT_EQ(o.display, 1);
}

}  // namespace
}  // namespace furrow::window
