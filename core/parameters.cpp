/*
 * Keeps the knobs' descriptions in one constant table, built at compile time and looked up by
 * index. Each default is read from the first factory program, so editing that program moves the
 * defaults too.
 */
#include "core/parameters.h"

#include "core/factory_bank.h"

namespace {

constexpr const FactoryProgram& kFirst = kFactoryPrograms[0];

// Rows must stand in the order of the knob enum, since parameterInfo finds a row by position
// alone.
constexpr ParameterInfo kParameters[kNumKnobParams] = {
    {"Tremolo Depth", "amount", "tremolo_depth", ParameterUnit::depth, 0.0f, 1.0f,
     kFirst.value(kTremoloDepth)},
    {"Tremolo Speed", "amount", "tremolo_speed", ParameterUnit::speed, 0.0f, 1.0f,
     kFirst.value(kTremoloSpeed)},
    {"Stereo Panner", "amount", "panner_depth", ParameterUnit::depth, 0.0f, 1.0f,
     kFirst.value(kPannerDepth)},
    {"Panner Speed", "amount", "panner_speed", ParameterUnit::speed, 0.0f, 1.0f,
     kFirst.value(kPannerSpeed)},
    {"Mix", "percent", "mix", ParameterUnit::mix, 0.0f, 1.0f, kFirst.value(kMix)},
};

}  // namespace

const ParameterInfo* parameterInfo(int32_t index) {
    if (index < 0 || index >= kNumKnobParams) return nullptr;
    return &kParameters[index];
}
