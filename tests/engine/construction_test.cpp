#include <gtest/gtest.h>

#include <cstring>

#include "vst2/VstXSynth.h"

namespace {

intptr_t testHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

struct ParameterCase {
    int32_t index;
    float value;
};

TEST(Construction, StartsOnProgramZeroWithItsValues) {
    VstXSynth effect(testHost);
    EXPECT_EQ(effect.getProgram(), 0);
    char name[64] = "sentinel";
    effect.getProgramName(name);
    EXPECT_STREQ(name, "Wurli Classic");
    const ParameterCase expected[] = {
        {0, 0.634999f}, {1, 0.174999f}, {2, 0.0f}, {3, 0.0f}, {4, 1.0f}, {5, 1.0f},
    };
    for (const auto& c : expected) EXPECT_EQ(effect.getParameter(c.index), c.value) << c.index;
    // 1 is the step of code 7, 44.1 kHz.
    EXPECT_EQ(effect.getRateCode(), 7);
}

TEST(Construction, OscillatorsStartAtZero) {
    VstXSynth effect(testHost);
    EXPECT_EQ(effect.getTremoloPhase(), 0.0f);
    EXPECT_EQ(effect.getPannerPhase(), 0.0f);
    EXPECT_EQ(effect.getTremoloIndex(), 0);
    EXPECT_EQ(effect.getPannerIndex(), 0);
}

TEST(Construction, DescriptorNamesTheEffect) {
    VstXSynth effect(testHost);
    const AEffect* d = effect.getAeffect();
    EXPECT_EQ(d->magic, kEffectMagic);
    EXPECT_EQ(d->object, &effect);
    EXPECT_EQ(d->numPrograms, 10);
    EXPECT_EQ(d->numParams, 6);
    EXPECT_EQ(d->numInputs, 2);
    EXPECT_EQ(d->numOutputs, 2);
    EXPECT_EQ(d->uniqueID, 0x504C5357);  // 'P' 'L' 'S' 'W', first in the top byte
    EXPECT_EQ(d->version, 1);
    EXPECT_EQ(d->initialDelay, 0);
    EXPECT_EQ(d->ioRatio, 1.0f);
    EXPECT_TRUE(d->flags & effFlagsCanReplacing);
    EXPECT_FALSE(d->flags & effFlagsProgramChunks);
    EXPECT_FALSE(d->flags & effFlagsCanDoubleReplacing);
    EXPECT_EQ((d->flags & effFlagsHasEditor) != 0, effect.getEditor() != nullptr);
}

TEST(Construction, TremoloTableIsAHalfPeriodThatDriftsShortOf180Degrees) {
    VstXSynth effect(testHost);
    const float* t = effect.getTremoloTable();
    EXPECT_EQ(t[0], 0.0f);
    for (int32_t n = 8999; n <= 9001; ++n) EXPECT_EQ(t[n], 1.0f) << n;
    EXPECT_LT(t[8998], 1.0f);
    EXPECT_LT(t[9002], 1.0f);
    EXPECT_GT(t[18001], 0.00016f);
    EXPECT_LT(t[18001], 0.00017f);
    for (int32_t n = 0; n < VstXSynth::kTremoloTableSize; ++n) ASSERT_GE(t[n], 0.0f) << n;
    // Rising to the peak, falling after it.
    for (int32_t n = 1; n < 8999; ++n) ASSERT_GE(t[n], t[n - 1]) << n;
    for (int32_t n = 9002; n < VstXSynth::kTremoloTableSize; ++n) ASSERT_LE(t[n], t[n - 1]) << n;
}

TEST(Construction, PannerTableIsAFullPeriodThatRunsPast360Degrees) {
    VstXSynth effect(testHost);
    const float* t = effect.getTremoloTable();
    const float* p = effect.getPannerTable();
    EXPECT_EQ(std::memcmp(p, t, sizeof(float) * VstXSynth::kTremoloTableSize), 0);
    for (int32_t n = 0; n < 18002; ++n) ASSERT_GE(p[n], 0.0f) << n;
    for (int32_t n = 18002; n <= 35995; ++n) ASSERT_LT(p[n], 0.0f) << n;
    EXPECT_EQ(p[27004], -1.0f);
    for (int32_t n = 35996; n < VstXSynth::kPannerTableSize; ++n) {
        EXPECT_GT(p[n], 0.0f) << n;
        EXPECT_LT(p[n], 0.01f) << n;
    }
}

}  // namespace
