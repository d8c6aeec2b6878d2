// The parameter table every edition reads: index, name, label, the symbol an
// LV2 host stores, range and default. A name, a range or a default is
// written here once; the VST 2 effect, the LV2 ports and TTL and the CLAP
// parameters all come from it.
//
// Indices 0..4 are the five knobs, normalised 0..1; index 5 is the VST 2
// edition's sample-rate code (7, 8, 9, 10 for 44.1, 48, 88.2, 96 kHz), which
// the other editions report rather than take. (A VST 2 host sees the code as
// a step in 0..1: vst2/rate_parameter.h.)
#pragma once

#include <cstdint>

enum : int32_t {
    kTremoloDepth = 0,
    kTremoloSpeed = 1,
    kPannerDepth = 2,
    kPannerSpeed = 3,
    kMix = 4,
    kSampleRate = 5,
    kNumParams = 6,
};

// The knobs: the parameters every edition lets the user set.
constexpr int32_t kNumKnobParams = 5;

// How a value is shown to a musician.
enum class ParameterUnit { depth, speed, mix, rateCode };

struct ParameterInfo {
    const char* name;    // "Tremolo Depth"
    const char* label;   // the VST 2 label: "amount", "percent", "Hz"
    const char* symbol;  // fixed for good: hosts store values under it
    ParameterUnit unit;
    float minimum;
    float maximum;
    float defaultValue;  // program 0's value
};

// The entry of an index 0..5; nothing for any other.
const ParameterInfo* parameterInfo(int32_t index);
