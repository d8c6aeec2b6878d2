// What a knob's caption reads: percent and hertz from the values the factory
// bank and hosts hand the effect, with the rate factor in the speeds.
#include "face/controls/ValueText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Case {
    int32_t parameter;
    float value;
    float factor;
    const char* text;
};

// Speeds: 441000 x speed x factor over 18002 steps (tremolo) or 36004
// (panner), the numbers the demo's rate table prints for factor 1.
const Case kCases[] = {
    {0, 0.634999f, 1.0f, "63 %"},      // Wurli Classic's depth
    {0, 0.63f, 1.0f, "63 %"},          // a knob's 63 as it reaches the effect
    {2, 0.0f, 1.0f, "0 %"},
    {2, 0.555f, 1.0f, "56 %"},         // between hundredths: rounded
    {4, 1.0f, 1.0f, "100 %"},
    {4, 1.5f, 1.0f, "150 %"},          // hosts may set anything
    {1, 0.174999f, 1.0f, "4.29 Hz"},   // Wurli Classic: the demo table's 4.29
    {1, 0.174999f, 0.91875f, "3.94 Hz"},  // at the 48 kHz code
    {1, 0.174999f, 0.459375f, "1.97 Hz"}, // at the 96 kHz code
    {3, 0.275f, 1.0f, "3.37 Hz"},      // Waves' panner: the demo table's 3.37
    {3, 0.63999f, 1.0f, "7.84 Hz"},    // Rotary's panner
    {1, 1.0f, 1.0f, "24.50 Hz"},
    {1, 0.0f, 1.0f, "0.00 Hz"},
    {1, -0.1f, 1.0f, "-2.45 Hz"},
    {0, std::numeric_limits<float>::quiet_NaN(), 1.0f, "-- %"},
    {1, std::numeric_limits<float>::infinity(), 1.0f, "-- Hz"},
    {1, 1.0e6f, 1.0f, "-- Hz"},
    {5, 7.0f, 1.0f, ""},
    {-1, 0.5f, 1.0f, ""},
};

TEST(ValueText, PercentAndHertz) {
    for (const Case& c : kCases)
        EXPECT_EQ(knobValueText(c.parameter, c.value, c.factor), c.text)
            << c.parameter << " " << c.value << " x" << c.factor;
}

// A synced speed's caption: the note value, then its cycles a second at
// the tempo (quarter notes a minute over 60, over the note's quarters).
TEST(ValueText, SyncedSpeedsReadTheNoteValueAndItsRateAtTheTempo) {
    struct SyncedCase {
        int32_t noteValue;
        double tempo;
        const char* text;
    };
    const SyncedCase cases[] = {
        {11, 120.0, "1/8 \u00b7 4.00 Hz"},  // half a beat
        {8, 120.0, "1/4 \u00b7 2.00 Hz"},
        {12, 120.0, "1/8 T \u00b7 6.00 Hz"},  // a third of a beat
        {10, 120.0, "1/8 D \u00b7 2.67 Hz"},  // three quarters of a beat
        {1, 120.0, "4/1 \u00b7 0.13 Hz"},     // sixteen beats: 0.125, rounded up
        {8, 90.0, "1/4 \u00b7 1.50 Hz"},
        {16, 999.0, "1/32 \u00b7 133.20 Hz"},
        {8, std::numeric_limits<double>::quiet_NaN(), "1/4 \u00b7 -- Hz"},
        {0, 120.0, ""},  // Free: the knob's own text
        {17, 120.0, ""},
        {-1, 120.0, ""},
    };
    for (const SyncedCase& c : cases)
        EXPECT_EQ(syncedSpeedText(c.noteValue, c.tempo), c.text)
            << c.noteValue << " at " << c.tempo;
}

}  // namespace
