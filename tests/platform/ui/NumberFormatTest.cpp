/*
 * Runs tables of value, pattern and expected text through formatNumber, and a table of seconds
 * through formatMinutesSeconds. Zeros before the point set the least number of whole digits, and
 * zeros after it set the number of decimals. A pattern that is not understood has its own test,
 * since it also has to leave an error in the log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/log/Log.h"
#include "platform/ui/NumberFormat.h"

using namespace furrow;
using namespace furrow::ui;

namespace {

struct IntCase {
    long long value;
    const char* pattern;
    const char* text;
};

class IntFormat : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntFormat, PadsTheWholePart) { EXPECT_EQ(formatNumber(GetParam().value, GetParam().pattern), GetParam().text); }

// The sign does not count towards the width, so -5 becomes -0005, and a number longer than its
// pattern keeps all its digits. The smallest long long cannot be negated without overflow, which
// makes it the hard case for the sign.
INSTANTIATE_TEST_SUITE_P(Cases, IntFormat,
                         ::testing::Values(IntCase{300, "0000", "0300"}, IntCase{50, "0000", "0050"}, IntCase{0, "0000", "0000"},
                                           IntCase{123456, "0000", "123456"}, IntCase{3, "00", "03"}, IntCase{10, "00", "10"},
                                           IntCase{7, "0", "7"}, IntCase{-5, "0000", "-0005"},
                                           IntCase{std::numeric_limits<long long>::min(), "0", "-9223372036854775808"}));

struct RealCase {
    double value;
    const char* pattern;
    const char* text;
};

class RealFormat : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealFormat, RoundsHalfAwayFromZero) { EXPECT_EQ(formatNumber(GetParam().value, GetParam().pattern), GetParam().text); }

// -0.4 rounds to zero and loses its minus sign. 9.995 to one decimal carries into a new whole
// digit and gives 10.0.
INSTANTIATE_TEST_SUITE_P(Cases, RealFormat,
                         ::testing::Values(RealCase{2.5, "0", "3"}, RealCase{-2.5, "0", "-3"}, RealCase{-0.4, "0", "0"},
                                           RealCase{78.25, "0000", "0078"}, RealCase{3.14159, "0.00", "3.14"},
                                           RealCase{9.995, "00.0", "10.0"}, RealCase{std::nan(""), "0000", "NaN"}));

TEST(NumberFormat, AnUnknownPatternIsAnErrorAndFormatsPlainly) {
    log::setEchoToStderr(false);
    log::clearCapture();
    EXPECT_EQ(formatNumber(42, "#,##0"), "42");
    EXPECT_TRUE(log::contains(log::Level::Error, "number format '#,##0'"));
}

struct ClockCase {
    double seconds;
    const char* text;
};

class ClockFormat : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockFormat, ShowsMinutesAndSeconds) { EXPECT_EQ(formatMinutesSeconds(GetParam().seconds), GetParam().text); }

// Seconds are cut, not rounded: 89.7 is one minute and 29.7 seconds, so 01:29. Minutes never turn
// into hours: 6000 / 60 gives 100:00. Negative times and NaN show as zero.
INSTANTIATE_TEST_SUITE_P(Cases, ClockFormat,
                         ::testing::Values(ClockCase{89.7, "01:29"}, ClockCase{60.0, "01:00"}, ClockCase{59.99, "00:59"},
                                           ClockCase{0.5, "00:00"}, ClockCase{6000.0, "100:00"}, ClockCase{-3.0, "00:00"},
                                           ClockCase{std::nan(""), "00:00"}));

}  // namespace
