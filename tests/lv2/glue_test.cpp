// The DSP module driven as hosts really drive it, against the VST 2 edition
// with the matching rate code, to the bit: ports reconnected every cycle,
// input and output on one buffer, run(0), knob ports left unconnected,
// activate, hostile control values, and every rate from 1 Hz to 1 MHz.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "core/factory_bank.h"
#include "lv2/Lv2Ports.h"
#include "tests/lv2/DspHost.h"
#include "tests/render/AudioFixtures.h"
#include "tests/render/ReferenceHost.h"
#include "tests/render/RenderComparison.h"

namespace {

constexpr int32_t kRateParameter = 5;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Knobs {
    float value[kNumKnobParams];
};

Knobs programKnobs(int32_t program) {
    Knobs knobs;
    for (int32_t k = 0; k < kNumKnobParams; ++k)
        knobs.value[k] = kFactoryPrograms[program].value(k);
    return knobs;
}

const Knobs kRotary = programKnobs(9);

// What the VST 2 edition makes of `segments` in a row with rate code `code`,
// the knobs of each applied before it.
Audio vst2Output(const std::vector<Audio>& segments, int32_t code,
                 const std::vector<Knobs>& knobs) {
    ReferenceHost reference;
    reference.setParameter(kRateParameter, static_cast<float>(code));
    Audio output;
    output.channels.resize(2);
    for (size_t p = 0; p < segments.size(); ++p) {
        for (int32_t k = 0; k < kNumKnobParams; ++k) reference.setParameter(k, knobs[p].value[k]);
        Audio segment = reference.process(segments[p], 512);
        for (int c = 0; c < 2; ++c)
            output.channels[c].insert(output.channels[c].end(), segment.channels[c].begin(),
                                      segment.channels[c].end());
    }
    return output;
}

Audio silentLike(const Audio& input) {
    Audio output;
    output.sampleRate = input.sampleRate;
    output.channels.assign(2, std::vector<float>(input.frames()));
    return output;
}

// Runs [start, start + frames) of `input` into `output` through fresh
// buffers and fresh knob storage, every port connected anew, as Ardour does
// every cycle; the buffers go with the cycle, so every port is left
// connected to nothing.
void runFresh(DspInstance& plugin, const Audio& input, Audio& output, size_t start, size_t frames,
              const Knobs& knobs) {
    std::vector<float> in[2], out[2];
    for (int c = 0; c < 2; ++c) {
        in[c].assign(input.channels[c].begin() + start, input.channels[c].begin() + start + frames);
        out[c].assign(frames, 0.0f);
    }
    Knobs storage = knobs;
    float rateCode = -1.0f;
    plugin.connect(kPortInLeft, in[0].data());
    plugin.connect(kPortInRight, in[1].data());
    plugin.connect(kPortOutLeft, out[0].data());
    plugin.connect(kPortOutRight, out[1].data());
    for (int32_t k = 0; k < kNumKnobParams; ++k) plugin.connect(knobPort(k), &storage.value[k]);
    plugin.connect(kPortRateCode, &rateCode);
    plugin.run(static_cast<uint32_t>(frames));
    for (uint32_t port = 0; port < kNumPorts; ++port) plugin.connect(port, nullptr);
    for (int c = 0; c < 2; ++c)
        std::copy(out[c].begin(), out[c].end(), output.channels[c].begin() + start);
}

// Blocks of changing sizes, the last one shorter.
template <class Block>
void inBlocks(size_t total, Block block) {
    static const size_t kSizes[] = {1, 3, 64, 17, 512, 1000, 4096, 2, 333};
    size_t n = 0;
    for (size_t start = 0; start < total; ++n) {
        size_t frames = std::min(kSizes[n % std::size(kSizes)], total - start);
        block(start, frames);
        start += frames;
    }
}

struct Habit {
    const char* what;
    // Rotary on `input` at 48 kHz, the way this host does it.
    std::function<Audio(const DspModule&, const Audio&)> drive;
    // The VST 2 edition's output it must equal.
    std::function<Audio(const Audio&)> expected = [](const Audio& input) {
        return vst2Output({input}, 8, {kRotary});
    };
};

void PrintTo(const Habit& habit, std::ostream* out) { *out << habit.what; }

const Habit kHabits[] = {
    {"every port reconnected every cycle, blocks of changing size",
     [](const DspModule& module, const Audio& input) {
         DspInstance plugin(module, 48000);
         plugin.activate();
         Audio output = silentLike(input);
         inBlocks(input.frames(), [&](size_t start, size_t frames) {
             runFresh(plugin, input, output, start, frames, kRotary);
         });
         return output;
     }},
    {"input and output on one buffer per channel",
     [](const DspModule& module, const Audio& input) {
         DspInstance plugin(module, 48000);
         Knobs knobs = kRotary;
         for (int32_t k = 0; k < kNumKnobParams; ++k) plugin.connect(knobPort(k), &knobs.value[k]);
         plugin.activate();
         Audio output = input;
         inBlocks(input.frames(), [&](size_t start, size_t frames) {
             plugin.connect(kPortInLeft, output.channels[0].data() + start);
             plugin.connect(kPortOutLeft, output.channels[0].data() + start);
             plugin.connect(kPortInRight, output.channels[1].data() + start);
             plugin.connect(kPortOutRight, output.channels[1].data() + start);
             plugin.run(static_cast<uint32_t>(frames));
         });
         return output;
     }},
    // Ardour's first block at load: one buffer for all four audio ports.
    // Each frame is read whole before it is written, left then right, so
    // the buffer ends with the right output of a frame whose two inputs
    // were the same.
    {"all four audio ports on one buffer",
     [](const DspModule& module, const Audio& input) {
         DspInstance plugin(module, 48000);
         Knobs knobs = kRotary;
         for (int32_t k = 0; k < kNumKnobParams; ++k) plugin.connect(knobPort(k), &knobs.value[k]);
         plugin.activate();
         std::vector<float> buffer = input.channels[0];
         for (uint32_t port : {kPortInLeft, kPortInRight, kPortOutLeft, kPortOutRight})
             plugin.connect(port, buffer.data());
         plugin.run(static_cast<uint32_t>(buffer.size()));
         Audio output;
         output.channels = {buffer, buffer};
         return output;
     },
     [](const Audio& input) {
         Audio both;
         both.channels = {input.channels[0], input.channels[0]};
         Audio expected = vst2Output({both}, 8, {kRotary});
         expected.channels[0] = expected.channels[1];
         return expected;
     }},
    {"run(0) between blocks, audio ports connected or not",
     [](const DspModule& module, const Audio& input) {
         DspInstance plugin(module, 48000);
         Knobs knobs = kRotary;
         for (int32_t k = 0; k < kNumKnobParams; ++k) plugin.connect(knobPort(k), &knobs.value[k]);
         plugin.activate();
         plugin.run(0);
         Audio output = silentLike(input);
         inBlocks(input.frames(), [&](size_t start, size_t frames) {
             std::vector<float> in[2] = {
                 {input.channels[0].begin() + start, input.channels[0].begin() + start + frames},
                 {input.channels[1].begin() + start, input.channels[1].begin() + start + frames}};
             plugin.connect(kPortInLeft, in[0].data());
             plugin.connect(kPortInRight, in[1].data());
             plugin.connect(kPortOutLeft, output.channels[0].data() + start);
             plugin.connect(kPortOutRight, output.channels[1].data() + start);
             plugin.run(0);
             plugin.run(static_cast<uint32_t>(frames));
             plugin.run(0);
             // A block with no audio to work on: nothing moves.
             for (uint32_t port : {kPortInLeft, kPortInRight, kPortOutLeft, kPortOutRight})
                 plugin.connect(port, nullptr);
             plugin.run(0);
             plugin.run(static_cast<uint32_t>(frames));
         });
         return output;
     }},
    {"knob ports left unconnected keep their last values",
     [](const DspModule& module, const Audio& input) {
         DspInstance plugin(module, 48000);
         plugin.activate();
         Audio output = silentLike(input);
         Knobs storage = kRotary;
         for (int32_t k = 0; k < kNumKnobParams; ++k)
             plugin.connect(knobPort(k), &storage.value[k]);
         bool first = true;
         inBlocks(input.frames(), [&](size_t start, size_t frames) {
             std::vector<float> in[2] = {
                 {input.channels[0].begin() + start, input.channels[0].begin() + start + frames},
                 {input.channels[1].begin() + start, input.channels[1].begin() + start + frames}};
             plugin.connect(kPortInLeft, in[0].data());
             plugin.connect(kPortInRight, in[1].data());
             plugin.connect(kPortOutLeft, output.channels[0].data() + start);
             plugin.connect(kPortOutRight, output.channels[1].data() + start);
             plugin.run(static_cast<uint32_t>(frames));
             if (first) {
                 // From here on nothing may read the old storage.
                 for (int32_t k = 0; k < kNumKnobParams; ++k) {
                     plugin.connect(knobPort(k), nullptr);
                     storage.value[k] = 0.0f;
                 }
                 plugin.connect(kPortRateCode, nullptr);
                 first = false;
             }
         });
         return output;
     }},
    {"activate after running makes a fresh instance's output",
     [](const DspModule& module, const Audio& input) {
         DspInstance plugin(module, 48000);
         plugin.activate();
         Audio before = noise(2, 48000, 7777, 5);
         Audio scratch = silentLike(before);
         inBlocks(before.frames(), [&](size_t start, size_t frames) {
             runFresh(plugin, before, scratch, start, frames, programKnobs(2));
         });
         plugin.deactivate();
         plugin.activate();
         Audio output = silentLike(input);
         runFresh(plugin, input, output, 0, input.frames(), kRotary);
         return output;
     }},
};

class Lv2HostHabits : public ::testing::TestWithParam<Habit> {
protected:
    DspModule module;
};

TEST_P(Lv2HostHabits, GiveTheVst2EditionsOutput) {
    const Habit& habit = GetParam();
    Audio input = noise(2, 48000, 20011, 3);
    EXPECT_TRUE(sameAudio(habit.drive(module, input), habit.expected(input)));
}

INSTANTIATE_TEST_SUITE_P(Hosts, Lv2HostHabits, ::testing::ValuesIn(kHabits));

// A knob changed in place, its port left where it is (a host that keeps
// its control values in one place), takes effect at the next run, whichever
// knob it is: one knob more changed at each segment.
TEST(Lv2Knobs, EachKnobChangedInPlaceTakesEffectAtTheNextRun) {
    DspModule module;
    const Knobs other{{0.5f, 0.3f, 0.6f, 0.2f, 0.9f}};
    std::vector<Audio> segments;
    std::vector<Knobs> knobs;
    Knobs now = kRotary;
    for (int32_t k = 0; k <= kNumKnobParams; ++k) {
        if (k > 0) now.value[k - 1] = other.value[k - 1];
        segments.push_back(noise(2, 48000, 1500, 40 + k));
        knobs.push_back(now);
    }
    DspInstance plugin(module, 48000);
    ASSERT_TRUE(plugin.valid());
    Knobs storage = kRotary;
    for (int32_t k = 0; k < kNumKnobParams; ++k) plugin.connect(knobPort(k), &storage.value[k]);
    plugin.activate();
    Audio output;
    output.channels.resize(2);
    for (size_t p = 0; p < segments.size(); ++p) {
        storage = knobs[p];
        Audio segment = silentLike(segments[p]);
        inBlocks(segment.frames(), [&](size_t start, size_t frames) {
            plugin.connect(kPortInLeft, segments[p].channels[0].data() + start);
            plugin.connect(kPortInRight, segments[p].channels[1].data() + start);
            plugin.connect(kPortOutLeft, segment.channels[0].data() + start);
            plugin.connect(kPortOutRight, segment.channels[1].data() + start);
            plugin.run(static_cast<uint32_t>(frames));
        });
        for (int c = 0; c < 2; ++c)
            output.channels[c].insert(output.channels[c].end(), segment.channels[c].begin(),
                                      segment.channels[c].end());
    }
    EXPECT_TRUE(sameAudio(output, vst2Output(segments, 8, knobs)));
}

// Control values no knob can make: they go to the processing as they are,
// so the VST 2 edition's saturations apply, and clean values afterwards
// sound clean again.
struct Hostile {
    const char* what;
    Knobs knobs;
};

void PrintTo(const Hostile& hostile, std::ostream* out) { *out << hostile.what; }

const Hostile kHostile[] = {
    {"NaN mix, both stages running", {{1.0f, 0.5f, 1.0f, 0.6f, kNaN}}},
    {"NaN depth on one stage, the other running", {{kNaN, 0.5f, 1.0f, 0.6f, 0.7f}}},
    {"NaN speeds", {{1.0f, kNaN, 1.0f, kNaN, 0.5f}}},
    {"infinite speeds", {{1.0f, kInf, 1.0f, kInf, 1.0f}}},
    {"infinite mix", {{1.0f, 0.5f, 1.0f, 0.6f, kInf}}},
    {"negative infinities", {{1.0f, -kInf, -kInf, 0.5f, -kInf}}},
    {"huge and negative speeds", {{0.8f, 1.0e30f, 0.9f, -3.0f, 1.0f}}},
    {"depths and mix above 1", {{5.0f, 0.3f, 2.0f, 0.4f, 3.0f}}},
    {"depth and mix below 0", {{-1.0f, 0.3f, 1.0f, 0.4f, -2.0f}}},
    {"subnormal values", {{1.0e-40f, 1.0e-41f, 1.0f, 1.0e-42f, 1.0e-39f}}},
};

class Lv2HostileValues : public ::testing::TestWithParam<Hostile> {
protected:
    DspModule module;
};

TEST_P(Lv2HostileValues, SaturateAsTheVst2EditionDoes) {
    const Knobs& hostile = GetParam().knobs;
    std::vector<Audio> segments = {noise(2, 48000, 6000, 7), noise(2, 48000, 6000, 8)};
    DspInstance plugin(module, 48000);
    ASSERT_TRUE(plugin.valid());
    plugin.activate();
    Audio output;
    output.channels.resize(2);
    for (size_t p = 0; p < segments.size(); ++p) {
        Audio segment = silentLike(segments[p]);
        inBlocks(segment.frames(), [&](size_t start, size_t frames) {
            runFresh(plugin, segments[p], segment, start, frames, p == 0 ? hostile : kRotary);
        });
        for (int c = 0; c < 2; ++c)
            output.channels[c].insert(output.channels[c].end(), segment.channels[c].begin(),
                                      segment.channels[c].end());
    }
    EXPECT_TRUE(sameAudio(output, vst2Output(segments, 8, {hostile, kRotary})));
}

INSTANTIATE_TEST_SUITE_P(Values, Lv2HostileValues, ::testing::ValuesIn(kHostile));

// Any rate a host can name gets an instance with its own factor and reports
// its code; at the four rates a code names, the output is the VST 2
// edition's with that code. A rate that names none gets no instance.
struct Rate {
    double hz;
    bool instance;
    int32_t code;
};

void PrintTo(const Rate& rate, std::ostream* out) { *out << rate.hz << " Hz"; }

const Rate kRates[] = {
    {0.0, false, 0},       {-44100.0, false, 0},  {std::nan(""), false, 0},
    {HUGE_VAL, false, 0},  {-HUGE_VAL, false, 0}, {1.0, true, 0},
    {22050.0, true, 0},    {44100.0, true, 7},    {44100.5, true, 0},
    {48000.0, true, 8},    {88200.0, true, 9},    {96000.0, true, 10},
    {192000.0, true, 0},   {1.0e6, true, 0},
};

class Lv2Rates : public ::testing::TestWithParam<Rate> {
protected:
    DspModule module;
};

TEST_P(Lv2Rates, InstanceFactorAndCode) {
    const Rate& rate = GetParam();
    DspInstance plugin(module, rate.hz);
    ASSERT_EQ(plugin.valid(), rate.instance);
    if (!rate.instance) return;

    plugin.activate();
    Audio input = noise(2, 48000, 9000, 11);
    Audio output = silentLike(input);
    float rateCode = -1.0f;
    inBlocks(input.frames(), [&](size_t start, size_t frames) {
        runFresh(plugin, input, output, start, frames, kRotary);
    });
    plugin.connect(kPortRateCode, &rateCode);
    plugin.run(0);
    EXPECT_EQ(rateCode, static_cast<float>(rate.code));

    if (rate.code != 0) {
        EXPECT_TRUE(sameAudio(output, vst2Output({input}, rate.code, {kRotary})));
    }
    // Whatever the factor, every gain stays within 0..1.
    for (int c = 0; c < 2; ++c)
        for (size_t i = 0; i < input.frames(); ++i) {
            float out = output.channels[c][i], in = input.channels[c][i];
            ASSERT_TRUE(std::isfinite(out)) << "channel " << c << " frame " << i;
            ASSERT_LE(std::fabs(out), std::fabs(in) * 1.000001f)
                << "channel " << c << " frame " << i;
        }
}

INSTANTIATE_TEST_SUITE_P(Instantiate, Lv2Rates, ::testing::ValuesIn(kRates));

}  // namespace
