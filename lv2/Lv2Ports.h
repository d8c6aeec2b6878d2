// The LV2 edition's ports, by index. Hosts key automation by index and
// saved values by symbol, so both are fixed for good: every port's index is
// written here, none is counted, and the knobs' symbols are the parameter
// table's (core/parameters.h). A new port takes the next free index (14).
#pragma once

#include <cstdint>

#include "core/parameters.h"

enum : uint32_t {
    kPortInLeft = 0,
    kPortInRight = 1,
    kPortOutLeft = 2,
    kPortOutRight = 3,
    kPortRateCode = 9,  // the code in effect, an output
    // The note value each oscillator follows (core/sync_parameters.h), then
    // the host's transport (time:Position objects in an atom sequence).
    kPortTremoloSync = 10,
    kPortPannerSync = 11,
    kPortTime = 12,
    // The tempo the synced oscillators follow, an output: a UI may run in
    // another process and learns it only from a port.
    kPortHostTempo = 13,
    kNumPorts = 14,
};

inline constexpr const char* kHostTempoSymbol = "host_tempo";

// The port of sync parameter 0 (tremolo) or 1 (panner).
constexpr uint32_t syncPort(int32_t sync) { return kPortTremoloSync + static_cast<uint32_t>(sync); }

// The sync (0 or 1) of a port, or -1 for a port that is no sync's.
constexpr int32_t syncOfPort(uint32_t port) {
    return port == kPortTremoloSync ? 0 : port == kPortPannerSync ? 1 : -1;
}

// The port of each knob, by parameter.
inline constexpr uint32_t kKnobPorts[kNumKnobParams] = {
    4,  // tremolo_depth
    5,  // tremolo_speed
    6,  // panner_depth
    7,  // panner_speed
    8,  // mix
};

// The port of a knob parameter.
constexpr uint32_t knobPort(int32_t parameter) {
    return kKnobPorts[static_cast<uint32_t>(parameter)];
}

// The knob parameter of a port, or -1 for a port that is no knob's.
constexpr int32_t knobOfPort(uint32_t port) {
    for (int32_t parameter = 0; parameter < kNumKnobParams; ++parameter)
        if (kKnobPorts[parameter] == port) return parameter;
    return -1;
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
