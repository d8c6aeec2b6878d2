// The processing written out step by step, as plainly as it reads: copy, then
// the whole tremolo stage, then the whole panner stage, each operation one
// single-precision step. The effect may order its work differently; every
// output sample and the oscillator state must still come out identical to
// the bit.
#pragma once

#include <cstdint>

// Oscillator positions, carried from one call to the next. Each index is the whole part of its
// phase and picks the table entry for the coming sample; the zeros match a fresh effect.
struct ReferenceState {
    float tremoloPhase = 0.0f;
    int32_t tremoloIndex = 0;
    float pannerPhase = 0.0f;
    int32_t pannerIndex = 0;
};

struct ReferenceParameters {
    float tremoloDepth, tremoloSpeed, pannerDepth, pannerSpeed, mix;
    int32_t rateCode;
};

inline void referenceProcess(const float* tremoloTable, const float* pannerTable,
                             const ReferenceParameters& p, ReferenceState& s,
                             const float* inL, const float* inR, float* outL, float* outR,
                             int32_t frames) {
    const float factors[4] = {1.0f, 0.91875f, 0.5f, 0.459375f};
    float f = 1.0f;
    // Codes 7 to 10 stand for 44100 divided by 44100, 48000, 88200 and 96000; for code 8 that is
    // 0.91875. Other codes keep 1.
    if (p.rateCode >= 7 && p.rateCode <= 10) f = factors[p.rateCode - 7];
    for (int32_t i = 0; i < frames; ++i) {
        outL[i] = inL[i];
        outR[i] = inR[i];
    }
    // NaN fails these comparisons, so it skips the stage and leaves its state as it was.
    if (p.tremoloSpeed > 0 && p.tremoloDepth > 0 && frames > 0) {
        float increment = (p.tremoloSpeed * 10.0f) * f;
        for (int32_t i = 0; i < frames; ++i) {
            float d = p.tremoloDepth, m = p.mix;
            float sum = (1.0f - d) + tremoloTable[s.tremoloIndex];
            // Capped at 1: depth 0.25 and an entry of 0.5 give 0.75 + 0.5 = 1.25, hence 1.
            float g = sum < 1.0f ? sum : 1.0f;
            float L = outL[i];
            float wetL = L * g;
            float wetR = g * outR[i];
            outL[i] = wetL * m + (1.0f - m) * L;
            outR[i] = wetR * m + (1.0f - m) * outR[i];
            s.tremoloPhase = s.tremoloPhase + increment;
            // One subtraction brings the phase back as long as the increment stays below 18002,
            // which callers have to ensure.
            if (s.tremoloPhase >= 18002.0f) s.tremoloPhase = s.tremoloPhase - 18002.0f;
            s.tremoloIndex = static_cast<int32_t>(s.tremoloPhase);
        }
    }
    // Works on what the tremolo left in the outputs, so the two stages cannot trade places.
    if (p.pannerDepth > 0 && p.pannerSpeed > 0 && frames > 0) {
        float increment = f * (p.pannerSpeed * 10.0f);
        for (int32_t i = 0; i < frames; ++i) {
            float D = p.pannerDepth, m = p.mix;
            float pan = D * pannerTable[s.pannerIndex];
            float gL = 1.0f, gR = 1.0f;
            // A positive pan lowers the left channel, a negative one the right: D = 0.5 with an
            // entry of 0.6 gives pan 0.3 and a left gain of 0.7.
            if (pan > 0) {
                gL = 1.0f - pan;
                gR = 1.0f;
            } else if (pan < 0) {
                gL = 1.0f;
                gR = pan + 1.0f;
            }
            float L = outL[i];
            float wetL = gL * L;
            float wetR = gR * outR[i];
            outL[i] = wetL * m + (1.0f - m) * L;
            outR[i] = wetR * m + (1.0f - m) * outR[i];
            s.pannerPhase = s.pannerPhase + increment;
            if (s.pannerPhase >= 36004.0f) s.pannerPhase = s.pannerPhase - 36004.0f;
            s.pannerIndex = static_cast<int32_t>(s.pannerPhase);
        }
    }
}
