/*
 * Turns host parameter ids and indexes into table entries, checking each against kClapParamCount
 * before the table is read.
 */
#include "clap_edition/ClapParameters.h"

#include <cstring>

#include "core/parameters.h"

int32_t knobIndexOfParam(clap_id id) {
    return id < kClapParamCount ? static_cast<int32_t>(id) : -1;
}

bool describeParam(uint32_t index, clap_param_info_t* info) {
    if (!info || index >= kClapParamCount) return false;
    const ParameterInfo* table = parameterInfo(static_cast<int32_t>(index));
    std::memset(info, 0, sizeof *info);
    info->id = index;
    info->flags = CLAP_PARAM_IS_AUTOMATABLE;
    info->cookie = nullptr;
    // strncpy adds no terminator to a name that fills its limit; the last byte stays zero from the
    // memset above.
    std::strncpy(info->name, table->name, sizeof info->name - 1);
    info->min_value = table->minimum;
    info->max_value = table->maximum;
    info->default_value = table->defaultValue;
    return true;
}

