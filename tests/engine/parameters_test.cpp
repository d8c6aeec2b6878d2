/*
 * Checks how a VstXSynth stores, reports and prints parameters 0 to 5 and its ten programs. The
 * tests build their own effects on testHost, drive them through the setters and read them back
 * through the getters, so no state passes from one test to the next. Parameters 0 to 4 are
 * compared as plain floats, while parameter 5 is followed in three forms: the code 7..10, the step
 * in 0..1 and the text. The program tests then follow edits, names and the rate code across
 * setProgram calls. Float values are compared exactly, because they are expected back unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "core/rate.h"
#include "vst2/VstXSynth.h"

namespace {

// Holds no state and answers 0 to all but the version query, so nothing the effect asks of its
// host can make one test differ from another.
intptr_t testHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// The fill with 'x' makes a missing write visible: an empty result means that getParameterDisplay
// itself wrote a terminator. The buffer has none of its own, so the callee must end its text
// within the 64 bytes.
std::string display(VstXSynth& effect, int32_t index) {
    char text[64];
    std::memset(text, 'x', sizeof(text));
    effect.getParameterDisplay(index, text);
    return text;
}

TEST(Parameters, StoresValuesAsReceivedWithoutClamping) {
    VstXSynth effect(testHost);
    for (int32_t index = 0; index <= 4; ++index) {
        // The last two values lie outside 0..1. With clamping, -0.5 would read back as 0 and 2.75
        // as 1.
        for (float value : {0.0f, 0.3f, 1.0f, -0.5f, 2.75f}) {
            effect.setParameter(index, value);
            EXPECT_EQ(effect.getParameter(index), value) << index << " " << value;
        }
    }
}

// The code also picks the expected step through steps[code - 7], so a new case must use a code in
// 7..10.
struct RateCase {
    float value;
    int32_t code;
};

// Parameter 5 reports a step in 0..1 for the code (1, 2/3, 1/3, 0 for 7..10)
// and takes that step, the raw code as the buttons send it, or anything else
// as code 7.
TEST(Parameters, RateParameterIsAStepInZeroToOneAndTakesTheRawCodesToo) {
    const float inf = std::numeric_limits<float>::infinity();
    const RateCase cases[] = {
        // The raw codes, cut toward zero as always.
        {7.0f, 7}, {8.0f, 8}, {9.0f, 9}, {10.0f, 10}, {9.99f, 9}, {7.5f, 7}, {10.999f, 10},
        // The steps, and what hosts write of them and read back.
        {1.0f, 7}, {2.0f / 3.0f, 8}, {1.0f / 3.0f, 9}, {0.0f, 10}, {-0.0f, 10},
        {0.666667f, 8}, {0.333333f, 9}, {0.67f, 8}, {0.33f, 9},
        // Any other value in 0..1: the nearest step (halfway goes up).
        {0.9f, 7}, {0.5f, 8}, {0.1f, 10}, {1.0f / 6.0f, 9}, {1e-45f, 10},
        // Neither: code 7, whose factor such values always ran at.
        {std::nanf(""), 7}, {inf, 7}, {-inf, 7}, {-0.5f, 7}, {-1e-45f, 7}, {1.0000001f, 7},
        {6.999f, 7}, {11.0f, 7}, {-8.0f, 7}, {1e10f, 7}, {-1e10f, 7},
    };
    VstXSynth effect(testHost);
    const float steps[] = {1.0f, 2.0f / 3.0f, 1.0f / 3.0f, 0.0f};
    for (const auto& c : cases) {
        effect.setParameter(kSampleRate, 9.0f);  // a code the case must overwrite
        effect.setParameter(kSampleRate, c.value);
        // Within 0..1 the table fits 10 minus the rounded value of 3 * value. For 0.5 that is 1.5,
        // which goes up to 2 and gives code 8; for 0.1 it is 0.3, which goes down to 0 and gives
        // code 10.
        EXPECT_EQ(effect.getRateCode(), c.code) << c.value;
        // What reads back is the exact step and not the value written: 0.67 has code 8, so
        // steps[1], which is 2/3, is expected.
        EXPECT_EQ(effect.getParameter(kSampleRate), steps[c.code - 7]) << c.value;
        // The text shows the code even though getParameter reports the step, so a host sees "8"
        // beside the value 2/3.
        EXPECT_EQ(display(effect, kSampleRate), std::to_string(c.code)) << c.value;
    }
}

// Each step reported, given back, is its own code again, also through the
// text a host writes it as (6 significant digits, Qtractor; 12, Ardour).
TEST(Parameters, EveryReportedRateStepReadsBackAsItsCode) {
    VstXSynth effect(testHost);
    for (int32_t code = 7; code <= 10; ++code) {
        effect.setParameter(kSampleRate, static_cast<float>(code));
        const float reported = effect.getParameter(kSampleRate);
        EXPECT_GE(reported, 0.0f);
        EXPECT_LE(reported, 1.0f);
        // Two decimals are the coarsest form tried. The steps are a third apart, so 2/3 written as
        // "0.67" is still nearest to its own step and gives code 8 again.
        for (const char* format : {"%g", "%.12g", "%.2f"}) {
            char text[32];
            std::snprintf(text, sizeof text, format, reported);
            // A second effect, so that the code can't simply be what the first one still holds.
            VstXSynth reloaded(testHost);
            reloaded.setParameter(kSampleRate, std::strtof(text, nullptr));
            EXPECT_EQ(reloaded.getRateCode(), code) << text;
        }
    }
}

TEST(Parameters, IndexOutsideTheTableStoresNothing) {
    VstXSynth effect(testHost);
    float before[kNumParams];
    for (int32_t i = 0; i < kNumParams; ++i) before[i] = effect.getParameter(i);
    // A fresh effect holds 0.3 in none of its parameters, so a write that landed in a wrong slot
    // would show in the comparison below.
    for (int32_t index : {6, 7, -1, 1000}) effect.setParameter(index, 0.3f);
    for (int32_t i = 0; i < kNumParams; ++i) EXPECT_EQ(effect.getParameter(i), before[i]) << i;
    // Reading outside the table has a defined answer too, 0, on both sides of the range.
    EXPECT_EQ(effect.getParameter(6), 0.0f);
    EXPECT_EQ(effect.getParameter(-1), 0.0f);
}

struct TextCase {
    int32_t index;
    const char* name;
    const char* label;
};

TEST(Parameters, NamesAndLabelsAreWhole) {
    const TextCase cases[] = {
        {0, "Tremolo Depth", "amount"}, {1, "Tremolo Speed", "amount"},
        {2, "Stereo Panner", "amount"}, {3, "Panner Speed", "amount"},
        {4, "Mix", "percent"},          {5, "Sample Rate", "Hz"},
    };
    VstXSynth effect(testHost);
    for (const auto& c : cases) {
        // Both texts start empty, so a call that writes nothing fails the comparison instead of
        // reading stray bytes.
        char name[64] = "", label[64] = "";
        effect.getParameterName(c.index, name);
        effect.getParameterLabel(c.index, label);
        EXPECT_STREQ(name, c.name);
        EXPECT_STREQ(label, c.label);
    }
}

TEST(Parameters, NameAndLabelOfAnUnknownIndexLeaveTheTextAlone) {
    VstXSynth effect(testHost);
    // 6 is the first index past the table and -1 the last one before it, so both ends of the range
    // check are tried.
    for (int32_t index : {6, -1}) {
        char name[16] = "untouched", label[16] = "untouched";
        effect.getParameterName(index, name);
        effect.getParameterLabel(index, label);
        EXPECT_STREQ(name, "untouched");
        EXPECT_STREQ(label, "untouched");
    }
}

// The value passes through setParameter before it is shown, so for index 5 the text is that of the
// resulting code: 0.5 becomes code 8 and shows as "8".
struct DisplayCase {
    int32_t index;
    float value;
    const char* text;
};

TEST(Parameters, DisplayTextsHoldEightCharacters) {
    const DisplayCase cases[] = {
        {0, 0.75f, "0.750000"}, {1, 1.0f, "1.000000"},  {2, 0.634999f, "0.634998"},
        {3, 0.0f, "0.000000"},  {4, 0.5f, "0.500000"},  {4, -0.25f, "-0.25000"},
        {0, 12.5f, "12.50000"}, {5, 7.0f, "7"},         {5, 10.0f, "10"},
        {5, 0.5f, "8"},         {5, 0.0f, "10"},        {5, -3.0f, "7"},
    };
    VstXSynth effect(testHost);
    for (const auto& c : cases) {
        effect.setParameter(c.index, c.value);
        EXPECT_EQ(display(effect, c.index), c.text) << c.index << " " << c.value;
    }
    // Unlike the name and label calls, which leave the caller's text alone for an unknown index,
    // the display call must write an empty text.
    EXPECT_EQ(display(effect, 6), "");
    EXPECT_EQ(display(effect, -1), "");
}

// No setProgram call comes first, so construction alone must have loaded program 0 and rate code
// 7.
TEST(Parameters, FreshDisplayShowsProgramZeroTruncated) {
    VstXSynth effect(testHost);
    EXPECT_EQ(display(effect, 0), "0.634998");
    EXPECT_EQ(display(effect, 5), "7");
}

TEST(Parameters, DisplayOfExtremeValuesStaysWithinItsLimit) {
    const float inf = std::numeric_limits<float>::infinity();
    VstXSynth effect(testHost);
    // These stress the length limit in different ways: values that are no number or not finite,
    // whole parts far longer than eight digits, and fractions whose first digits are all zero.
    for (float value : {std::nanf(""), inf, -inf, 1e30f, -1e30f, 123456789.0f, 1e-30f,
                        std::numeric_limits<float>::denorm_min()}) {
        effect.setParameter(0, value);
        EXPECT_LE(display(effect, 0).size(), 8u) << value;
    }
    // This value is neither a code nor a step, so it is stored as code 7 and not as a long number.
    effect.setParameter(kSampleRate, 1e10f);
    EXPECT_LE(display(effect, 5).size(), 8u);
}

TEST(Programs, FactoryBankHoldsTheTenPrograms) {
    struct Program {
        const char* name;
        float tremoloDepth, tremoloSpeed, pannerDepth, pannerSpeed, mix;
    };
    const Program bank[] = {
        {"Wurli Classic", 0.634999f, 0.174999f, 0, 0, 1},
        {"Waves", 1, 0.174999f, 0.479999f, 0.275f, 1},
        {"Warble", 0.77999f, 0.5f, 1, 0.495f, 0.545f},
        {"SlowHand", 1, 0.14f, 0, 0, 1},
        {"Undulate", 1, 0.054999f, 1, 0.75f, 0.68f},
        {"The Gentleman", 1, 0.189999f, 0.455f, 0.475999f, 0.62999f},
        {"Ghosts", 1, 0.189999f, 1, 0.474999f, 0.62999f},
        {"New Morning", 0.69499f, 0.135f, 0.20999f, 0.474999f, 1},
        {"Mystery Spot", 0.54f, 0.15999f, 1, 0.35499f, 0.535f},
        {"Rotary", 0.834999f, 0.63499f, 1, 0.63999f, 0.5f},
    };
    // One effect walks through the whole bank, so each setProgram must replace all five values
    // left by the program before.
    VstXSynth effect(testHost);
    for (int32_t n = 0; n < 10; ++n) {
        const Program& p = bank[n];
        char indexed[64] = "";
        // Asked before the switch to n, so from n = 1 on the name must come from a program that is
        // not the current one.
        EXPECT_TRUE(effect.getProgramNameIndexed(0, n, indexed));
        EXPECT_STREQ(indexed, p.name);
        effect.setProgram(n);
        char current[64] = "";
        effect.getProgramName(current);
        EXPECT_STREQ(current, p.name);
        EXPECT_EQ(effect.getProgram(), n);
        EXPECT_EQ(effect.getParameter(kTremoloDepth), p.tremoloDepth) << p.name;
        EXPECT_EQ(effect.getParameter(kTremoloSpeed), p.tremoloSpeed) << p.name;
        EXPECT_EQ(effect.getParameter(kPannerDepth), p.pannerDepth) << p.name;
        EXPECT_EQ(effect.getParameter(kPannerSpeed), p.pannerSpeed) << p.name;
        EXPECT_EQ(effect.getParameter(kMix), p.mix) << p.name;
        // The rate code is not in the bank: it must keep its initial 7 through every switch.
        EXPECT_EQ(effect.getRateCode(), 7) << p.name;
    }
}

TEST(Programs, NumbersOutsideTheBankChangeNothing) {
    VstXSynth effect(testHost);
    effect.setProgram(4);
    for (int32_t number : {10, -1, 1 << 30}) {
        effect.setProgram(number);
        EXPECT_EQ(effect.getProgram(), 4);
        // Of the ten programs only number 4 has this tremolo speed, so it shows that the values
        // stayed along with the number.
        EXPECT_EQ(effect.getParameter(kTremoloSpeed), 0.054999f);
    }
}

// The rate code belongs to the effect as a whole, so neither a program not yet visited nor the one
// it was set under may bring back 7.
TEST(Programs, RateCodeSurvivesProgramChanges) {
    VstXSynth effect(testHost);
    effect.setParameter(kSampleRate, 8.0f);
    effect.setProgram(3);
    EXPECT_EQ(effect.getRateCode(), 8);
    effect.setProgram(0);
    EXPECT_EQ(effect.getRateCode(), 8);
}

// A parameter write changes the current program's own copy. Program 1 must still show its factory
// values, and program 0 must return with both edits and its unedited tremolo speed.
TEST(Programs, EditsStayInTheirProgram) {
    VstXSynth effect(testHost);
    effect.setParameter(kTremoloDepth, 0.3f);
    effect.setParameter(kMix, 0.25f);
    effect.setProgram(1);
    EXPECT_EQ(effect.getParameter(kTremoloDepth), 1.0f);
    EXPECT_EQ(effect.getParameter(kMix), 1.0f);
    effect.setProgram(0);
    EXPECT_EQ(effect.getParameter(kTremoloDepth), 0.3f);
    EXPECT_EQ(effect.getParameter(kMix), 0.25f);
    EXPECT_EQ(effect.getParameter(kTremoloSpeed), 0.174999f);
}

TEST(Programs, RenameKeepsTwentyThreeCharactersAndSparesTheNeighbours) {
    VstXSynth effect(testHost);
    effect.setProgram(4);
    char thirty[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    // Of the 30 characters, 23 are kept, "A" to "W"; with the terminator that makes 24 bytes.
    effect.setProgramName(thirty);
    char name[64] = "";
    effect.getProgramName(name);
    EXPECT_EQ(std::string(name), std::string(thirty, 23));
    // A rename that wrote too far could reach the program after it, so both the name and the
    // values of program 5 are checked.
    char neighbour[64] = "";
    EXPECT_TRUE(effect.getProgramNameIndexed(0, 5, neighbour));
    EXPECT_STREQ(neighbour, "The Gentleman");
    effect.setProgram(5);
    EXPECT_EQ(effect.getParameter(kTremoloDepth), 1.0f);
    EXPECT_EQ(effect.getParameter(kPannerDepth), 0.455f);
    EXPECT_EQ(effect.getParameter(kMix), 0.62999f);
    // Coming back shows that the shortened name is stored in program 4 and survives a switch.
    effect.setProgram(4);
    effect.getProgramName(name);
    EXPECT_EQ(std::string(name), std::string(thirty, 23));
}

TEST(Programs, IndexedNameOutsideTheBankIsRefused) {
    VstXSynth effect(testHost);
    for (int32_t index : {10, -1}) {
        char text[16] = "untouched";
        // A refusal has two parts, the false answer and a text left as it was, and callers may
        // depend on either.
        EXPECT_FALSE(effect.getProgramNameIndexed(0, index, text));
        EXPECT_STREQ(text, "untouched");
    }
    char text[64] = "";
    EXPECT_TRUE(effect.getProgramNameIndexed(12345, 9, text));  // the category is ignored
    EXPECT_STREQ(text, "Rotary");
}

// Parameter 5 picks the code whose factor the processing runs with: the raw
// codes, the steps a host keeps in 0..1, and values that are neither (code
// 7's factor).
TEST(Parameters, TheRateParameterPicksTheFactor) {
    struct Case {
        float value;
        float factor;
    };
    const Case cases[] = {
        {7.0f, 1.0f},  {8.0f, 0.91875f},        {9.0f, 0.5f},           {10.0f, 0.459375f},
        {1.0f, 1.0f},  {2.0f / 3.0f, 0.91875f}, {1.0f / 3.0f, 0.5f},    {0.0f, 0.459375f},
        {6.0f, 1.0f},  {11.0f, 1.0f},           {-7.0f, 1.0f},          {std::nanf(""), 1.0f},
    };
    for (const auto& c : cases) {
        VstXSynth effect(testHost);
        effect.setParameter(kSampleRate, c.value);
        // Follows the whole path from value to code to factor: 2/3 becomes code 8, which gives
        // 0.91875. Code 10's factor, 0.459375, is the product of those of codes 8 and 9.
        EXPECT_EQ(rateFactorForCode(effect.getRateCode()), c.factor) << c.value;
    }
}

}  // namespace
