/*
 * Two bare loops that the benchmarks time beside the editions: a stereo copy, and a table phase
 * stepped once per frame.
 */
#include "bench/floors.h"

#include "core/TremoloPanner.h"

void copyFloor(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) {
        outL[i] = inL[i];
        outR[i] = inR[i];
    }
}

void phaseFloor(PhaseFloorState& state, int32_t* indices, int32_t frames) {
    constexpr float length = static_cast<float>(TremoloPanner::kTremoloTableSize);
    float phase = state.phase;
    const float increment = state.increment;
    for (int32_t i = 0; i < frames; ++i) {
        phase = phase + increment;
        // One subtraction keeps the index inside the table only while the increment is no greater
        // than length.
        if (phase >= length) phase = phase - length;
        indices[i] = static_cast<int32_t>(phase);
    }
    state.phase = phase;
}
