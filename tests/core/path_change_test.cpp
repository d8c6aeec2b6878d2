// A stage's oscillator across a block that leaves the vector loop. The loop
// keeps each oscillator's position as a whole-number run from block to
// block and hands back the float phase only when something asks; a block
// that takes the float steps instead (the other stage synced, or its speed
// a whole table length or more) must go on from where the run stood, and the
// loop's next block from where those steps left it. Each case runs the
// same song through two instances that differ only in the other stage, and
// the stage under test must stand at the very same phase after every block.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "core/TremoloPanner.h"
#include "core/factory_bank.h"
#include "core/note_values.h"
#include "core/parameters.h"
#include "core/song_position.h"
#include "tests/core/lanes_fixture.h"

namespace {

constexpr float kFactor48k = 0.91875f;

struct Case {
    const char* name;
    // The stage under test runs free throughout; the other one, in the
    // instance that leaves the loop, is synced or absurdly fast for the
    // middle blocks only, and silent (depth 0) in the other instance.
    TremoloPanner::Stage free;
    int32_t otherSync;  // note value for the other stage in the middle blocks
    float otherSpeed;   // its speed in the middle blocks
};

uint32_t bitsOf(float x) { return std::bit_cast<uint32_t>(x); }

TEST_P(AtEachWidth, AFreeStageGoesOnWhereItStoodAcrossABlockOffTheVectorLoop) {
    const Case cases[] = {
        {"panner synced beside a free tremolo", TremoloPanner::kTremoloStage, 8, 0.64f},
        {"tremolo synced beside a free panner", TremoloPanner::kPannerStage, 12, 0.63f},
        {"panner a table length a sample", TremoloPanner::kTremoloStage, 0, 5000.0f},
        {"tremolo a table length a sample", TremoloPanner::kPannerStage, 0, 2000.0f},
    };
    // Blocks long enough for the free stage's run to lead (and to cross
    // binades), short ones, and odd sizes around the vector's width.
    const int32_t sizes[] = {333, 7, 8, 9, 64, 1, 4099, 15, 17};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool tremoloFree = c.free == TremoloPanner::kTremoloStage;
        const int32_t otherDepth = tremoloFree ? kPannerDepth : kTremoloDepth;
        const int32_t otherSpeed = tremoloFree ? kPannerSpeed : kTremoloSpeed;
        const auto otherStage =
            tremoloFree ? TremoloPanner::kPannerStage : TremoloPanner::kTremoloStage;
        TremoloPanner leaving, staying;
        for (int32_t k = 0; k < kNumKnobParams; ++k) {
            leaving.setValue(k, kFactoryPrograms[9].value(k));
            staying.setValue(k, kFactoryPrograms[9].value(k));
        }
        leaving.setValue(otherDepth, 0.0f);
        staying.setValue(otherDepth, 0.0f);
        std::vector<float> l(4099, 0.25f), r(4099, -0.5f);
        SongClock clock;
        for (int32_t b = 0; b < 27; ++b) {
            // Blocks 9 to 17: the other stage sounds in `leaving` only.
            const bool middle = b >= 9 && b < 18;
            leaving.setValue(otherDepth, middle ? 1.0f : 0.0f);
            leaving.setValue(otherSpeed, middle ? c.otherSpeed : 0.0f);
            leaving.setSync(otherStage, middle ? c.otherSync : kNoteValueFree);
            const int32_t frames = sizes[b % std::size(sizes)];
            leaving.process(l.data(), r.data(), l.data(), r.data(), frames, kFactor48k, clock);
            staying.process(l.data(), r.data(), l.data(), r.data(), frames, kFactor48k, clock);
            clock.framesSinceAnchor += frames;
            const float phase = tremoloFree ? leaving.getTremoloPhase() : leaving.getPannerPhase();
            const float want = tremoloFree ? staying.getTremoloPhase() : staying.getPannerPhase();
            const int32_t index =
                tremoloFree ? leaving.getTremoloIndex() : leaving.getPannerIndex();
            const int32_t wantIndex =
                tremoloFree ? staying.getTremoloIndex() : staying.getPannerIndex();
            ASSERT_EQ(bitsOf(phase), bitsOf(want)) << "after block " << b;
            ASSERT_EQ(index, wantIndex) << "after block " << b;
        }
    }
}

}  // namespace
