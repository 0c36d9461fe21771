/*
 * Turns numbers into padded text. Both formatNumber versions get digit counts from parse, format
 * the magnitude, pad its whole part and add the sign last, which keeps the minus in front of the
 * zeros. formatMinutesSeconds builds on the integer version.
 */
#include "platform/ui/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/log/Log.h"

namespace furrow::ui {

namespace {
struct Pattern {
    int wholeDigits = 1;
    int decimals = 0;
};

Pattern parse(std::string_view p) {
    Pattern out;
    const auto dot = p.find('.');
    const std::string_view whole = p.substr(0, dot);
    const std::string_view frac = dot == std::string_view::npos ? std::string_view{} : p.substr(dot + 1);
    // True for an empty text as well, so the condition below tests for emptiness separately: ".00"
    // and "0." are both refused.
    auto zeros = [](std::string_view s) { return s.find_first_not_of('0') == std::string_view::npos; };
    if (whole.empty() || !zeros(whole) || !zeros(frac) || (dot != std::string_view::npos && frac.empty()) || whole.size() > 30 || frac.size() > 15) {
        log::error("number format '", p, "' is not zeros with an optional decimal part; using \"0\"");
        return out;
    }
    out.wholeDigits = static_cast<int>(whole.size());
    out.decimals = static_cast<int>(frac.size());
    return out;
}

// Only widens: digits beyond the width are kept, so 12345 under "000" stays whole.
std::string pad(std::string digits, int width) {
    if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}
}  // namespace

std::string formatNumber(long long value, std::string_view pattern) {
    const Pattern p = parse(pattern);
    const bool negative = value < 0;
    // Through unsigned so the most negative value has a magnitude too.
    const unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string s = pad(std::to_string(magnitude), p.wholeDigits);
    // An integer has no fraction, so the decimals are plain zeros: -5 under "000.0" gives
    // "-005.0".
    if (p.decimals > 0) s += "." + std::string(static_cast<std::size_t>(p.decimals), '0');
    return negative ? "-" + s : s;
}

std::string formatNumber(double value, std::string_view pattern) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    const Pattern p = parse(pattern);
    const double scale = std::pow(10.0, p.decimals);
    const double rounded = std::round(std::fabs(value) * scale);   // half away from zero
    // The sign depends on the rounded value: -0.004 under "0.00" rounds to 0 and reads "0.00",
    // without a minus.
    const bool negative = value < 0 && rounded > 0;
    // The largest double has 309 whole digits; with the point and at most 15 decimals it still
    // fits.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", p.decimals, rounded / scale);
    std::string s = buf;
    const auto dot = s.find('.');
    const std::string whole = s.substr(0, dot);
    s = pad(whole, p.wholeDigits) + (dot == std::string::npos ? "" : s.substr(dot));
    return negative ? "-" + s : s;
}

std::string formatMinutesSeconds(double seconds) {
    // Written as a negation so that NaN lands here too.
    if (!(seconds > 0)) return "00:00";
    seconds = std::min(seconds, 1e15);   // beyond any clock; keeps the cast defined
    // Seconds are cut, not rounded: 3725.9 becomes 3725, which reads "62:05".
    const long long whole = static_cast<long long>(std::floor(seconds));
    return formatNumber(whole / 60, "00") + ":" + formatNumber(whole % 60, "00");
}

}  // namespace furrow::ui
