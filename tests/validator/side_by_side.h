// Instances side by side: each target's lifecycle check plays many
// instances at once on several threads, each its own song, and each must
// sound exactly as the same song played alone. An instance that keeps
// anything in a place it shares with others is heard here.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/validator/audio.h"
#include "tests/validator/check.h"

namespace validator {

// FNV-1a over the bits of the output, block after block.
class OutputDigest {
public:
    void add(StereoBuffer& output, int32_t frames);
    uint64_t value() const { return hash; }

private:
    uint64_t hash = 1469598103934665603ull;
};

// The digest of `blocks` blocks of `frames` frames of noise from `seed`,
// each processed in place in `io` by `process`.
uint64_t noiseDigest(uint32_t seed, int blocks, int32_t frames, StereoBuffer& io,
                     const std::function<void(StereoBuffer&, int32_t)>& process);

// `count` songs played at once on `threads` threads, song n on thread
// n % threads; answers each song's digest, as `play(n)` answers it.
std::vector<uint64_t> playOnThreads(int count, int threads, const std::function<uint64_t(int)>& play);

// Fails for every instance n whose song played together with the others
// differs from `alone(n)`, the same song played alone.
void expectAlikeAlone(Result& result, const std::vector<uint64_t>& together,
                      const std::function<uint64_t(int)>& alone);

}  // namespace validator
