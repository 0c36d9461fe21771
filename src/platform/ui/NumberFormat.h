#pragma once
// Number texts for widgets.
//
// Patterns are zeros with an optional decimal part: "0000" pads the whole part to at
// least four digits (300 -> "0300"), "0.00" keeps two decimals. Rounding is half away
// from zero; a negative value keeps its sign in front of the padding (-5 -> "-0005").
// Any other pattern is an error line and formats as "0".
#include <string>
#include <string_view>

namespace furrow::ui {

std::string formatNumber(long long value, std::string_view pattern);
// NaN reads "NaN"; infinities read "Infinity" and "-Infinity".
std::string formatNumber(double value, std::string_view pattern);
inline std::string formatNumber(int value, std::string_view pattern) { return formatNumber(static_cast<long long>(value), pattern); }
inline std::string formatNumber(float value, std::string_view pattern) { return formatNumber(static_cast<double>(value), pattern); }

// A countdown clock: whole minutes, ":", the seconds of the minute, each at least two
// digits ("01:29" for 89.7 seconds); minutes are not capped. Negative or NaN reads
// "00:00".
std::string formatMinutesSeconds(double seconds);

}  // namespace furrow::ui
