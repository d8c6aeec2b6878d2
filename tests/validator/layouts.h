// The buffer layouts every target's processing check drives a block
// through: separate input and output buffers, and one buffer in place. The
// block sizes hosts use, and what each layout's result must be: the input
// left as it was, nothing written past the block, a clean output (no NaN,
// infinity, subnormal or gain above the input), and in place the separate
// result to the bit.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/validator/audio.h"
#include "tests/validator/check.h"

namespace validator {

constexpr int32_t kMaxBlock = 8192;

// The rates hosts run at, and an odd one.
inline constexpr double kHostRates[] = {22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 1234.5678};

// One block's buffers in both layouts, kMaxBlock frames each.
struct LayoutBuffers {
    StereoBuffer input{kMaxBlock}, inputCopy{kMaxBlock}, separate{kMaxBlock}, inPlace{kMaxBlock};

    // New noise in `input` (and its copy), `separate` all guard: ready for
    // the block through separate buffers.
    void startBlock(std::mt19937& rng, int32_t frames);
    // `inPlace` holding the block's input, guard behind it: ready for the
    // same block in place.
    void startInPlace(int32_t frames);
};

// 0, 1, 2, 31, 32, 64, 512, 1024, 4096 and 8192 frames, then 20 sizes up
// to kMaxBlock from `rng`.
std::vector<int32_t> blockSizes(std::mt19937& rng);

// The five knobs' values, for failure messages.
std::string describeKnobs(const float values[5]);

// True when both hold the same bits in their first `frames` frames; else
// `firstDiff` is the first frame that differs.
bool sameBits(StereoBuffer& a, StereoBuffer& b, int32_t frames, int32_t& firstDiff);

// After a block from `input` into `output`: `input` still as `inputCopy`
// holds it, nothing past `frames` written, the output clean. `where` names
// the block in each failure.
void expectSeparateClean(Result& result, StereoBuffer& input, StereoBuffer& inputCopy, StereoBuffer& output,
                         int32_t frames, const std::string& where);

// After the same block in place in `inPlace`: nothing past `frames`
// written, the result of separate buffers to the bit.
void expectInPlaceSame(Result& result, StereoBuffer& inPlace, StereoBuffer& separate, int32_t frames,
                       const std::string& where);

// Both of the above for `buffers` after their block.
void expectSeparateClean(Result& result, LayoutBuffers& buffers, int32_t frames, const std::string& where);
void expectInPlaceSame(Result& result, LayoutBuffers& buffers, int32_t frames, const std::string& where);

}  // namespace validator
