#include "clap/ClapParameters.h"

#include <cstring>

#include "core/parameters.h"


int32_t knobIndexOfParam(clap_id id) {
    for (int32_t knob = 0; knob < kNumKnobParams; ++knob)
        if (kClapParamIds[knob] == id) return knob;
    return -1;
}

bool describeParam(uint32_t index, clap_param_info_t* info) {
    if (!info || index >= kClapParamCount) return false;
    const ParameterInfo* table = parameterInfo(static_cast<int32_t>(index));
    std::memset(info, 0, sizeof *info);
    info->id = kClapParamIds[index];
    info->flags = CLAP_PARAM_IS_AUTOMATABLE;
    info->cookie = nullptr;
    std::strncpy(info->name, table->name, sizeof info->name - 1);
    info->min_value = table->minimum;
    info->max_value = table->maximum;
    info->default_value = table->defaultValue;
    return true;
}

bool paramValueToText(clap_id id, double value, TextRate rate, char* out, uint32_t capacity) {
    const int32_t index = knobIndexOfParam(id);
    if (index >= 0) return knobValueToText(uint32_t(index), value, rate, out, capacity);
    if (out && capacity) out[0] = 0;
    return false;
}

bool paramTextToValue(clap_id id, const char* text, TextRate rate, double* out) {
    const int32_t index = knobIndexOfParam(id);
    return index >= 0 && knobTextToValue(uint32_t(index), text, rate, out);
}
