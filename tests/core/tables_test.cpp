// The sine tables and the oscillators of a new instance of the sound.
#include <gtest/gtest.h>

#include <cstring>

#include "core/TremoloPanner.h"

namespace {

// Phase and index are checked for both oscillators, since each is read through its own getter.
TEST(Sound, OscillatorsStartAtZero) {
    TremoloPanner sound;
    EXPECT_EQ(sound.getTremoloPhase(), 0.0f);
    EXPECT_EQ(sound.getPannerPhase(), 0.0f);
    EXPECT_EQ(sound.getTremoloIndex(), 0);
    EXPECT_EQ(sound.getPannerIndex(), 0);
}

TEST(Tables, TremoloTableIsAHalfPeriodThatDriftsShortOf180Degrees) {
    TremoloPanner sound;
    const float* t = sound.getTremoloTable();
    EXPECT_EQ(t[0], 0.0f);
    // So close to 90 degrees the sine rounds to 1 in float, which makes the peak three entries
    // wide.
    for (int32_t n = 8999; n <= 9001; ++n) EXPECT_EQ(t[n], 1.0f) << n;
    EXPECT_LT(t[8998], 1.0f);
    EXPECT_LT(t[9002], 1.0f);
    // The last entry. Near 180 degrees the sine is about the remaining angle in radians, so
    // 0.00016 to 0.00017 puts it just under 0.01 degree short.
    EXPECT_GT(t[18001], 0.00016f);
    EXPECT_LT(t[18001], 0.00017f);
    for (int32_t n = 0; n < TremoloPanner::kTremoloTableSize; ++n) ASSERT_GE(t[n], 0.0f) << n;
    // Rising to the peak, falling after it.
    for (int32_t n = 1; n < 8999; ++n) ASSERT_GE(t[n], t[n - 1]) << n;
    // Equal neighbours are allowed, as close sines can round to the same float.
    for (int32_t n = 9002; n < TremoloPanner::kTremoloTableSize; ++n) ASSERT_LE(t[n], t[n - 1]) << n;
}

TEST(Tables, PannerTableIsAFullPeriodThatRunsPast360Degrees) {
    TremoloPanner sound;
    const float* t = sound.getTremoloTable();
    const float* p = sound.getPannerTable();
    EXPECT_EQ(std::memcmp(p, t, sizeof(float) * TremoloPanner::kTremoloTableSize), 0);
    for (int32_t n = 0; n < 18002; ++n) ASSERT_GE(p[n], 0.0f) << n;
    for (int32_t n = 18002; n <= 35995; ++n) ASSERT_LT(p[n], 0.0f) << n;
    // The trough lies four entries past 3 * 9000, which shows the drift adding up.
    EXPECT_EQ(p[27004], -1.0f);
    // Past 360 degrees the sine is positive again, though still close to 0.
    for (int32_t n = 35996; n < TremoloPanner::kPannerTableSize; ++n) {
        EXPECT_GT(p[n], 0.0f) << n;
        EXPECT_LT(p[n], 0.01f) << n;
    }
}

}  // namespace
