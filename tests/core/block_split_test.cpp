// The processing cut into blocks of every size from 1 to 4096 frames, and
// into blocks of changing sizes with new values before each, against the
// written steps one sample at a time (tests/core/reference_process.h) on a
// table filled here by the original rule: the same bits, the same
// oscillator state, at both vector widths. The blocks are exactly as long
// as they say, so that a read past one shows under AddressSanitizer, the
// output has guard values after its end, so that a write past it shows in
// any build, and they start at every float offset from an aligned address,
// as a host's blocks cut at events do (UndefinedBehaviorSanitizer checks
// the loads' alignment).
//
// And the shared sine table: the same for every instance, every thread,
// equal entry for entry to one filled by the original rule.
#include <gtest/gtest.h>

#include <barrier>
#include <bit>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "core/TremoloPanner.h"
#include "core/factory_bank.h"
#include "core/parameters.h"
#include "core/rate.h"
#include "tests/core/lanes_fixture.h"
#include "tests/core/reference_process.h"

namespace {

// The table as each instance used to fill its own: the angle in single
// precision, 0.01 degree a step.
std::vector<float> originalTable() {
    std::vector<float> table(TremoloPanner::kPannerTableSize);
    float angle = 0.0f;
    for (float& entry : table) {
        entry = static_cast<float>(std::sin(static_cast<double>(angle) * (3.14159265358 / 180.0)));
        angle = static_cast<float>(static_cast<double>(angle) + 0.01);
    }
    return table;
}

const std::vector<float>& reference() {
    static const std::vector<float> table = originalTable();
    return table;
}

// A repeatable noisy signal in -1..1 with the occasional exact zero.
struct Signal {
    uint32_t state;
    explicit Signal(uint32_t seed) : state(seed) {}
    float next() {
        state = state * 1664525u + 1013904223u;
        if ((state >> 24) == 0) return 0.0f;
        return static_cast<float>(static_cast<int32_t>(state)) / 2147483648.0f;
    }
};

constexpr float kGuard = 12345.0f;
constexpr int32_t kGuardFrames = 8;

struct Knobs {
    float tremoloDepth, tremoloSpeed, pannerDepth, pannerSpeed, mix;
};

Knobs knobsOf(const FactoryProgram& program) {
    return {program.value(kTremoloDepth), program.value(kTremoloSpeed),
            program.value(kPannerDepth), program.value(kPannerSpeed), program.value(kMix)};
}

void setKnobs(TremoloPanner& sound, const Knobs& k) {
    sound.setValue(kTremoloDepth, k.tremoloDepth);
    sound.setValue(kTremoloSpeed, k.tremoloSpeed);
    sound.setValue(kPannerDepth, k.pannerDepth);
    sound.setValue(kPannerSpeed, k.pannerSpeed);
    sound.setValue(kMix, k.mix);
}

// One block of `frames` through the sound and the reference, in place or
// not, its buffers `offset` floats past an aligned address; fails on the
// first bit that differs, in the output, the guard values or the oscillator
// state.
void expectBlock(TremoloPanner& sound, ReferenceState& state, const Knobs& k, int32_t code,
                 Signal& signal, int32_t frames, bool inPlace, int32_t offset) {
    std::vector<float> inStoreL(offset + frames), inStoreR(offset + frames);
    float* const inL = inStoreL.data() + offset;
    float* const inR = inStoreR.data() + offset;
    for (int32_t i = 0; i < frames; ++i) {
        inL[i] = signal.next();
        inR[i] = signal.next();
    }
    std::vector<float> wantL(frames), wantR(frames);
    const ReferenceParameters p{k.tremoloDepth, k.tremoloSpeed, k.pannerDepth, k.pannerSpeed, k.mix,
                                code};
    referenceProcess(reference().data(), reference().data(), p, state, inL, inR, wantL.data(),
                     wantR.data(), frames);

    std::vector<float> outStoreL(offset + frames + kGuardFrames, kGuard);
    std::vector<float> outStoreR(offset + frames + kGuardFrames, kGuard);
    float* const outL = outStoreL.data() + offset;
    float* const outR = outStoreR.data() + offset;
    const float factor = rateFactorForCode(code);
    if (inPlace) {
        std::copy(inL, inL + frames, outL);
        std::copy(inR, inR + frames, outR);
        sound.process(outL, outR, outL, outR, frames, factor);
    } else {
        sound.process(inL, inR, outL, outR, frames, factor);
    }
    for (int32_t i = 0; i < frames; ++i) {
        ASSERT_EQ(std::bit_cast<uint32_t>(outL[i]), std::bit_cast<uint32_t>(wantL[i]))
            << "left frame " << i << " of " << frames;
        ASSERT_EQ(std::bit_cast<uint32_t>(outR[i]), std::bit_cast<uint32_t>(wantR[i]))
            << "right frame " << i << " of " << frames;
    }
    for (int32_t i = frames; i < frames + kGuardFrames; ++i) {
        ASSERT_EQ(outL[i], kGuard) << "written past a block of " << frames;
        ASSERT_EQ(outR[i], kGuard) << "written past a block of " << frames;
    }
    ASSERT_EQ(std::bit_cast<uint32_t>(sound.getTremoloPhase()),
              std::bit_cast<uint32_t>(state.tremoloPhase));
    ASSERT_EQ(sound.getTremoloIndex(), state.tremoloIndex);
    ASSERT_EQ(std::bit_cast<uint32_t>(sound.getPannerPhase()),
              std::bit_cast<uint32_t>(state.pannerPhase));
    ASSERT_EQ(sound.getPannerIndex(), state.pannerIndex);
}

// Every block size from 1 to 4096: a fresh instance runs two blocks of the
// size and a third of a size that leaves a different remainder, so that the
// oscillators' kept state crosses from block to block at every offset.
TEST_P(AtEachWidth, EveryBlockSizeFrom1To4096GivesTheWrittenSteps) {
    struct Case {
        const char* name;
        int32_t program;
        int32_t code;
    };
    // Both stages at 48 kHz and 96 kHz, the tremolo alone at 44.1 kHz.
    const Case cases[] = {{"Rotary 48k", 9, 8}, {"Rotary 96k", 9, 10}, {"SlowHand 44.1k", 3, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Knobs knobs = knobsOf(kFactoryPrograms[c.program]);
        for (int32_t size = 1; size <= 4096; ++size) {
            SCOPED_TRACE(testing::Message() << "blocks of " << size);
            TremoloPanner sound;
            setKnobs(sound, knobs);
            ReferenceState state;
            Signal signal(static_cast<uint32_t>(size));
            const int32_t sizes[] = {size, size, size / 2 + 3};
            for (int32_t b = 0; b < 3; ++b) {
                expectBlock(sound, state, knobs, c.code, signal, sizes[b], b == 1, (size + b) % 4);
                if (HasFatalFailure()) return;
            }
        }
    }
}

// Blocks of changing sizes, short ones above all (a host cuts its block at
// every parameter event), with the values and the rate changed before
// every block: stages switched on and off, speeds changed under a kept
// oscillator, programs jumped between, unclamped values.
TEST_P(AtEachWidth, BlocksCutAtEveryChangeGiveTheWrittenSteps) {
    const int32_t sizes[] = {1, 2, 3, 5, 7, 8, 9, 13, 1, 15, 16, 17, 31, 4, 64, 6, 65, 127, 333};
    const int32_t codes[] = {7, 8, 9, 10, 0};
    const float depths[] = {0.0f, 0.2f, 0.5f, 1.0f, 1.7f, -0.4f};
    const float speeds[] = {0.0f, 0.01f, 0.33f, 1.0f, 2.5f, -0.1f};
    Signal choice(77u), signal(5u);
    auto pick = [&](const auto& values) {
        return values[static_cast<size_t>((choice.next() + 1.0f) * 0.5f * 0.999f *
                                          std::size(values))];
    };
    TremoloPanner sound;
    ReferenceState state;
    Knobs knobs = knobsOf(kFactoryPrograms[9]);
    int32_t code = 8;
    for (int32_t b = 0; b < 3000; ++b) {
        switch (b % 5) {
            case 0: knobs = knobsOf(kFactoryPrograms[b / 5 % kNumFactoryPrograms]); break;
            case 1: knobs.tremoloSpeed = pick(speeds); break;
            case 2: knobs.pannerDepth = pick(depths); break;
            case 3: knobs.mix = pick(depths); break;
            default: code = pick(codes); break;
        }
        setKnobs(sound, knobs);
        expectBlock(sound, state, knobs, code, signal, sizes[b % std::size(sizes)], b % 3 == 0,
                    b % 5);
        if (HasFatalFailure()) return;
    }
}

// At both widths through the instantiation in process_test.cpp.

TEST(SineTable, IsTheOriginalTableEntryForEntry) {
    TremoloPanner sound;
    EXPECT_EQ(std::memcmp(sound.getPannerTable(), reference().data(),
                          sizeof(float) * TremoloPanner::kPannerTableSize),
              0);
    EXPECT_EQ(sound.getTremoloTable(), sound.getPannerTable());
}

// Threads that create the first instances at the same moment all get the
// one table, filled once (ThreadSanitizer sees any write that races with a
// read), and later instances get it too.
TEST(SineTable, ThreadsCreatingTheFirstInstancesAtOnceShareOneTable) {
    constexpr int kThreads = 8;
    std::barrier start(kThreads);
    const float* tables[kThreads] = {};
    float firsts[kThreads] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            TremoloPanner sound;
            tables[t] = sound.getPannerTable();
            firsts[t] = tables[t][9000];
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(tables[t], tables[0]) << t;
        EXPECT_EQ(firsts[t], 1.0f) << t;
    }
    TremoloPanner later;
    EXPECT_EQ(later.getPannerTable(), tables[0]);
    EXPECT_EQ(std::memcmp(tables[0], reference().data(),
                          sizeof(float) * TremoloPanner::kPannerTableSize),
              0);
}

}  // namespace
