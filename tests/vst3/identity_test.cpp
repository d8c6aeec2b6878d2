// The VST 3 edition sounds as the VST 2 edition does, to the bit: at each
// rate the VST 2 edition has a code for, with parameter points at offsets
// inside the blocks, at their first frame and at numSamples, a factory
// program chosen inside a block, buffers shared or not, and empty blocks
// that only carry changes. The reference is the VST 2 edition with its
// blocks cut at those offsets and the parameters set between the pieces.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/factory_bank.h"
#include "tests/clap/Vst2Reference.h"
#include "tests/vst3/Vst3Host.h"

using namespace vst3;
using namespace vst3test;

namespace {

constexpr int32_t kBlock = 512;
constexpr int kBlocks = 12;
constexpr ParamID kProgram = 10;

struct Change {
    int32_t offset;  // as the point says
    ParamID id;
    double value;
};

// Block by block; every id's points ascend within a block. Block 3 chooses
// program 9 ("Rotary") between knob points; block 5 is an empty block that
// only carries changes; block 10 has a point at numSamples (applied after
// the block's last frame).
const std::vector<std::vector<Change>> kSchedule = {
    {},
    {{100, 2, 0.8}, {300, 3, 0.37}},
    {{0, 1, 0.5}},
    {{1, 0, 0.2}, {1, 4, 0.6}, {200, kProgram, 1.0}, {511, 2, 0.3}},
    {{256, 1, 0.9}, {257, 3, 0.95}},
    {{0, 0, 0.9}, {0, 4, 0.7}},
    {{17, 4, 1.0}, {400, 0, 1.0}},
    {{128, 1, 0.0}},
    {{64, 1, 0.25}, {64, 3, 0.0}, {65, 2, 0.0}, {480, 2, 1.0}, {481, 3, 0.5}},
    {{100, 4, 0.3}, {300, 0, 0.45}},
    {{200, 1, 0.7}, {kBlock, 3, 0.8}},
    {{5, 4, 0.75}},
};
constexpr int kEmptyBlock = 5;

struct Signal {
    std::vector<float> left, right;
};

Signal input() {
    std::mt19937 rng(2025);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    Signal in;
    for (int32_t i = 0; i < kBlock * kBlocks; ++i) {
        in.left.push_back(d(rng));
        in.right.push_back(d(rng));
    }
    return in;
}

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
        for (const Change& c : kSchedule[b]) changes.add(c.id, c.offset, c.value);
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
    claptest::Vst2Reference vst2(PULSEWANE_SO);
    vst2.setParameter(5, float(code));
    Signal out{std::vector<float>(in.left.size()), std::vector<float>(in.right.size())};
    std::vector<Change> late;
    auto set = [&](const Change& c) {
        if (c.id == kProgram) {
            const FactoryProgram& p = kFactoryPrograms[kNumFactoryPrograms - 1];
            for (int32_t i = 0; i < 5; ++i) vst2.setParameter(i, p.value(i));
        } else {
            vst2.setParameter(int32_t(c.id), float(c.value));
        }
    };
    for (int b = 0; b < kBlocks; ++b) {
        for (const Change& c : late) set(c);
        late.clear();
        int32_t done = 0;
        auto run = [&](int32_t to) {
            if (to <= done) return;
            const size_t at = b * kBlock + done;
            float* inputs[2] = {const_cast<float*>(in.left.data()) + at, const_cast<float*>(in.right.data()) + at};
            float* outputs[2] = {out.left.data() + at, out.right.data() + at};
            vst2.process(inputs, outputs, to - done);
            done = to;
        };
        // The points in offset order, as the edition merges its queues.
        std::vector<Change> points = kSchedule[b];
        std::stable_sort(points.begin(), points.end(),
                         [](const Change& a, const Change& c) { return a.offset < c.offset; });
        for (const Change& c : points) {
            if (c.offset >= kBlock) {
                late.push_back(c);
                continue;
            }
            if (atOffsets) run(c.offset);
            set(c);
        }
        run(kBlock);
    }
    return out;
}

size_t firstDifference(const Signal& a, const Signal& b) {
    for (size_t i = 0; i < a.left.size(); ++i)
        if (std::memcmp(&a.left[i], &b.left[i], 4) || std::memcmp(&a.right[i], &b.right[i], 4)) return i;
    return a.left.size();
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
