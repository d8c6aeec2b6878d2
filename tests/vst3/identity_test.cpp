// The VST 3 edition sounds as the VST 2 edition does, to the bit: at each
// rate the VST 2 edition has a code for, with parameter points at offsets
// inside the blocks, at their first frame and at numSamples, a factory
// program chosen inside a block, buffers shared or not, and empty blocks
// that only carry changes. The reference is the VST 2 edition with its
// blocks cut at those offsets and the parameters set between the pieces.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/clap/Vst2Reference.h"
#include "tests/vst3/Vst3Host.h"

using namespace vst3;
using namespace vst3test;
using claptest::ChangeOrder;
using claptest::kProgramChange;
using claptest::Schedule;
using claptest::ScheduledChange;
using claptest::Signal;
using claptest::noiseSignal;
using claptest::firstDifference;

namespace {

constexpr uint32_t kBlock = 512;
constexpr int kBlocks = 12;
constexpr ParamID kProgram = 10;

// Block by block; every id's points ascend within a block. Block 3 chooses
// program 9 ("Rotary") between knob points; block 5 is an empty block that
// only carries changes; block 10 has a point at numSamples (applied after
// the block's last frame).
const Schedule kSchedule = {
    {},
    {{100, 2, 0.8f}, {300, 3, 0.37f}},
    {{0, 1, 0.5f}},
    {{1, 0, 0.2f}, {1, 4, 0.6f}, {200, kProgramChange, 9}, {511, 2, 0.3f}},
    {{256, 1, 0.9f}, {257, 3, 0.95f}},
    {{0, 0, 0.9f}, {0, 4, 0.7f}},
    {{17, 4, 1.0f}, {400, 0, 1.0f}},
    {{128, 1, 0.0f}},
    {{64, 1, 0.25f}, {64, 3, 0.0f}, {65, 2, 0.0f}, {480, 2, 1.0f}, {481, 3, 0.5f}},
    {{100, 4, 0.3f}, {300, 0, 0.45f}},
    {{200, 1, 0.7f}, {kBlock, 3, 0.8f}},
    {{5, 4, 0.75f}},
};
constexpr int kEmptyBlock = 5;

Signal input() { return noiseSignal(2025, kBlock * kBlocks); }

Signal throughVst3(double rate, const Signal& in, bool inPlace) {
    std::string error;
    auto module = Vst3Module::load(PULSEWANE_VST3, error);
    EXPECT_TRUE(module) << error;
    auto instance = Vst3Instance::create(*module, error);
    EXPECT_TRUE(instance) << error;
    EXPECT_TRUE(instance->start(rate, kBlock));
    Signal out = inPlace ? in : Signal{std::vector<float>(in.left.size()), std::vector<float>(in.right.size())};
    for (int b = 0; b < kBlocks; ++b) {
        ParameterChanges changes;
        for (const ScheduledChange& c : kSchedule[b]) {
            if (c.parameter == kProgramChange)
                changes.add(kProgram, int32_t(c.frame), c.value / 9.0);
            else
                changes.add(ParamID(c.parameter), int32_t(c.frame), c.value);
        }
        float* inputs[2] = {const_cast<float*>(in.left.data()) + b * kBlock,
                            const_cast<float*>(in.right.data()) + b * kBlock};
        float* outputs[2] = {out.left.data() + b * kBlock, out.right.data() + b * kBlock};
        if (b == kEmptyBlock) {
            EXPECT_EQ(instance->process(nullptr, nullptr, 0, &changes), kResultOk);
            // The block's audio then runs with the changes already made.
            changes.queues.clear();
        }
        EXPECT_EQ(instance->process(inPlace ? outputs : inputs, outputs, kBlock, &changes), kResultOk);
    }
    return out;
}

Signal throughVst2(int32_t code, const Signal& in, bool atOffsets) {
    return claptest::renderVst2(PULSEWANE_SO, code, in, kBlock, kSchedule, ChangeOrder::byFrame, atOffsets);
}

struct RateCase {
    double rate;
    int32_t code;
    bool inPlace;
};

class Vst3Identity : public ::testing::TestWithParam<RateCase> {};

TEST_P(Vst3Identity, EqualsTheVst2EditionCutAtThePointsOffsets) {
    const Signal in = input();
    const Signal vst3 = throughVst3(GetParam().rate, in, GetParam().inPlace);
    const Signal vst2 = throughVst2(GetParam().code, in, true);
    size_t at = firstDifference(vst3, vst2);
    EXPECT_EQ(at, vst3.left.size()) << "first difference at frame " << at << " (block " << at / kBlock
                                    << ", frame " << at % kBlock << ")";
    // The points' offsets matter: at the blocks' starts the sound differs.
    const Signal early = throughVst2(GetParam().code, in, false);
    EXPECT_LT(firstDifference(vst3, early), vst3.left.size());
}

INSTANTIATE_TEST_SUITE_P(Rates, Vst3Identity,
                         ::testing::Values(RateCase{44100.0, 7, false}, RateCase{48000.0, 8, false},
                                           RateCase{88200.0, 9, false}, RateCase{96000.0, 10, false},
                                           RateCase{48000.0, 8, true}),
                         [](const auto& info) {
                             return std::to_string(int(info.param.rate)) + (info.param.inPlace ? "InPlace" : "");
                         });

// At a rate the VST 2 edition has no code for, the oscillators keep their
// frequency: a tremolo speed of 0.5 takes 18002 / 5 frames a cycle at 44.1
// kHz and half as many at 22.05 kHz.
TEST(Vst3Rates, AnyRateKeepsTheOscillatorsFrequency) {
    std::string error;
    auto module = Vst3Module::load(PULSEWANE_VST3, error);
    ASSERT_TRUE(module) << error;
    auto period = [&](double rate) {
        auto instance = Vst3Instance::create(*module, error);
        EXPECT_TRUE(instance && instance->start(rate, 8192));
        ParameterChanges changes;
        changes.add(0, 0, 1.0);
        changes.add(1, 0, 0.5);
        changes.add(2, 0, 0.0);
        changes.add(4, 0, 1.0);
        std::vector<float> ones(8192, 1.0f), l(8192), r(8192);
        float* in[2] = {ones.data(), ones.data()};
        float* out[2] = {l.data(), r.data()};
        instance->process(in, out, 8192, &changes);
        std::vector<size_t> minima;
        for (size_t i = 1; i + 1 < l.size() && minima.size() < 2; ++i)
            if (l[i] < l[i - 1] && l[i] <= l[i + 1] && l[i] < 0.01f) minima.push_back(i);
        return minima.size() == 2 ? double(minima[1] - minima[0]) : 0.0;
    };
    double at44 = period(44100.0);
    ASSERT_GT(at44, 0.0);
    EXPECT_NEAR(at44, 18002.0 / 5.0, 1.0);
    EXPECT_NEAR(period(22050.0), at44 / 2.0, 1.0);
}

}  // namespace
