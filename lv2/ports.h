// The LV2 edition's ports, by index. Hosts key automation by index and
// saved values by symbol, so both are fixed for good: the five knobs are
// ports 4 + their parameter index (core/parameters.h), and their symbols are
// the parameter table's; the ports added later come after them all.
#pragma once

#include <cstdint>

#include "core/parameters.h"

enum : uint32_t {
    kPortInLeft = 0,
    kPortInRight = 1,
    kPortOutLeft = 2,
    kPortOutRight = 3,
    kPortFirstKnob = 4,  // tremolo_depth .. mix: 4 + kTremoloDepth .. 4 + kMix
    kPortRateCode = kPortFirstKnob + kNumKnobParams,  // 9: the code in effect, an output
    // The note value each oscillator follows (core/sync_parameters.h), then
    // the host's transport (time:Position objects in an atom sequence).
    kPortTremoloSync = kPortRateCode + 1,  // 10
    kPortPannerSync = kPortRateCode + 2,   // 11
    kPortTime = kPortRateCode + 3,         // 12
    kNumPorts = kPortTime + 1,
};

// The port of sync parameter 0 (tremolo) or 1 (panner).
constexpr uint32_t syncPort(int32_t sync) { return kPortTremoloSync + static_cast<uint32_t>(sync); }

// The port of a knob parameter 0..4.
constexpr uint32_t knobPort(int32_t parameter) {
    return kPortFirstKnob + static_cast<uint32_t>(parameter);
}

struct AudioPortInfo {
    uint32_t index;
    const char* symbol;
    const char* name;
    bool output;
};

inline constexpr AudioPortInfo kAudioPorts[4] = {
    {kPortInLeft, "in_left", "Left In", false},
    {kPortInRight, "in_right", "Right In", false},
    {kPortOutLeft, "out_left", "Left Out", true},
    {kPortOutRight, "out_right", "Right Out", true},
};
