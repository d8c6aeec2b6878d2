// The parameter table every edition reads: the knobs, each with its index,
// name, label, the symbol an LV2 host stores, unit, range and default. A
// name, a range or a default is written here once; the VST 2 effect, the LV2
// ports and TTL, the CLAP parameters and the face all come from it. Each
// edition pins its own ids for them (the VST 2 indices, the LV2 ports, the
// CLAP ids). The sample-rate code is no knob: core/rate.h describes it.
#pragma once

#include <cstdint>

enum : int32_t {
    kTremoloDepth = 0,
    kTremoloSpeed = 1,
    kPannerDepth = 2,
    kPannerSpeed = 3,
    kMix = 4,
    // How many there are.
    kNumKnobParams = 5,
};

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

// The entry of a knob's index; nothing for any other.
const ParameterInfo* parameterInfo(int32_t index);
