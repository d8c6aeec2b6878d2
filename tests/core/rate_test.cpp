// The rate factor an edition that knows its sample rate uses, against the
// factor the VST 2 edition's rate code selects.
#include "core/rate.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

TEST(RateFactor, TheFourNamedRatesGiveTheirCodesFactorsToTheBit) {
    const struct {
        double rate;
        int32_t code;
    } cases[] = {{44100, 7}, {48000, 8}, {88200, 9}, {96000, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        EXPECT_EQ(bits(rateFactorForSampleRate(c.rate)), bits(rateFactorForCode(c.code)));
        EXPECT_EQ(rateCodeForSampleRate(c.rate), c.code);
    }
}

// Exact rational comparison: |f * rate - 44100| for whole-number rates fits
// a double exactly (24 + 21 bits).
double error(float f, double rate) { return std::fabs(double(f) * rate - 44100.0); }

TEST(RateFactor, AnyOtherRateGetsTheFloatNearestToItsQuotientAndCodeZero) {
    const double rates[] = {1, 7, 22050, 32000, 44099, 44101, 176400, 192000, 384000, 1000000};
    for (double rate : rates) {
        SCOPED_TRACE(rate);
        float f = rateFactorForSampleRate(rate);
        EXPECT_LE(error(f, rate), error(std::nextafter(f, 0.0f), rate));
        EXPECT_LE(error(f, rate), error(std::nextafter(f, INFINITY), rate));
        EXPECT_EQ(rateCodeForSampleRate(rate), 0);
    }
    EXPECT_EQ(rateFactorForSampleRate(192000), 0.2296875f);
}

TEST(RateFactor, RatesThatMeanNothingScaleByOne) {
    for (double rate : {0.0, -48000.0, double(NAN), double(INFINITY)})
        EXPECT_EQ(rateFactorForSampleRate(rate), 1.0f) << rate;
    for (int32_t code : {0, 6, 11, -7}) EXPECT_EQ(rateFactorForCode(code), 1.0f) << code;
}

}  // namespace
