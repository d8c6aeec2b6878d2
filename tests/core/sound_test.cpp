// The processing as the editions other than VST 2 hold it: values by index,
// a restart that gives a new instance's output again.
#include "core/TremoloPanner.h"
#include "core/factory_bank.h"
#include "core/parameters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Processes in place and returns the left channel followed by the right, 2 * frames floats, so one
// comparison of the result covers both channels.
std::vector<float> render(TremoloPanner& sound, int frames) {
    std::vector<float> left(frames), right(frames);
    for (int i = 0; i < frames; ++i) {
        left[i] = 0.5f + 0.001f * float(i % 97);
        right[i] = -0.25f;
    }
    sound.process(left.data(), right.data(), left.data(), right.data(), frames, 0.91875f);
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// Sets each knob index in turn, so no knob keeps a value from before the call.
void setProgram(TremoloPanner& sound, const FactoryProgram& program) {
    for (int32_t index = 0; index < kNumKnobParams; ++index)
        sound.setValue(index, program.value(index));
}

TEST(Sound, ValuesAreStoredAsGivenByIndexAndOthersAreIgnored) {
    TremoloPanner sound;
    for (int32_t index = 0; index < kNumKnobParams; ++index) {
        // The values all differ and none is 0, so a store under the wrong index shows, and so does
        // a read that falls back to 0.
        sound.setValue(index, 0.125f * float(index + 1));
        EXPECT_EQ(sound.value(index), 0.125f * float(index + 1));
    }
    // The first index past the knobs and the one before them: the 9 must be dropped, and reading
    // there gives 0.
    sound.setValue(kNumKnobParams, 9.0f);
    sound.setValue(-1, 9.0f);
    EXPECT_EQ(sound.value(kNumKnobParams), 0.0f);
    EXPECT_EQ(sound.value(-1), 0.0f);
}

TEST(Sound, ARestartGivesANewInstancesOutputAgain) {
    TremoloPanner fresh, used;
    setProgram(fresh, kFactoryPrograms[9]);
    setProgram(used, kFactoryPrograms[9]);
    render(used, 3001);
    // Guards the test itself: had the panner not moved, the restart would have nothing to undo and
    // the comparison below would prove little.
    EXPECT_NE(used.getPannerPhase(), 0.0f);
    used.restartOscillators();
    std::vector<float> expected = render(fresh, 2048);
    std::vector<float> again = render(used, 2048);
    // Compares bits, so even 0.0 against -0.0 counts as a difference; the size covers both
    // channels, 4096 floats.
    EXPECT_EQ(std::memcmp(expected.data(), again.data(), expected.size() * sizeof(float)), 0);
}

TEST(ParameterTable, DefaultsAreProgramZerosValuesWithinTheirRanges) {
    for (int32_t index = 0; index < kNumKnobParams; ++index) {
        const ParameterInfo* info = parameterInfo(index);
        // An ASSERT, because the lines below dereference the pointer.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->defaultValue, kFactoryPrograms[0].value(index)) << index;
        EXPECT_LE(info->minimum, info->defaultValue);
        EXPECT_LE(info->defaultValue, info->maximum);
    }
    EXPECT_EQ(parameterInfo(kNumKnobParams), nullptr);
    EXPECT_EQ(parameterInfo(-1), nullptr);
}

}  // namespace
