// Processing at every rate and block size a host may use, through separate
// and in-place buffers.
#include <climits>
#include <cstdio>

#include "tests/validator/audio.h"
#include "tests/validator/check.h"
#include "tests/validator/parameters.h"

namespace validator {

namespace {

// Feeds the same noise and settings to two instances, one with separate buffers and one in place,
// and demands bit-identical output from both. The pair lives through all the block sizes of one
// rate, so a difference in state caused by an earlier block shows in later ones. Guard values
// behind the requested frames reveal writes past the end, and a copy of the input reveals writes
// into it. Both instances must therefore get the same settings at the same blocks.
constexpr int32_t kMaxBlock = 8192;

std::vector<int32_t> blockSizes(std::mt19937& rng) {
    // The zero appears once, at the front, as the random sizes start at 1; with those 20 a rate
    // gets 30 blocks.
    std::vector<int32_t> sizes{0, 1, 2, 31, 32, 64, 512, 1024, 4096, 8192};
    std::uniform_int_distribution<int32_t> any(1, kMaxBlock);
    for (int i = 0; i < 20; ++i) sizes.push_back(any(rng));
    return sizes;
}

void prepare(Instance& instance, float rate) {
    // kMaxBlock is announced as the largest block, so no size in the list may exceed it.
    instance.startLikeAHost(rate, kMaxBlock);
}

}  // namespace

void checkProcessing(Context& context, Result& result) {
    const float rates[] = {22050.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 192000.0f, 1234.5678f};
    std::mt19937 rng(static_cast<uint32_t>(context.seed));
    StereoBuffer input(kMaxBlock), inputCopy(kMaxBlock), separate(kMaxBlock), inPlace(kMaxBlock);
    int64_t samples = 0, calls = 0;
    int32_t sizeCount = 0;
    char where[160];

    for (float rate : rates) {
        auto a = Instance::create(context.module->entry());
        auto b = Instance::create(context.module->entry());
        if (!result.expect(a && b, "the entry answered null")) return;
        prepare(*a, rate);
        prepare(*b, rate);
        float values[kParameters];
        auto sizes = blockSizes(rng);
        sizeCount = static_cast<int32_t>(sizes.size());
        for (size_t block = 0; block < sizes.size(); ++block) {
            int32_t frames = sizes[block];
            // Block 0 draws too, which fills values before the message below reads them. Settings
            // then hold for five blocks, giving six sets per rate.
            if (block % 5 == 0) {
                randomParameters(rng, values);
                applyParameters(*a, values);
                applyParameters(*b, values);
            }
            std::snprintf(where, sizeof where, "rate %.7g, block %d (%s)", rate, frames,
                          describeParameters(values).c_str());

            input.noise(rng, frames);
            inputCopy.copyFrom(input, frames);
            separate.fillGuard();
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
            bool inputKept = true;
            // Bits are compared, not floats, because == would take -0 for 0 and would call a NaN
            // different from itself.
            for (int c = 0; c < 2; ++c)
                for (int32_t i = 0; i < frames; ++i)
                    inputKept &= bitsOf(input.channel(c)[i]) == bitsOf(inputCopy.channel(c)[i]);
            result.expect(inputKept, std::string("separate buffers: the input was written, ") + where);
            result.expect(separate.guardIntact(frames),
                          std::string("output written past the block's frames, ") + where);
            std::string fault = outputFault(inputCopy, separate, frames, true);
            result.expect(fault.empty(), fault + ", " + where);

            inPlace.fillGuard();
            // The guard goes in first, since filling it afterwards would overwrite the input just
            // copied.
            inPlace.copyFrom(inputCopy, frames);
            b->process(inPlace.channels(), inPlace.channels(), frames);
            ++calls;
            result.expect(inPlace.guardIntact(frames),
                          std::string("in-place: written past the block's frames, ") + where);
            bool same = true;
            int32_t firstDiff = -1;
            // The search ends at the first differing channel, so the frame reported is from
            // channel 0 when both differ. With zero frames nothing is compared and the check
            // passes.
            for (int c = 0; c < 2 && same; ++c)
                for (int32_t i = 0; i < frames; ++i)
                    if (bitsOf(inPlace.channel(c)[i]) != bitsOf(separate.channel(c)[i])) {
                        same = false;
                        firstDiff = i;
                        break;
                    }
            result.expect(same, std::string("in-place output differs from separate buffers at frame ") +
                                    std::to_string(firstDiff) + ", " + where);
            // Counts the block once per layout: 512 frames add 1024.
            samples += 2 * static_cast<int64_t>(frames);
            if (result.failureTotal() > 50) return;
        }
    }
    char figures[200];
    // The rate and layout counts are typed into the text, so they must be changed along with the
    // rates array. A full run makes 441 calls: 7 rates times 60 regular and 3 odd ones.
    std::snprintf(figures, sizeof figures,
                  "7 rates x %d block sizes x 2 layouts, %lld processReplacing calls, %lld frames",
                  sizeCount, static_cast<long long>(calls), static_cast<long long>(samples));
    result.figures(figures);
}

}  // namespace validator
