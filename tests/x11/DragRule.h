// The knob's drag rule, written out from its description, for the tests
// that drag a knob with a real pointer: the value shown gives an angle (225
// degrees at 0 down to -45 at N = 99); the mouse-down takes that angle in
// whole degrees; each point of upward travel takes one degree off, clamped
// to -45..225; the value is N times the share of the sweep left, truncated.
#pragma once

#include <algorithm>
#include <cstdint>

inline int32_t valueAfterDragUp(int32_t shownValue, int32_t travelUp) {
    constexpr double N = 99;
    auto shownAngle = static_cast<float>(shownValue * (-270.0 / N) + 225.0);
    auto start = static_cast<int32_t>(shownAngle);
    auto raw = static_cast<float>(start - travelUp);
    float angle = std::max(-45.0f, std::min(225.0f, raw));
    return static_cast<int32_t>(N * (static_cast<double>(225.0f - angle) / 270.0));
}

// A knob value as its parameter: hundredths, the top one sent as 1.0.
inline float asParameter(int32_t value) {
    return value == 99 ? 1.0f : static_cast<float>(value) / 100.0f;
}
