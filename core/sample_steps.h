// The written steps of one sample through the tremolo and the panner, shared
// by the free processing (TremoloPannerProcess.cpp) and the synced one
// (TremoloPannerSynced.cpp).
#pragma once

#include <atomic>

// The values every sample reads itself.
struct SampleShared {
    const std::atomic<float>& tremoloDepth;
    const std::atomic<float>& pannerDepth;
    const std::atomic<float>& mix;
};

// One sample through the stages as written, given the table entries its
// oscillators point at: the single-precision steps every path of the
// processing gives the bits of.
template <bool Tremolo, bool Panner>
inline void runSampleSteps(float& left, float& right, const SampleShared& shared,
                           float tremoloEntry, float pannerEntry) {
    constexpr auto relaxed = std::memory_order_relaxed;
    if constexpr (Tremolo) {
        float d = shared.tremoloDepth.load(relaxed);
        float m = shared.mix.load(relaxed);
        float g = (1.0f - d) + tremoloEntry;
        if (!(g < 1.0f)) g = 1.0f;
        float L = left;
        float wetL = L * g;
        float wetR = g * right;
        left = wetL * m + (1.0f - m) * L;
        right = wetR * m + (1.0f - m) * right;
    }
    if constexpr (Panner) {
        float D = shared.pannerDepth.load(relaxed);
        float m = shared.mix.load(relaxed);
        float pan = D * pannerEntry;
        // pan > 0: gL = 1 - pan, gR = 1; pan < 0: gL = 1, gR = pan + 1;
        // 0 or NaN: both 1. max and min against 0 give the same values.
        float gL = 1.0f - (pan > 0.0f ? pan : 0.0f);
        float gR = (pan < 0.0f ? pan : 0.0f) + 1.0f;
        float L = left;
        float wetL = gL * L;
        float wetR = gR * right;
        left = wetL * m + (1.0f - m) * L;
        right = wetR * m + (1.0f - m) * right;
    }
}

