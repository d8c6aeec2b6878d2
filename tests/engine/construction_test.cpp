/*
 * Builds an effect against a stub host that answers just the version request, then checks its
 * state before any request is made: the starting program with its name and values, and the
 * descriptor fields a host reads.
 */
#include <gtest/gtest.h>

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
    // The preset text makes a call that writes nothing fail the comparison.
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
    // The flag has to agree with the editor's presence, so the check holds with or without one.
    // The != 0 turns the masked bit into a bool.
    EXPECT_EQ((d->flags & effFlagsHasEditor) != 0, effect.getEditor() != nullptr);
}

}  // namespace
