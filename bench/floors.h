// The two floors the engine's processing is measured against.
//
// The copy of the block, and one oscillator's phase recurrence as written
// (add the increment, wrap once, truncate to an index), whose float add each
// sample waits for. The processing takes the same steps on whole numbers,
// which that wait does not bind, so it can come in under the second. They
// live in their own file so that, like processReplacing, each is one call
// per block that the compiler cannot fold into the benchmark loop.
#pragma once

#include <cstdint>

// outL[i] = inL[i], outR[i] = inR[i] for the block.
void copyFloor(const float* inL, const float* inR, float* outL, float* outR, int32_t frames);

struct PhaseFloorState {
    float phase = 0.0f;
    float increment = 0.0f;
};

// Advances the phase over the block, wrapping at the tremolo table's
// length, and stores each index, so that every step is observable.
void phaseFloor(PhaseFloorState& state, int32_t* indices, int32_t frames);
