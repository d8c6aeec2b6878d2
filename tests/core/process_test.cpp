/*
 * Holds the effect to the plainly written referenceProcess, bit for bit, and pins down its edge
 * behaviour with direct checks. The comparisons go through expectBlockMatches: a seeded Signal
 * fills the input, the reference runs with the parameters read back from the effect, the effect
 * processes the same block, and then output and oscillator state are compared. The ReferenceState
 * belongs to the test and is carried from block to block beside the effect's own state, so the two
 * must start fresh together and see the same blocks. The AtEachWidth tests run at four and eight
 * lanes, the plain Process tests at whatever width is in force.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "SoundUnderTest.h"
#include "core/vector_width.h"
#include "lanes_fixture.h"
#include "reference_process.h"

namespace {

// A repeatable noisy signal in -1..1 with the occasional exact zero.
struct Signal {
    uint32_t state;
    explicit Signal(uint32_t seed) : state(seed) {}
    float next() {
        // Unsigned arithmetic wraps at 2^32, so the sequence depends on the seed alone and a
        // failure can be repeated.
        state = state * 1664525u + 1013904223u;
        // True for one state value in 256, which is how the exact zeros arise.
        if ((state >> 24) == 0) return 0.0f;
        // Read as signed, half of the states are negative. The conversion to float rounds, so the
        // largest states come out as exactly 1.
        return static_cast<float>(static_cast<int32_t>(state)) / 2147483648.0f;
    }
};

struct Stereo {
    std::vector<float> left, right;
    explicit Stereo(int32_t frames) : left(frames), right(frames) {}
    float* channels[2];
    // Sets both pointers afresh at each call, because a copied Stereo brings along channel
    // pointers into the source's vectors.
    float** pointers() {
        channels[0] = left.data();
        channels[1] = right.data();
        return channels;
    }
};

// The order follows the fields of ReferenceParameters. The first five are all floats, so two
// swapped entries would still compile and the reference would compute a different sound.
ReferenceParameters parametersOf(SoundUnderTest& effect) {
    return {effect.getParameter(kTremoloDepth), effect.getParameter(kTremoloSpeed),
            effect.getParameter(kPannerDepth),  effect.getParameter(kPannerSpeed),
            effect.getParameter(kMix),          effect.getRateCode()};
}

// Runs one block through the effect and through the reference; fails on the
// first sample or state field that differs in any bit.
void expectBlockMatches(SoundUnderTest& effect, ReferenceState& reference, Signal& signal,
                        int32_t frames, bool inPlace) {
    Stereo in(frames), out(frames), expected(frames);
    for (int32_t i = 0; i < frames; ++i) {
        in.left[i] = signal.next();
        in.right[i] = signal.next();
    }
    // Has to run before the effect: in place, processReplacing overwrites the input that the
    // reference needs.
    referenceProcess(effect.getTremoloTable(), effect.getPannerTable(), parametersOf(effect),
                     reference, in.left.data(), in.right.data(), expected.left.data(),
                     expected.right.data(), frames);
    if (inPlace) {
        effect.processReplacing(in.pointers(), in.pointers(), frames);
        // Brings the in-place result to where the comparison looks for it.
        out = in;
    } else {
        effect.processReplacing(in.pointers(), out.pointers(), frames);
    }
    for (int32_t i = 0; i < frames; ++i) {
        // Comparing bits tells 0.0 from -0.0, which a comparison of the floats would let through.
        ASSERT_EQ(std::bit_cast<uint32_t>(out.left[i]), std::bit_cast<uint32_t>(expected.left[i]))
            << "left sample " << i << " of " << frames;
        ASSERT_EQ(std::bit_cast<uint32_t>(out.right[i]),
                  std::bit_cast<uint32_t>(expected.right[i]))
            << "right sample " << i << " of " << frames;
    }
    // The state is checked as well, since a phase that is off by one bit may not show in the
    // samples until a later block.
    ASSERT_EQ(std::bit_cast<uint32_t>(effect.getTremoloPhase()),
              std::bit_cast<uint32_t>(reference.tremoloPhase));
    ASSERT_EQ(effect.getTremoloIndex(), reference.tremoloIndex);
    ASSERT_EQ(std::bit_cast<uint32_t>(effect.getPannerPhase()),
              std::bit_cast<uint32_t>(reference.pannerPhase));
    ASSERT_EQ(effect.getPannerIndex(), reference.pannerIndex);
}

// 64, 512 and 1000 divide evenly into four and eight lanes; the other lengths leave a remainder,
// and 1, 2 and 3 are shorter than one vector.
const int32_t kOddBlocks[] = {1, 3, 7, 64, 127, 512, 1000, 4099, 2, 333};

TEST_P(AtEachWidth, MatchesTheWrittenStepsForEveryProgramAndRateCode) {
    for (int32_t program = 0; program < 10; ++program) {
        for (float code : {7.0f, 8.0f, 9.0f, 10.0f, 0.0f}) {
            SCOPED_TRACE(testing::Message() << "program " << program << " code " << code);
            SoundUnderTest effect;
            effect.setProgram(program);
            effect.setRateCode(code);
            ReferenceState reference;
            Signal signal(1234u + program);
            int64_t done = 0;
            // Long enough for the slowest program's tremolo to wrap.
            for (int32_t b = 0; done < 80000; ++b) {
                int32_t frames = kOddBlocks[b % std::size(kOddBlocks)];
                // With ten lengths in the cycle, a given length meets the same choice each time:
                // those at odd indexes, such as 3 and 4099, run in place and the rest do not.
                expectBlockMatches(effect, reference, signal, frames, b % 2 == 1);
                // An ASSERT inside the helper returns from the helper alone, so the test has to
                // notice the failure and stop by itself.
                if (HasFatalFailure()) return;
                done += frames;
            }
        }
    }
}

TEST_P(AtEachWidth, MatchesTheWrittenStepsWhileValuesChangeBetweenBlocks) {
    // Unclamped values, stages switched on and off, every rate code: each
    // block's values are drawn afresh.
    const float depths[] = {0.0f, 0.2f, 0.5f, 1.0f, 1.7f, -0.4f};
    const float speeds[] = {0.0f, 0.01f, 0.33f, 1.0f, 2.5f, -0.1f};
    const float mixes[] = {0.0f, 0.25f, 1.0f, 1.3f, -0.2f};
    const float codes[] = {7.0f, 8.0f, 9.0f, 10.0f, 0.0f, 12.0f};
    // Effect and reference keep their state through all 600 blocks, so a stage that is switched
    // off must later resume from the phase at which it stopped.
    SoundUnderTest effect;
    ReferenceState reference;
    // The choices have a generator of their own, so the audio values do not depend on how many
    // draws the settings take.
    Signal signal(99u), choice(7u);
    auto pick = [&](const auto& values) {
        // Maps -1..1 onto the indexes. The 0.999 is needed because next() can return exactly 1:
        // with six values that gives 5.994 and index 5, where the plain scale would give 6, past
        // the end.
        return values[static_cast<size_t>((choice.next() + 1.0f) * 0.5f * 0.999f * std::size(values))];
    };
    for (int32_t b = 0; b < 600; ++b) {
        effect.setParameter(kTremoloDepth, pick(depths));
        effect.setParameter(kTremoloSpeed, pick(speeds));
        effect.setParameter(kPannerDepth, pick(depths));
        effect.setParameter(kPannerSpeed, pick(speeds));
        effect.setParameter(kMix, pick(mixes));
        if (b % 7 == 0) effect.setRateCode(pick(codes));
        expectBlockMatches(effect, reference, signal, kOddBlocks[b % std::size(kOddBlocks)],
                           b % 3 == 0);
        if (HasFatalFailure()) return;
    }
}

TEST_P(AtEachWidth, MatchesTheWrittenStepsForIncrementsJustBelowTheTableLength) {
    // Speeds far above 1 whose increments still fit in one table length: the
    // single subtraction of the written steps is all that may happen.
    struct Case {
        float tremoloSpeed, pannerSpeed;
    };
    // The last pair moves about 18001.9 and 36003 entries per sample. From a phase of 18000 the
    // tremolo reaches 36001.9, and one subtraction of 18002 leaves 17999.9, inside the table
    // again.
    const Case cases[] = {{1.0f, 1.0f}, {37.3f, 91.1f}, {1000.0f, 2000.0f}, {1800.19f, 3600.3f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tremoloSpeed << " " << c.pannerSpeed);
        SoundUnderTest effect;
        effect.setProgram(9);
        effect.setParameter(kTremoloSpeed, c.tremoloSpeed);
        effect.setParameter(kPannerSpeed, c.pannerSpeed);
        ReferenceState reference;
        Signal signal(5u);
        for (int32_t b = 0; b < 40; ++b) {
            expectBlockMatches(effect, reference, signal, kOddBlocks[b % std::size(kOddBlocks)],
                               false);
            if (HasFatalFailure()) return;
        }
    }
}

// The speed whose increment at code 7, (speed * 10) * 1, is exactly `increment`.
float speedFor(float increment) {
    float speed = increment / 10.0f;
    // The division rounds and so does the multiplication back, so the quotient may miss.
    // Neighbouring floats are then tried one by one in the direction that corrects the error; the
    // limit ends the search where none fits.
    for (int n = 0; n < 64; ++n) {
        if (speed * 10.0f == increment) return speed;
        speed = std::nextafter(speed, speed * 10.0f < increment ? 1e9f : 0.0f);
    }
    // NaN marks an increment that no tried speed reaches; the caller asserts on it before using
    // the speed.
    return std::numeric_limits<float>::quiet_NaN();
}

// Increments at which the float steps are no fixed stride: halfway between
// two grid points of a binade the phase reaches (the tie goes to the even
// one, which depends on the phase), too fine for whole numbers at 2^-40,
// below half a grid point of a high phase (the phase stands still), and
// whole numbers that land on the length exactly. A warm-up speed first takes
// the phases high where the case needs it.
TEST_P(AtEachWidth, MatchesTheWrittenStepsWhereTheStrideDoesNotHold) {
    struct Case {
        const char* name;
        // 0 means that there is no warm-up.
        float warmUpSpeed;
        float increment;
    };
    // Floats between 16384 and 32768 lie 2^-9 apart, so an increment ending in 2^-10 falls halfway
    // between two of them. The next two cases do the same with the spacings 2^-10 and 2^-13 of the
    // lower ranges.
    const Case cases[] = {
        {"tie at 16384..32768", 0.0f, 1.0f + 0x1p-10f},
        {"tie at 8192..16384", 0.0f, 3.0f + 0x1p-11f},
        {"tie at 1024..2048", 0.0f, 7.0f + 0x1p-14f},
        {"half a unit finer than 2^-40", 0.0f, 0x1.000028p-20f},
        {"below half a grid point", 1.0f, 0x1p-12f},
        {"whole numbers onto the length", 0.0f, 1.0f},
        {"two per sample", 0.0f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float speed = speedFor(c.increment);
        ASSERT_FALSE(std::isnan(speed));
        SoundUnderTest effect;
        effect.setProgram(9);
        ReferenceState reference;
        Signal signal(11u);
        // Counts the warm-up frames too, so the main loop runs for what is left of the 80000.
        int64_t done = 0;
        if (c.warmUpSpeed > 0.0f) {
            effect.setParameter(kTremoloSpeed, c.warmUpSpeed);
            effect.setParameter(kPannerSpeed, c.warmUpSpeed);
            // At 10 per sample, ten blocks of 333 take the panner to 33300 and the tremolo,
            // wrapped once, to 15298. Floats near 15298 lie 2^-10 apart and those near 33300 lie
            // 2^-8 apart, so adding 2^-12 rounds back to the same phase in both. The limit on done
            // ends the loop should the phase fail to climb.
            while (effect.getPannerPhase() < 30000.0f && done < 100000) {
                expectBlockMatches(effect, reference, signal, 333, false);
                if (HasFatalFailure()) return;
                done += 333;
            }
        }
        effect.setParameter(kTremoloSpeed, speed);
        effect.setParameter(kPannerSpeed, speed);
        // Past both wraps for the whole-number cases, through the binades
        // of the ties.
        for (int32_t b = 0; done < 80000; ++b) {
            int32_t frames = kOddBlocks[b % std::size(kOddBlocks)];
            expectBlockMatches(effect, reference, signal, frames, b % 2 == 0);
            if (HasFatalFailure()) return;
            done += frames;
        }
    }
}

TEST(Process, FreshInstanceScalesTheFirstSampleByOneMinusDepth) {
    SoundUnderTest effect;
    Stereo in(1), out(1);
    in.left[0] = 0.5f;
    in.right[0] = -0.25f;
    effect.processReplacing(in.pointers(), out.pointers(), 1);
    // The sample is scaled before the phase moves, so the table's first entry is the one that
    // counts, and it has to add nothing to 1 - depth.
    EXPECT_EQ(out.left[0], 0.5f * (1.0f - 0.634999f));
    EXPECT_EQ(out.right[0], -0.25f * (1.0f - 0.634999f));
    EXPECT_FLOAT_EQ(effect.getTremoloPhase(), 1.74999f);
    EXPECT_EQ(effect.getTremoloIndex(), 1);
    // A fresh instance leaves the panner idle, so its phase has not moved.
    EXPECT_EQ(effect.getPannerPhase(), 0.0f);
    EXPECT_EQ(effect.getPannerIndex(), 0);
}

TEST(Process, FullDepthAndMixSilenceTheFirstSample) {
    SoundUnderTest effect;
    effect.setParameter(kTremoloDepth, 1.0f);
    Stereo in(1), out(1);
    in.left[0] = 0.8f;
    in.right[0] = -0.6f;
    effect.processReplacing(in.pointers(), out.pointers(), 1);
    EXPECT_EQ(out.left[0], 0.0f);
    // The right sample may come out as -0.0, a negative input times 0; EXPECT_EQ takes that as
    // equal to 0.0.
    EXPECT_EQ(out.right[0], 0.0f);
}

TEST(Process, DryMixPassesTheInputWhileBothPhasesAdvance) {
    SoundUnderTest effect;
    effect.setProgram(9);
    effect.setParameter(kMix, 0.0f);
    Signal signal(3u);
    Stereo in(777), out(777);
    for (int32_t i = 0; i < 777; ++i) {
        in.left[i] = signal.next();
        in.right[i] = signal.next();
    }
    effect.processReplacing(in.pointers(), out.pointers(), 777);
    // With a mix of 0 a stage comes down to wet * 0 + 1 * dry, which returns the dry value without
    // rounding.
    EXPECT_EQ(out.left, in.left);
    EXPECT_EQ(out.right, in.right);
    EXPECT_GT(effect.getTremoloPhase(), 0.0f);
    EXPECT_GT(effect.getPannerPhase(), 0.0f);
}

TEST(Process, IdleStagesKeepTheirPhaseAndCopyTheInput) {
    struct Case {
        int32_t index;
        float value;
    };
    // Each entry idles the panner of program 9 one way and the tremolo another.
    const Case cases[] = {
        {kPannerDepth, 0.0f},  {kPannerSpeed, 0.0f},  {kPannerSpeed, -1.0f},
        {kPannerDepth, std::nanf("")}, {kPannerSpeed, std::nanf("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.value);
        SoundUnderTest effect;
        effect.setProgram(9);
        Stereo in(100), out(100);
        // A run over silence first moves both phases off 0, so that a stage which resets its phase
        // can be told from one that keeps it.
        effect.processReplacing(in.pointers(), out.pointers(), 100);
        float pannerPhase = effect.getPannerPhase();
        int32_t pannerIndex = effect.getPannerIndex();
        effect.setParameter(c.index, c.value);
        // Idles the tremolo through the other kind of parameter: a panner depth goes with a
        // tremolo speed and the reverse. NaN has to idle a stage just as 0 does, since NaN > 0 is
        // false.
        effect.setParameter(c.index == kPannerDepth ? kTremoloSpeed : kTremoloDepth, c.value);
        Signal signal(11u);
        for (int32_t i = 0; i < 100; ++i) {
            in.left[i] = signal.next();
            in.right[i] = signal.next();
        }
        float tremoloPhase = effect.getTremoloPhase();
        effect.processReplacing(in.pointers(), out.pointers(), 100);
        EXPECT_EQ(out.left, in.left);
        EXPECT_EQ(out.right, in.right);
        EXPECT_EQ(effect.getPannerPhase(), pannerPhase);
        EXPECT_EQ(effect.getPannerIndex(), pannerIndex);
        EXPECT_EQ(effect.getTremoloPhase(), tremoloPhase);
    }
}

TEST(Process, RateCodeScalesBothIncrements) {
    struct Case {
        float code;
        float factor;
    };
    // The codes that name a rate, and others (factor 1). How an edition's
    // host values become codes is the edition's (tests/engine for VST 2).
    const Case cases[] = {
        {7.0f, 1.0f},  {8.0f, 0.91875f}, {9.0f, 0.5f},   {10.0f, 0.459375f},
        {6.0f, 1.0f},  {11.0f, 1.0f},    {-7.0f, 1.0f},  {0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SoundUnderTest effect;
        effect.setProgram(9);  // both stages run
        effect.setRateCode(c.code);
        Stereo in(1), out(1);
        effect.processReplacing(in.pointers(), out.pointers(), 1);
        // Compared exactly, so speed times 10 has to be rounded before the factor is applied.
        // Which operand of a product comes first does not matter, as the panner's line shows.
        EXPECT_EQ(effect.getTremoloPhase(), (0.63499f * 10.0f) * c.factor) << c.code;
        EXPECT_EQ(effect.getPannerPhase(), c.factor * (0.63999f * 10.0f)) << c.code;
    }
    SoundUnderTest at44, at88;
    at44.setProgram(9);
    at88.setProgram(9);
    at88.setRateCode(9.0f);
    Stereo in(1), out(1);
    at44.processReplacing(in.pointers(), out.pointers(), 1);
    at88.processReplacing(in.pointers(), out.pointers(), 1);
    // Code 9 halves the increment, and halving is exact in binary here, so doubling gives back the
    // other phase to the bit.
    EXPECT_EQ(at88.getTremoloPhase() * 2.0f, at44.getTremoloPhase());
    EXPECT_EQ(at88.getPannerPhase() * 2.0f, at44.getPannerPhase());
}

TEST(Process, NoFramesWriteNothingAndChangeNothing) {
    // The smallest int32_t is the hardest of these: it cannot be negated, and taking a vector's
    // width from it would overflow.
    for (int32_t frames : {0, -1, -4096, std::numeric_limits<int32_t>::min()}) {
        SoundUnderTest effect;
        effect.setProgram(9);
        Stereo in(8), out(8);
        for (float& s : in.left) s = 0.5f;
        // 42 is a mark that neither silence nor a copy of the input could leave behind.
        for (float& s : out.left) s = 42.0f;
        for (float& s : out.right) s = 42.0f;
        effect.processReplacing(in.pointers(), out.pointers(), frames);
        for (int32_t i = 0; i < 8; ++i) {
            EXPECT_EQ(out.left[i], 42.0f);
            EXPECT_EQ(out.right[i], 42.0f);
        }
        EXPECT_EQ(effect.getTremoloPhase(), 0.0f);
        EXPECT_EQ(effect.getTremoloIndex(), 0);
        EXPECT_EQ(effect.getPannerPhase(), 0.0f);
        EXPECT_EQ(effect.getPannerIndex(), 0);
    }
}

TEST(Process, HugeAndInfiniteSpeedsKeepEveryIndexInsideItsTable) {
    const float inf = std::numeric_limits<float>::infinity();
    // A speed of 3600.4 moves the tremolo by 36004, two table lengths: from phase 0 a single
    // subtraction of 18002 would leave 18002, one past the last index. The largest float times 10
    // overflows to infinity. The reference subtracts once, so these speeds are checked by range
    // instead.
    const float speeds[] = {1800.2f, 3600.4f, 5000.0f, 123456.7f, 3.0e7f, 1e30f,
                            std::numeric_limits<float>::max(), inf};
    for (float speed : speeds) {
        SCOPED_TRACE(speed);
        SoundUnderTest effect;
        effect.setProgram(9);
        effect.setParameter(kTremoloSpeed, speed);
        effect.setParameter(kPannerSpeed, speed);
        Signal signal(17u);
        Stereo in(513), out(513);
        for (int32_t b = 0; b < 8; ++b) {
            for (int32_t i = 0; i < 513; ++i) {
                in.left[i] = signal.next();
                in.right[i] = signal.next();
            }
            effect.processReplacing(in.pointers(), out.pointers(), 513);
            // NaN fails this comparison too, so a phase spoilt by infinity minus infinity is
            // caught here.
            ASSERT_GE(effect.getTremoloPhase(), 0.0f);
            ASSERT_LT(effect.getTremoloPhase(), 18002.0f);
            ASSERT_GE(effect.getTremoloIndex(), 0);
            ASSERT_LT(effect.getTremoloIndex(), SoundUnderTest::kTremoloTableSize);
            ASSERT_GE(effect.getPannerPhase(), 0.0f);
            ASSERT_LT(effect.getPannerPhase(), 36004.0f);
            ASSERT_GE(effect.getPannerIndex(), 0);
            ASSERT_LT(effect.getPannerIndex(), SoundUnderTest::kPannerTableSize);
            for (int32_t i = 0; i < 513; ++i) {
                // Gains never exceed 1, so nothing grows.
                ASSERT_LE(std::fabs(out.left[i]), std::fabs(in.left[i]));
                ASSERT_LE(std::fabs(out.right[i]), std::fabs(in.right[i]));
            }
        }
    }
}

// Every AtEachWidth test of the engine's tests, this file's and the others'.
INSTANTIATE_TEST_SUITE_P(Process, AtEachWidth, testing::Values(4, 8), lanesName);

}  // namespace

namespace {

// A stage that does not run may still hold an absurd speed: the running
// stage's output must be what it is without it, and nothing may convert
// the idle stage's increment.
TEST(Process, AnIdleStageMayHoldAnInfiniteSpeed) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        int32_t program;  // one whose other stage is idle
        int32_t idleSpeed;
        int32_t idleDepth;
    };
    const Case cases[] = {
        {"panner idle", 3, kPannerSpeed, kPannerDepth},
        {"tremolo idle", 2, kTremoloSpeed, kTremoloDepth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundUnderTest plain, absurd;
        for (SoundUnderTest* e : {&plain, &absurd}) {
            e->setProgram(c.program);
            // Depth 0 idles the stage in both effects whatever the program has set, which leaves
            // the infinite speed as their one difference.
            e->setParameter(c.idleDepth, 0.0f);
        }
        absurd.setParameter(c.idleSpeed, inf);
        Signal signal(5u);
        // 515 frames leave three over at four lanes and at eight, so the tail after the whole
        // vectors is covered as well.
        Stereo in(515), a(515), b(515);
        for (int32_t i = 0; i < 515; ++i) {
            in.left[i] = signal.next();
            in.right[i] = signal.next();
        }
        plain.processReplacing(in.pointers(), a.pointers(), 515);
        absurd.processReplacing(in.pointers(), b.pointers(), 515);
        // A NaN in either output fails this as well, being unequal even to itself.
        EXPECT_EQ(a.left, b.left);
        EXPECT_EQ(a.right, b.right);
    }
}

}  // namespace
