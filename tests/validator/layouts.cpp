/*
 * Prepares the buffers for one audio block and judges them once the block has been processed,
 * first through separate buffers and then in place. The untouched `inputCopy` shows whether the
 * input was written and also feeds the in-place run, and the separate output becomes the expected
 * in-place result. The calls therefore go startBlock, separate run, startInPlace, in-place run,
 * with each check after its run. Findings go into the Result, and nothing is returned to the
 * caller.
 */
#include "tests/validator/layouts.h"

#include <cstdio>

namespace validator {

void LayoutBuffers::startBlock(std::mt19937& rng, int32_t frames) {
    input.noise(rng, frames);
    inputCopy.copyFrom(input, frames);
    separate.fillGuard();
}

void LayoutBuffers::startInPlace(int32_t frames) {
    // The guard goes in first because it covers the whole buffer; filling it later would wipe the
    // input just copied.
    inPlace.fillGuard();
    inPlace.copyFrom(inputCopy, frames);
}

std::vector<int32_t> blockSizes(std::mt19937& rng) {
    std::vector<int32_t> sizes{0, 1, 2, 31, 32, 64, 512, 1024, 4096, 8192};
    std::uniform_int_distribution<int32_t> any(1, kMaxBlock);
    for (int i = 0; i < 20; ++i) sizes.push_back(any(rng));
    return sizes;
}

std::string describeKnobs(const float v[5]) {
    char text[160];
    std::snprintf(text, sizeof text, "depth %.6g speed %.6g pan %.6g pan speed %.6g mix %.6g", v[0], v[1], v[2],
                  v[3], v[4]);
    return text;
}

bool sameBits(StereoBuffer& a, StereoBuffer& b, int32_t frames, int32_t& firstDiff) {
    // Comparing bits tells 0.0 from -0.0 and accepts identical NaNs. Channel 0 is scanned to its
    // end first: differences at frame 40 there and at frame 3 of channel 1 give 40.
    for (int c = 0; c < 2; ++c)
        for (int32_t i = 0; i < frames; ++i)
            if (bitsOf(a.channel(c)[i]) != bitsOf(b.channel(c)[i])) {
                firstDiff = i;
                return false;
            }
    return true;
}

void expectSeparateClean(Result& result, StereoBuffer& input, StereoBuffer& inputCopy, StereoBuffer& output,
                         int32_t frames, const std::string& where) {
    int32_t written = -1;
    result.expect(sameBits(input, inputCopy, frames, written), "separate buffers: the input was written, " + where);
    result.expect(output.guardIntact(frames), "output written past the block's frames, " + where);
    // The output is measured against the copy, so a block that overwrote its input cannot shift
    // the yardstick.
    std::string fault = outputFault(inputCopy, output, frames, true);
    result.expect(fault.empty(), fault + ", " + where);
}

void expectInPlaceSame(Result& result, StereoBuffer& inPlace, StereoBuffer& separate, int32_t frames,
                       const std::string& where) {
    result.expect(inPlace.guardIntact(frames), "in place: written past the block's frames, " + where);
    int32_t firstDiff = -1;
    result.expect(sameBits(inPlace, separate, frames, firstDiff),
                  "in-place output differs from separate buffers at frame " + std::to_string(firstDiff) + ", " +
                      where);
}

void expectSeparateClean(Result& result, LayoutBuffers& buffers, int32_t frames, const std::string& where) {
    expectSeparateClean(result, buffers.input, buffers.inputCopy, buffers.separate, frames, where);
}

void expectInPlaceSame(Result& result, LayoutBuffers& buffers, int32_t frames, const std::string& where) {
    expectInPlaceSame(result, buffers.inPlace, buffers.separate, frames, where);
}

}  // namespace validator
