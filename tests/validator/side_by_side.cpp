/*
 * Hashes audio output and spreads numbered songs over threads, so that songs played together can
 * be compared bit for bit with the same songs played alone. playOnThreads collects one digest a
 * song through onThreads, which joins its threads before it returns; expectAlikeAlone then
 * compares on the calling thread. A digest depends on the block size as well as the samples, since
 * each block is hashed one channel after the other.
 */
#include "tests/validator/side_by_side.h"

#include <string>
#include <thread>

namespace validator {

void OutputDigest::add(StereoBuffer& output, int32_t frames) {
    for (int c = 0; c < 2; ++c)
        for (int32_t i = 0; i < frames; ++i) hash = (hash ^ bitsOf(output.channel(c)[i])) * 1099511628211ull;
}

uint64_t noiseDigest(uint32_t seed, int blocks, int32_t frames, StereoBuffer& io,
                     const std::function<void(StereoBuffer&, int32_t)>& process) {
    std::mt19937 rng(seed);
    OutputDigest digest;
    for (int b = 0; b < blocks; ++b) {
        io.noise(rng, frames);
        process(io, frames);
        digest.add(io, frames);
    }
    return digest.value();
}

void onThreads(int count, int threads, const std::function<void(int)>& work) {
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t)
        running.emplace_back([&, t] {
            for (int n = t; n < count; n += threads) work(n);
        });
    for (auto& thread : running) thread.join();
}

std::vector<uint64_t> playOnThreads(int count, int threads, const std::function<uint64_t(int)>& play) {
    // Sized before the threads start, so each song writes only its own element and no lock is
    // needed.
    std::vector<uint64_t> digests(count);
    onThreads(count, threads, [&](int n) { digests[n] = play(n); });
    return digests;
}

void expectAlikeAlone(Result& result, const std::vector<uint64_t>& together,
                      const std::function<uint64_t(int)>& alone) {
    const int count = static_cast<int>(together.size());
    for (int n = 0; n < count; ++n)
        result.expect(together[n] == alone(n), "instance " + std::to_string(n) + " sounds different next to " +
                                                   std::to_string(count - 1) + " others than alone");
}

}  // namespace validator
