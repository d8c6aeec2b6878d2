// The CLAP edition sounds as the VST 2 edition does, to the bit: at each
// rate the VST 2 edition has a code for, with parameter changes arriving as
// events at frames inside the blocks. The reference is the VST 2 edition
// with its blocks cut at those frames and the parameter set between the
// pieces, so a change must take effect at its frame, not at the block's
// start.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/clap/ClapHost.h"
#include "tests/clap/Vst2Reference.h"

using namespace claptest;

namespace {

constexpr uint32_t kBlock = 512;
constexpr int kBlocks = 12;

// Block by block. Speeds, depths and the mix, one or several per block, at
// its first and last frames too; block 9 holds an event earlier than the one
// before it (applied where the processing stands) and block 10 one past its
// end (applied after the block's last frame).
const Schedule kSchedule = {
    {},
    {{100, 2, 0.8f}, {300, 3, 0.37f}},
    {{0, 1, 0.5f}},
    {{1, 0, 0.2f}, {1, 4, 0.6f}, {511, 2, 0.3f}},
    {{256, 1, 0.9f}, {257, 3, 0.95f}},
    {},
    {{17, 4, 1.0f}, {400, 0, 1.0f}},
    {{128, 1, 0.0f}},
    {{64, 1, 0.25f}, {64, 3, 0.0f}, {65, 2, 0.0f}, {480, 2, 1.0f}, {481, 3, 0.5f}},
    {{300, 0, 0.45f}, {100, 4, 0.3f}},
    {{200, 1, 0.7f}, {9999, 3, 0.8f}},
    {{5, 4, 0.75f}},
};

Signal input() { return noiseSignal(2024, kBlock * kBlocks); }

Signal throughClap(double rate, const Signal& in) {
    std::string error;
    auto module = ClapModule::load(PULSEWANE_CLAP, error);
    EXPECT_TRUE(module) << error;
    TestHost host;
    auto instance = Instance::create(*module, host);
    EXPECT_TRUE(instance && instance->activate(rate, 1, kBlock) && instance->startProcessing());
    Signal out{std::vector<float>(in.left.size()), std::vector<float>(in.right.size())};
    for (int b = 0; b < kBlocks; ++b) {
        EventList events;
        for (const ScheduledChange& c : kSchedule[b]) events.paramValue(c.frame, clap_id(c.parameter), c.value);
        float* inputs[2] = {const_cast<float*>(in.left.data()) + b * kBlock,
                            const_cast<float*>(in.right.data()) + b * kBlock};
        float* outputs[2] = {out.left.data() + b * kBlock, out.right.data() + b * kBlock};
        EXPECT_EQ(instance->process(inputs, outputs, kBlock, events.list()), CLAP_PROCESS_CONTINUE);
    }
    return out;
}

Signal throughVst2(int32_t code, const Signal& in, bool atFrames) {
    return renderVst2(PULSEWANE_SO, code, in, kBlock, kSchedule, ChangeOrder::asListed, atFrames);
}

struct RateCase {
    double rate;
    int32_t code;
};

class ClapIdentity : public ::testing::TestWithParam<RateCase> {};

TEST_P(ClapIdentity, EqualsTheVst2EditionCutAtTheEventFrames) {
    const Signal in = input();
    const Signal clap = throughClap(GetParam().rate, in);
    const Signal vst2 = throughVst2(GetParam().code, in, true);
    size_t at = firstDifference(clap, vst2);
    EXPECT_EQ(at, clap.left.size()) << "first difference at frame " << at << " (block " << at / kBlock
                                    << ", frame " << at % kBlock << ")";

    // The changes' frames matter: at the blocks' starts the sound differs.
    const Signal early = throughVst2(GetParam().code, in, false);
    EXPECT_LT(firstDifference(clap, early), clap.left.size());
}

INSTANTIATE_TEST_SUITE_P(Rates, ClapIdentity,
                         ::testing::Values(RateCase{44100.0, 7}, RateCase{48000.0, 8},
                                           RateCase{88200.0, 9}, RateCase{96000.0, 10}),
                         [](const auto& info) { return std::to_string(int(info.param.rate)); });

// At a rate the VST 2 edition has no code for, the factor is the one nearest
// 44100 / rate: the oscillators keep their frequency. A tremolo speed of
// 0.5 gives a whole number of table steps per cycle at 44.1 kHz; at 22.05
// kHz a cycle takes half the frames.
TEST(ClapRates, AnyRateKeepsTheOscillatorsFrequency) {
    std::string error;
    auto module = ClapModule::load(PULSEWANE_CLAP, error);
    ASSERT_TRUE(module) << error;
    auto period = [&](double rate) {
        TestHost host;
        auto instance = Instance::create(*module, host);
        EXPECT_TRUE(instance && instance->activate(rate, 1, 8192));
        EventList events;
        events.paramValue(0, 0, 1.0);  // full depth
        events.paramValue(0, 1, 0.5);  // 5 steps per sample at 44.1 kHz
        events.paramValue(0, 2, 0.0);
        events.paramValue(0, 4, 1.0);
        std::vector<float> ones(8192, 1.0f), l(8192), r(8192);
        float* in[2] = {ones.data(), ones.data()};
        float* out[2] = {l.data(), r.data()};
        instance->process(in, out, 8192, events.list());
        // Frames between the first two minima of the gain.
        std::vector<size_t> minima;
        for (size_t i = 1; i + 1 < l.size() && minima.size() < 2; ++i)
            if (l[i] < l[i - 1] && l[i] <= l[i + 1] && l[i] < 0.01f) minima.push_back(i);
        return minima.size() == 2 ? double(minima[1] - minima[0]) : 0.0;
    };
    double at44 = period(44100.0);
    double at22 = period(22050.0);
    ASSERT_GT(at44, 0.0);
    EXPECT_NEAR(at44, 18002.0 / 5.0, 1.0);
    EXPECT_NEAR(at22, at44 / 2.0, 1.0);
}

}  // namespace
