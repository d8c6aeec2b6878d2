// A block's steps are taken in one stride only where every position it
// reaches, up to the one after its last step, stays below the run's end:
// past it the phase leaves its binade or the table, and the stride would
// give other phases than the float steps. The test on a block's whole is
// `stays`; a wrong answer there changes samples only near the run's end,
// which the block tests meet but seldom.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/oscillator.h"

namespace {

using PannerRun = UlpRun<36004>;

struct StaysCase {
    const char* name;
    int64_t position, step, end, steps;
    bool stays;
};

TEST(UlpRun, StaysOnlyWhereTheBlocksLastPositionIsBelowTheEnd) {
    constexpr int64_t kBig = int64_t{1} << 62;
    const StaysCase cases[] = {
        {"the last position one below the end", 0, 10, 81, 8, true},
        {"the last position on the end", 0, 10, 80, 8, false},
        {"from inside the run", 5, 10, 86, 8, true},
        {"from inside the run, onto the end", 6, 10, 86, 8, false},
        {"a position already past the end", 90, 10, 86, 1, false},
        {"a binade with no fixed step (its end 0)", 5, 10, 0, 8, false},
        {"a run that is not exact (all 0)", 0, 0, 0, 8, false},
        {"steps whose product wraps to 0", 0, kBig, PannerRun::kLength, 4, false},
        {"steps whose product overflows", 0, int64_t{1} << 40, PannerRun::kLength, int64_t{1} << 32,
         false},
    };
    for (const StaysCase& c : cases) {
        PannerRun run;
        run.position = c.position;
        run.step = c.step;
        run.end = c.end;
        EXPECT_EQ(run.stays(c.steps), c.stays) << c.name;
    }
}

}  // namespace
