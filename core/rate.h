// The rate factor that scales both oscillators' speeds, so that one speed
// setting gives the same oscillator frequency at any sample rate: 44100 over
// the rate. The VST 2 edition takes it from the sample-rate code the user
// picks; the LV2 and CLAP editions from the rate the host runs at. At 44.1,
// 48, 88.2 and 96 kHz the two give the same factor, to the bit.
#pragma once

#include <cstdint>

#include "core/parameters.h"

// The sample-rate code as hosts see it beside the knobs, in the parameter
// table's form: the VST 2 edition's parameter 5 (the user picks it) and the
// LV2 edition's output port (it reports it).
const ParameterInfo& rateCodeInfo();

// The factor of a VST 2 rate code: 1, 0.91875, 0.5, 0.459375 for 7..10 and
// 1 for every other code (44100 over 44100, 48000, 88200 and 96000, each
// exact in single precision). Inline: the VST 2 edition asks at every block.
inline constexpr float kRateCodeFactors[4] = {1.0f, 0.91875f, 0.5f, 0.459375f};
inline float rateFactorForCode(int32_t code) {
    return (code >= 7 && code <= 10) ? kRateCodeFactors[code - 7] : 1.0f;
}

// The single-precision value nearest to 44100 / sampleRate, for a rate
// above 0; 1 for anything else (0, negative, NaN, infinite).
float rateFactorForSampleRate(double sampleRate);

// The code that names a sample rate: 7 to 10 for exactly 44100, 48000,
// 88200 and 96000 Hz, 0 for any other.
int32_t rateCodeForSampleRate(double sampleRate);
