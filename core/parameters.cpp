#include "core/parameters.h"

#include "core/factory_bank.h"

namespace {

constexpr const FactoryProgram& kFirst = kFactoryPrograms[0];

constexpr ParameterInfo kParameters[kNumParams] = {
    {"Tremolo Depth", "amount", "tremolo_depth", ParameterUnit::depth, 0.0f, 1.0f,
     kFirst.tremoloDepth},
    {"Tremolo Speed", "amount", "tremolo_speed", ParameterUnit::speed, 0.0f, 1.0f,
     kFirst.tremoloSpeed},
    {"Stereo Panner", "amount", "panner_depth", ParameterUnit::depth, 0.0f, 1.0f,
     kFirst.pannerDepth},
    {"Panner Speed", "amount", "panner_speed", ParameterUnit::speed, 0.0f, 1.0f,
     kFirst.pannerSpeed},
    {"Mix", "percent", "mix", ParameterUnit::mix, 0.0f, 1.0f, kFirst.mix},
    {"Sample Rate", "Hz", "rate_code", ParameterUnit::rateCode, 0.0f, 10.0f,
     static_cast<float>(kFactoryRateCode)},
};

}  // namespace

const ParameterInfo* parameterInfo(int32_t index) {
    if (index < 0 || index >= kNumParams) return nullptr;
    return &kParameters[index];
}
