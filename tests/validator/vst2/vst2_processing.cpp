// Processing at every rate and block size a host may use, through separate
// and in-place buffers.
#include <climits>
#include <cstdio>

#include "tests/validator/audio.h"
#include "tests/validator/layouts.h"
#include "tests/validator/vst2/vst2_check.h"
#include "tests/validator/vst2/vst2_parameters.h"

namespace validator {

// Runs two instances of the plug-in in step, a with separate output buffers and b in place, and
// compares their output block by block. Both get the same start, settings and block sizes, so a
// difference points to the buffer layout or to state that the odd frame counts moved in a.
void checkProcessing(Vst2Context& context, Result& result) {
    // One generator drives sizes, settings and blocks in turn, so an added or removed draw changes
    // every later case for the same seed.
    std::mt19937 rng(static_cast<uint32_t>(context.seed));
    LayoutBuffers buffers;
    StereoBuffer& input = buffers.input;
    StereoBuffer& separate = buffers.separate;
    StereoBuffer& inPlace = buffers.inPlace;
    int64_t samples = 0, calls = 0;
    int32_t sizeCount = 0;
    char where[160];

    for (double hostRate : kHostRates) {
        const float rate = float(hostRate);
        // A fresh pair for each rate, so nothing carries over from the rate before.
        auto a = Instance::create(context.module->entry());
        auto b = Instance::create(context.module->entry());
        if (!result.expect(a && b, "the entry answered null")) return;
        a->startLikeAHost(rate, kMaxBlock);
        b->startLikeAHost(rate, kMaxBlock);
        float values[kParameters];
        auto sizes = blockSizes(rng);
        sizeCount = static_cast<int32_t>(sizes.size());
        for (size_t block = 0; block < sizes.size(); ++block) {
            int32_t frames = sizes[block];
            // Block 0 always draws, so values is set before its first use; each set then holds for
            // five blocks.
            if (block % 5 == 0) {
                randomParameters(rng, values);
                applyParameters(*a, values);
                applyParameters(*b, values);
            }
            std::snprintf(where, sizeof where, "rate %.7g, block %d (%s)", rate, frames,
                          describeParameters(values).c_str());

            buffers.startBlock(rng, frames);
            a->process(input.channels(), separate.channels(), frames);
            ++calls;
            if (frames == 0) {
                // Frame counts a host never means: nothing written, no state
                // moved (b, which never sees them, must still agree below).
                for (int32_t odd : {-1, -64, INT_MIN}) {
                    a->process(input.channels(), separate.channels(), odd);
                    ++calls;
                    result.expect(separate.guardIntact(0),
                                  std::string("a block of ") + std::to_string(odd) +
                                      " frames wrote output, " + where);
                }
            }
            expectSeparateClean(result, buffers, frames, where);

            // The separate buffer must keep a's output until the comparison below.
            buffers.startInPlace(frames);
            b->process(inPlace.channels(), inPlace.channels(), frames);
            ++calls;
            expectInPlaceSame(result, buffers, frames, where);
            // Both instances count: 64 frames add 128, while a block of 0 adds five calls and no
            // frames.
            samples += 2 * static_cast<int64_t>(frames);
            // Failures add up across rates, and stopping here leaves out the figures line.
            if (result.failureTotal() > 50) return;
        }
    }
    char figures[200];
    std::snprintf(figures, sizeof figures,
                  "7 rates x %d block sizes x 2 layouts, %lld processReplacing calls, %lld frames",
                  sizeCount, static_cast<long long>(calls), static_cast<long long>(samples));
    result.figures(figures);
}

}  // namespace validator
