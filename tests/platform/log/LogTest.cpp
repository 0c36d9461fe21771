/*
 * Checks that a warning joins its arguments into one line, is captured under its own level only,
 * and is counted once.
 */
#include "platform/log/Log.h"
#include <gtest/gtest.h>
using namespace furrow;
TEST(Log, CapturesLinesWithLevel) {
    log::setEchoToStderr(false);
    log::clearCapture();
    log::warn("array '", "playerVehicles", "' has no index ", 7);
    EXPECT_TRUE(log::contains(log::Level::Warning, "array 'playerVehicles' has no index 7"));
    EXPECT_FALSE(log::contains(log::Level::Error, "playerVehicles"));
    EXPECT_EQ(log::count(log::Level::Warning), 1u);
}
