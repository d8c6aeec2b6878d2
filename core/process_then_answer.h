// processThenAnswer: the usual block's processing as a call of its own, for
// an edition whose process answers the host with a constant (CLAP, VST 3).
// The edition's process jumps to it as its last act, so that nothing lives
// across the processing's call and neither function saves registers for
// it; a process that ends in the call and then returns its answer keeps
// what it read in saved registers for the whole block.
#pragma once

#include <cstdint>

#include "core/TremoloPanner.h"

template <auto Answer>
[[gnu::noinline]] decltype(Answer) processThenAnswer(TremoloPanner& sound, const float* inL,
                                                     const float* inR, float* outL, float* outR,
                                                     int32_t frames, float rateFactor) {
    sound.process(inL, inR, outL, outR, frames, rateFactor);
    return Answer;
}
