// The parameters as a host lists and shows them: the five knobs under the
// CLAP edition's names and ids, their texts the CLAP edition's own at every
// rate (both editions loaded, each through its own interface), the texts
// read back, the program selector as a list of the factory programs, and
// the controller's values apart from the processor's.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/clap/ClapHost.h"
#include "tests/vst3/Vst3Host.h"

using namespace vst3;
using namespace vst3test;

namespace {

// This is the selector's id, not its position in the list: it is found at index 5 but addressed as
// 10, while the knobs are addressed as 0 to 4.
constexpr ParamID kProgram = 10;

using Loaded = LoadedInstance;

// EXPECT only records a failure, since a function that returns a value cannot use ASSERT. A failed
// load therefore comes back with a null instance, and each caller asserts on it before the first
// dereference.
Loaded load() {
    std::string error;
    Loaded l = loadInstance(PULSEWANE_VST3, error);
    EXPECT_TRUE(l.instance) << error;
    return l;
}

TEST(Vst3Params, FiveKnobsUnderTheClapEditionsNamesAndAProgramList) {
    Loaded l = load();
    ASSERT_TRUE(l.instance);
    std::string error;
    auto clapModule = claptest::ClapModule::load(PULSEWANE_CLAP, error);
    ASSERT_TRUE(clapModule) << error;
    // Declared after the module and before the instance: locals die in reverse order, so the
    // instance goes first, while the host it was given and the module holding its code still
    // exist.
    claptest::TestHost host;
    auto clap = claptest::Instance::create(*clapModule, host);
    ASSERT_TRUE(clap);

    IEditController* c = l.instance->controller;
    // Five knobs at indices 0 to 4 and the selector at 5 are looked at below; with eight in all, 8
    // is the first index that must be refused.
    ASSERT_EQ(c->getParameterCount(), 8);
    for (int32_t i = 0; i < 5; ++i) {
        ParameterInfo info{};
        ASSERT_EQ(c->getParameterInfo(i, info), kResultOk);
        clap_param_info_t clapInfo{};
        ASSERT_TRUE(clap->params()->get_info(clap->plugin(), uint32_t(i), &clapInfo));
        EXPECT_EQ(info.id, clapInfo.id);
        EXPECT_EQ(narrow(info.title), clapInfo.name);
        EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate);
        EXPECT_EQ(info.stepCount, 0);
        EXPECT_EQ(info.unitId, kRootUnitId);
        EXPECT_DOUBLE_EQ(info.defaultNormalizedValue, clapInfo.default_value);
        // Nothing has been set on this instance yet, so its current value must still be the
        // default.
        EXPECT_DOUBLE_EQ(c->getParamNormalized(info.id), clapInfo.default_value);
    }
    ParameterInfo program{};
    ASSERT_EQ(c->getParameterInfo(5, program), kResultOk);
    EXPECT_EQ(program.id, kProgram);
    EXPECT_EQ(program.flags, ParameterInfo::kIsList | ParameterInfo::kIsProgramChange);
    // Steps lie between values: ten programs make nine steps, so program k sits at k / 9, from 0.0
    // for the first to 1.0 for the last.
    EXPECT_EQ(program.stepCount, 9);
    EXPECT_EQ(program.unitId, kRootUnitId);
    ParameterInfo none{};
    EXPECT_NE(c->getParameterInfo(8, none), kResultOk);
    EXPECT_NE(c->getParameterInfo(-1, none), kResultOk);
}

// The texts at each rate, held against the CLAP edition's at the same rate.
TEST(Vst3Params, TextsAreTheClapEditionsAndReadBack) {
    std::string error;
    auto clapModule = claptest::ClapModule::load(PULSEWANE_CLAP, error);
    ASSERT_TRUE(clapModule) << error;
    for (double rate : {44100.0, 48000.0, 96000.0, 32000.0}) {
        Loaded l = load();
        // Both editions are started afresh at the same rate in each round, so a text that depends
        // on the rate is compared like for like.
        ASSERT_TRUE(l.instance && l.instance->start(rate, 512));
        claptest::TestHost host;
        auto clap = claptest::Instance::create(*clapModule, host);
        ASSERT_TRUE(clap && clap->activate(rate, 1, 512));
        for (ParamID id = 0; id < 5; ++id)
            for (double v : {0.0, 0.175, 0.5, 0.634999, 1.0}) {
                char clapText[256] = {};
                ASSERT_TRUE(clap->params()->value_to_text(clap->plugin(), id, v, clapText, sizeof clapText));
                std::string text = l.instance->parameterText(id, v);
                EXPECT_EQ(text, clapText) << "id " << id << " value " << v << " at " << rate;
                std::u16string w = wide(text);
                // The two results start from different impossible values, so the comparison below
                // fails if neither edition writes its result.
                double back = -1.0;
                ASSERT_EQ(l.instance->controller->getParamValueByString(id, w.data(), back), kResultOk) << text;
                double clapBack = -2.0;
                ASSERT_TRUE(clap->params()->text_to_value(clap->plugin(), id, clapText, &clapBack));
                // The reading is held against the CLAP edition's and not against v, because a text
                // may carry fewer digits than the value it was made from.
                EXPECT_EQ(back, clapBack) << text;
            }
    }
}

TEST(Vst3Params, RefusesUnknownIdsTextsAndNumbersThatAreNone) {
    Loaded l = load();
    ASSERT_TRUE(l.instance);
    IEditController* c = l.instance->controller;
    String128 text;
    // 5 is the selector's index but nobody's id, so a lookup that mixed up the two would answer
    // here.
    EXPECT_NE(c->getParamStringByValue(5, 0.5, text), kResultOk);
    EXPECT_NE(c->getParamStringByValue(0, std::nan(""), text), kResultOk);
    // One variable serves all the refused readings below; a refusal that still wrote its result
    // would change it from 0.25 and show at the end.
    double v = 0.25;
    for (const char* bad : {"", "fast", "12 kHz", "50 % more", "nan"}) {
        std::u16string w = wide(bad);
        EXPECT_NE(c->getParamValueByString(0, w.data(), v), kResultOk) << bad;
    }
    // A valid digit followed by a character outside ASCII: the whole text must be refused, not cut
    // down to "5".
    std::u16string snowman = u"5\u2603";
    EXPECT_NE(c->getParamValueByString(0, snowman.data(), v), kResultOk);
    std::u16string fine = u"50 %";
    EXPECT_NE(c->getParamValueByString(99, fine.data(), v), kResultOk);
    EXPECT_EQ(v, 0.25);  // nothing written by the refusals
    EXPECT_NE(c->setParamNormalized(99, 0.5), kResultOk);
    EXPECT_NE(c->setParamNormalized(0, std::nan("")), kResultOk);
}

TEST(Vst3Params, ProgramSelectorNamesTheFactoryProgramsBothWays) {
    Loaded l = load();
    ASSERT_TRUE(l.instance);
    IEditController* c = l.instance->controller;
    const char* names[] = {"Wurli Classic", "Waves", "Warble", "SlowHand", "Undulate",
                           "The Gentleman", "Ghosts", "New Morning", "Mystery Spot", "Rotary"};
    for (int k = 0; k < 10; ++k) {
        // For k = 4 the value is 0.444..., which has to come back as exactly program 4; going
        // through all ten catches a rounding that slips to a neighbour.
        EXPECT_EQ(l.instance->parameterText(kProgram, k / 9.0), names[k]);
        std::u16string w = wide(names[k]);
        double v = -1;
        ASSERT_EQ(c->getParamValueByString(kProgram, w.data(), v), kResultOk);
        EXPECT_DOUBLE_EQ(v, k / 9.0);
        EXPECT_DOUBLE_EQ(c->normalizedParamToPlain(kProgram, k / 9.0), k);
        EXPECT_DOUBLE_EQ(c->plainParamToNormalized(kProgram, k), k / 9.0);
        String128 name{};
        // Here the program goes by its plain index k within list 1, not by a normalized value.
        ASSERT_EQ(l.instance->units->getProgramName(1, k, name), kResultOk);
        EXPECT_EQ(narrow(name), names[k]);
    }
    // Knobs: plain is normalized.
    EXPECT_DOUBLE_EQ(c->normalizedParamToPlain(2, 0.3), 0.3);
    EXPECT_DOUBLE_EQ(c->plainParamToNormalized(2, 0.3), 0.3);
}

TEST(Vst3Params, OneUnitWithTheFactoryProgramList) {
    Loaded l = load();
    ASSERT_TRUE(l.instance && l.instance->units);
    IUnitInfo* u = l.instance->units;
    ASSERT_EQ(u->getUnitCount(), 1);
    UnitInfo unit{};
    ASSERT_EQ(u->getUnitInfo(0, unit), kResultOk);
    EXPECT_EQ(unit.id, kRootUnitId);
    EXPECT_EQ(unit.parentUnitId, kNoParentUnitId);
    ASSERT_EQ(u->getProgramListCount(), 1);
    ProgramListInfo list{};
    ASSERT_EQ(u->getProgramListInfo(0, list), kResultOk);
    // A host gets from the unit to its programs through this id, so the two must agree.
    EXPECT_EQ(list.id, unit.programListId);
    EXPECT_EQ(list.programCount, 10);
    String128 name{};
    // The list's indices run from 0 to 9, so 10 is the first one past its end.
    EXPECT_NE(u->getProgramName(list.id, 10, name), kResultOk);
    EXPECT_NE(u->getProgramName(list.id + 1, 0, name), kResultOk);
    EXPECT_NE(u->getUnitInfo(1, unit), kResultOk);
    EXPECT_NE(u->getProgramListInfo(1, list), kResultOk);
}

// One object, one set of values: what the host sets through the controller
// is heard at once (Ardour saves the processor's chunk after a setting with
// no block in between), and a block's points still apply at their offsets.
TEST(Vst3Params, ControllerValuesAreTheSoundsAndPointsStillApplyAtTheirOffsets) {
    Loaded l = load();
    ASSERT_TRUE(l.instance && l.instance->start(44100.0, 256));
    IEditController* c = l.instance->controller;
    // With a constant input of 1.0, anything the effect does shows as a departure from 1.0.
    std::vector<float> ones(256, 1.0f), a(256), b(256);
    float* in[2] = {ones.data(), ones.data()};
    float* out[2] = {a.data(), b.data()};
    ASSERT_EQ(c->setParamNormalized(4, 0.0), kResultOk);  // mix 0: the input itself
    EXPECT_DOUBLE_EQ(c->getParamNormalized(4), 0.0);
    // No parameter changes are passed, so the mix of 0 can only have arrived through the
    // controller.
    l.instance->process(in, out, 256, nullptr);
    EXPECT_EQ(a, ones);
    ParameterChanges changes;
    changes.add(4, 100, 1.0);
    l.instance->process(in, out, 256, &changes);
    // Frames 0 to 99 come before the point and must still be the input exactly; the other 156 of
    // the 256 follow it.
    EXPECT_EQ(std::vector<float>(a.begin(), a.begin() + 100), std::vector<float>(100, 1.0f));
    // This asks for a difference somewhere in the tail, not at each frame, as a tremolo may pass
    // through 1.0.
    EXPECT_NE(std::vector<float>(a.begin() + 100, a.end()), std::vector<float>(156, 1.0f));
    EXPECT_DOUBLE_EQ(c->getParamNormalized(4), 1.0);
    // Choosing a program sets the five values at once, and the state says so.
    ASSERT_EQ(c->setParamNormalized(kProgram, 1.0), kResultOk);
    // Selector value 1.0 is 1.0 * 9 = program 9, the last one. The comparison is made in float
    // with a small tolerance, so the digits written here need not match to the bit.
    EXPECT_FLOAT_EQ(float(c->getParamNormalized(1)), 0.63499f);
    EXPECT_DOUBLE_EQ(c->getParamNormalized(kProgram), 1.0);
    // The state holds the program's index at byte 28, right after the four bytes of the mix value
    // at 24.
    EXPECT_EQ(l.instance->componentState()[28], 9);
}

}  // namespace
