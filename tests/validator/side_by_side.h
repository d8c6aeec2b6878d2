// Instances side by side: each target's lifecycle check plays many
// instances at once on several threads, each its own song, and each must
// sound exactly as the same song played alone. An instance that keeps
// anything in a place it shares with others is heard here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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

// `work(n)` for n in 0..count at once on `threads` threads, n on thread
// n % threads; back when every thread is done.
void onThreads(int count, int threads, const std::function<void(int)>& work);

// `count` songs played at once on `threads` threads, song n on thread
// n % threads; answers each song's digest, as `play(n)` answers it.
std::vector<uint64_t> playOnThreads(int count, int threads, const std::function<uint64_t(int)>& play);

// Fails for every instance n whose song played together with the others
// differs from `alone(n)`, the same song played alone.
void expectAlikeAlone(Result& result, const std::vector<uint64_t>& together,
                      const std::function<uint64_t(int)>& alone);

// The whole check for a target whose instances come in `kinds` kinds (a
// program, a program at a rate): 64 instances, instance n of kind n % kinds,
// play at once on 8 threads. `start(kind)` answers a new instance ready to
// play (null when it could not, the failure noted), `song(instance, kind)`
// plays that kind's song on it and answers its digest; each instance must
// sound as its kind's song on an instance alone. Answers the blocks played
// side by side, `blocks` each (0 when an instance could not start).
template <class Instance>
int64_t expectSoundsAloneSideBySide(Result& result, int kinds, int64_t blocks,
                                    const std::function<std::unique_ptr<Instance>(int)>& start,
                                    const std::function<uint64_t(Instance&, int)>& song) {
    constexpr int kInstances = 64, kThreads = 8;
    std::vector<uint64_t> alone(kinds);
    for (int kind = 0; kind < kinds; ++kind) {
        auto instance = start(kind);
        if (!instance) return 0;
        alone[kind] = song(*instance, kind);
    }
    std::vector<std::unique_ptr<Instance>> instances;
    for (int n = 0; n < kInstances; ++n) {
        instances.push_back(start(n % kinds));
        if (!instances.back()) return 0;
    }
    auto together = playOnThreads(kInstances, kThreads, [&](int n) { return song(*instances[n], n % kinds); });
    expectAlikeAlone(result, together, [&](int n) { return alone[n % kinds]; });
    return kInstances * blocks;
}

}  // namespace validator
