// Depths and mix are read afresh for every sample. With another thread
// flipping the mix between two values while a block runs, every output
// sample must be what the written steps give for one of the values at each
// stage: never a blend of stale and new arithmetic, never a value from
// neither.
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <thread>
#include <vector>

#include "SoundUnderTest.h"
#include "lanes_fixture.h"
#include "reference_process.h"

namespace {

TEST_P(AtEachWidth, EverySampleUsesAMixThatWasSetWhileTheBlockRan) {
    const float mixes[2] = {0.25f, 0.75f};
    SoundUnderTest effect;
    effect.setProgram(9);  // both stages
    effect.setParameter(kMix, mixes[0]);
    const ReferenceParameters base = {effect.getParameter(kTremoloDepth),
                                      effect.getParameter(kTremoloSpeed),
                                      effect.getParameter(kPannerDepth),
                                      effect.getParameter(kPannerSpeed), mixes[0], 7};

    std::atomic<bool> running{true};
    std::thread flipper([&] {
        for (uint32_t n = 0; running.load(std::memory_order_relaxed) && n < 50000000u; ++n)
            effect.setParameter(kMix, mixes[n & 1]);
    });

    const int32_t longest = 509;
    std::vector<float> inL(longest), inR(longest), outL(longest), outR(longest);
    for (int32_t i = 0; i < longest; ++i) {
        inL[i] = 0.9f - 0.003f * i;
        inR[i] = -0.4f + 0.002f * i;
    }
    ReferenceState state;
    int32_t unexplained = 0, mixed = 0;
    // Long blocks, then short ones with a tail, in which a flip falls
    // between a block's last two groups far more often.
    for (int32_t block = 0; block < 16200; ++block) {
        const int32_t frames = block < 200 ? longest : block < 8200 ? 13 : 9;
        float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {outL.data(), outR.data()};
        effect.processReplacing(in, out, frames);
        for (int32_t i = 0; i < frames; ++i) {
            // The four pairs (tremolo's mix, panner's mix) one sample can see.
            bool explained = false;
            ReferenceState next;
            for (int32_t pair = 0; pair < 4; ++pair) {
                ReferenceParameters p = base;
                ReferenceState s = state;
                float l = 0, r = 0;
                p.mix = mixes[pair & 1];
                // Tremolo with the first mix, then the panner with the second.
                ReferenceParameters tremoloOnly = p;
                tremoloOnly.pannerDepth = 0;
                referenceProcess(effect.getTremoloTable(), effect.getPannerTable(), tremoloOnly, s,
                                 &inL[i], &inR[i], &l, &r, 1);
                ReferenceParameters pannerOnly = p;
                pannerOnly.tremoloDepth = 0;
                pannerOnly.mix = mixes[pair >> 1];
                float l2 = 0, r2 = 0;
                referenceProcess(effect.getTremoloTable(), effect.getPannerTable(), pannerOnly, s,
                                 &l, &r, &l2, &r2, 1);
                next = s;
                if (std::bit_cast<uint32_t>(l2) == std::bit_cast<uint32_t>(outL[i]) &&
                    std::bit_cast<uint32_t>(r2) == std::bit_cast<uint32_t>(outR[i])) {
                    explained = true;
                    if (pair == 1 || pair == 2) ++mixed;
                }
            }
            if (!explained) ++unexplained;
            state = next;
        }
    }
    running.store(false);
    flipper.join();
    EXPECT_EQ(unexplained, 0);
    EXPECT_EQ(effect.getTremoloPhase(), state.tremoloPhase);
    EXPECT_EQ(effect.getPannerIndex(), state.pannerIndex);
    // Not asserted, since scheduling decides it: how often the two stages of
    // one sample saw different values.
    RecordProperty("samples with two mixes", mixed);
}

}  // namespace
