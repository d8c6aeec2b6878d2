// The VST 2 edition's parameters, fixed for good: hosts store sessions and
// automation by index. 0..4 are the knobs (the parameter table's indices,
// core/parameters.h) and 5 the sample-rate code; the face numbers them its
// own way (face/EditedEffect.h), and these turn one into the other.
#pragma once

#include <cstdint>

#include "core/parameters.h"
#include "face/EditedEffect.h"

enum : int32_t {
    kSampleRate = 5,
    kNumParams = 6,
};

// The face's index of a parameter, or -1 for one the face does not show.
constexpr int32_t faceIndexOfParameter(int32_t index) {
    if (index == kSampleRate) return kFaceRateCode;
    return index >= 0 && index < kNumKnobParams ? index : -1;
}

// The parameter of a face's index, or -1 for one that is none of ours.
constexpr int32_t parameterOfFaceIndex(int32_t index) {
    if (index == kFaceRateCode) return kSampleRate;
    return index >= 0 && index < kNumKnobParams && index < kSampleRate ? index : -1;
}
