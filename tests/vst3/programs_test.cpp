// Factory programs chosen as hosts choose them: a point on the program
// selector sets the five knobs at its offset, and the block's output
// parameter changes tell the host the new values (Ardour reads them into
// its controls); nothing is asked of the host's handler from inside
// setParamNormalized.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/factory_bank.h"
#include "tests/vst3/Vst3Host.h"

using namespace vst3;
using namespace vst3test;

namespace {

constexpr ParamID kProgram = 10;

// A handler that records what the plug-in asks of it.
class RecordingHandler final : public IComponentHandler {
public:
    tresult queryInterface(const TUID iid, void** obj) override {
        *obj = kIComponentHandlerIid.matches(iid) || kFUnknownIid.matches(iid) ? this : nullptr;
        return *obj ? kResultOk : kNoInterface;
    }
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    tresult beginEdit(ParamID) override { ++calls; return kResultOk; }
    tresult performEdit(ParamID, ParamValue) override { ++calls; return kResultOk; }
    tresult endEdit(ParamID) override { ++calls; return kResultOk; }
    tresult restartComponent(int32_t) override { ++calls; return kResultOk; }
    int calls = 0;
};

TEST(Vst3Programs, EachProgramSetsTheKnobsAtItsOffsetAndTellsTheHost) {
    std::string error;
    auto module = Vst3Module::load(PULSEWANE_VST3, error);
    ASSERT_TRUE(module) << error;
    for (int32_t k = 0; k < kNumFactoryPrograms; ++k) {
        auto instance = Vst3Instance::create(*module, error);
        ASSERT_TRUE(instance && instance->start(44100.0, 512));
        RecordingHandler handler;
        instance->controller->setComponentHandler(&handler);
        // Another program first, so that every knob the program sets moves.
        ParameterChanges first;
        first.add(kProgram, 0, k == 0 ? 1.0 : 0.0);
        instance->process(nullptr, nullptr, 0, &first);

        ASSERT_EQ(instance->controller->setParamNormalized(kProgram, k / 9.0), kResultOk);
        ParameterChanges changes, told;
        changes.add(kProgram, 100, k / 9.0);
        std::vector<float> ones(512, 1.0f), l(512), r(512);
        float* in[2] = {ones.data(), ones.data()};
        float* out[2] = {l.data(), r.data()};
        ASSERT_EQ(instance->process(in, out, 512, &changes, &told), kResultOk);
        const FactoryProgram& p = kFactoryPrograms[k];
        for (ParamID id = 0; id < 5; ++id) {
            const ParamValueQueue::Point* point = told.last(id);
            ASSERT_TRUE(point) << p.name << " id " << id;
            EXPECT_EQ(point->offset, 100);
            EXPECT_EQ(point->value, double(p.value(int32_t(id))));
            EXPECT_EQ(instance->controller->getParamNormalized(id), double(p.value(int32_t(id))));
        }
        // The state carries the program and its values.
        std::vector<uint8_t> state = instance->componentState();
        ASSERT_EQ(state.size(), 44u);
        EXPECT_EQ(state[28], k);
        EXPECT_EQ(handler.calls, 0);
        instance->controller->setComponentHandler(nullptr);
    }
}

// Ardour's Lua chooses a preset and sets a knob at once: both reach the
// same block. The host's controls must not be told the program's value of
// the knob it set itself afterwards.
TEST(Vst3Programs, AKnobTheHostSetAfterTheProgramIsNotToldBack) {
    std::string error;
    auto module = Vst3Module::load(PULSEWANE_VST3, error);
    auto instance = Vst3Instance::create(*module, error);
    ASSERT_TRUE(instance && instance->start(48000.0, 256));
    for (int32_t knobOffset : {100, 200}) {
        ParameterChanges changes, told;
        changes.add(kProgram, 100, 1.0);
        changes.add(4, knobOffset, 0.25);
        changes.add(0, 50, 0.1);  // before the program: overridden by it
        std::vector<float> in(256, 0.3f), l(256), r(256);
        float* ins[2] = {in.data(), in.data()};
        float* outs[2] = {l.data(), r.data()};
        ASSERT_EQ(instance->process(ins, outs, 256, &changes, &told), kResultOk);
        EXPECT_EQ(told.last(4), nullptr) << knobOffset;
        for (ParamID id = 0; id < 4; ++id) {
            ASSERT_TRUE(told.last(id)) << id;
            EXPECT_EQ(told.last(id)->value, double(kFactoryPrograms[9].value(int32_t(id))));
        }
        std::vector<uint8_t> state = instance->componentState();
        float mix = 0;
        std::memcpy(&mix, &state[24], 4);
        EXPECT_EQ(mix, 0.25f);
    }
}

TEST(Vst3Programs, WithoutAnOutputListTheProgramStillApplies) {
    std::string error;
    auto module = Vst3Module::load(PULSEWANE_VST3, error);
    auto a = Vst3Instance::create(*module, error);
    auto b = Vst3Instance::create(*module, error);
    ASSERT_TRUE(a && b && a->start(48000.0, 256) && b->start(48000.0, 256));
    ParameterChanges program;
    program.add(kProgram, 0, 1.0);  // Rotary
    ParameterChanges knobs;
    for (ParamID id = 0; id < 5; ++id) knobs.add(id, 0, kFactoryPrograms[9].value(int32_t(id)));
    std::vector<float> in(256, 0.3f), al(256), ar(256), bl(256), br(256);
    float* ins[2] = {in.data(), in.data()};
    float* ao[2] = {al.data(), ar.data()};
    float* bo[2] = {bl.data(), br.data()};
    a->process(ins, ao, 256, &program, nullptr);
    b->process(ins, bo, 256, &knobs, nullptr);
    EXPECT_EQ(al, bl);
    EXPECT_EQ(ar, br);
}

}  // namespace
