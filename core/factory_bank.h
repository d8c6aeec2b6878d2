// The programs every new instance starts with, as plain values: the ten
// factory programs and the default record a bank slot holds before them.
// Each value is the single-precision float nearest to the decimal written.
// The VST 2 bank, the LV2 presets and the CLAP factory presets are all made
// from these.
#pragma once

#include <cstdint>

#include "core/parameters.h"

struct FactoryProgram {
    const char* name;
    // By knob parameter (core/parameters.h).
    float values[kNumKnobParams];

    // The value of a knob parameter; 0 for any other index.
    constexpr float value(int32_t index) const {
        return index >= 0 && index < kNumKnobParams ? values[index] : 0.0f;
    }
};

constexpr int32_t kNumFactoryPrograms = 10;

// Columns: tremolo depth, tremolo speed, panner depth, panner speed, mix.
inline constexpr FactoryProgram kFactoryPrograms[kNumFactoryPrograms] = {
    {"Wurli Classic", {0.634999f, 0.174999f, 0.0f, 0.0f, 1.0f}},
    {"Waves", {1.0f, 0.174999f, 0.479999f, 0.275f, 1.0f}},
    {"Warble", {0.77999f, 0.5f, 1.0f, 0.495f, 0.545f}},
    {"SlowHand", {1.0f, 0.14f, 0.0f, 0.0f, 1.0f}},
    {"Undulate", {1.0f, 0.054999f, 1.0f, 0.75f, 0.68f}},
    {"The Gentleman", {1.0f, 0.189999f, 0.455f, 0.475999f, 0.62999f}},
    {"Ghosts", {1.0f, 0.189999f, 1.0f, 0.474999f, 0.62999f}},
    {"New Morning", {0.69499f, 0.135f, 0.20999f, 0.474999f, 1.0f}},
    {"Mystery Spot", {0.54f, 0.15999f, 1.0f, 0.35499f, 0.535f}},
    {"Rotary", {0.834999f, 0.63499f, 1.0f, 0.63999f, 0.5f}},
};

// What a bank slot holds before the factory program is written over it.
inline constexpr FactoryProgram kDefaultProgram = {"Init", {0.75f, 0.2f, 0.0f, 1.0f, 1.0f}};

// Every factory program carries the code of 44.1 kHz.
constexpr int32_t kFactoryRateCode = 7;
