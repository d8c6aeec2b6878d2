/*
 * Ties the two ways CLAP names a parameter, by place in the list and by id, to the knob and sync
 * tables. describeParam goes by place, knobs first; the text conversions go by id, try the syncs
 * before the knobs, and pass the work to the note-value or knob texts. No state is held here.
 */
#include "clap/ClapParameters.h"

#include <cstring>

#include "core/note_values.h"
#include "core/parameters.h"
#include "core/sync_parameters.h"

int32_t knobIndexOfParam(clap_id id) {
    for (int32_t knob = 0; knob < kNumKnobParams; ++knob)
        if (kClapParamIds[knob] == id) return knob;
    return -1;
}

int32_t syncIndexOfParam(clap_id id) {
    for (int32_t sync = 0; sync < kNumSyncParams; ++sync)
        if (kClapSyncParamIds[sync] == id) return sync;
    return -1;
}

bool describeParam(uint32_t index, clap_param_info_t* info) {
    if (!info || index >= kClapParamCount) return false;
    if (index >= kClapKnobCount) {
        // Places after the knobs count into the syncs: with five knobs, index 5 is sync 0 and
        // index 6 is sync 1.
        const int32_t sync = static_cast<int32_t>(index - kClapKnobCount);
        std::memset(info, 0, sizeof *info);
        info->id = kClapSyncParamIds[sync];
        info->flags = CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_ENUM;
        info->cookie = nullptr;
        // The record was zeroed and the last byte is left out of the copy, so a name that is too
        // long is cut but still terminated.
        std::strncpy(info->name, kSyncParameters[sync].name, sizeof info->name - 1);
        info->min_value = 0.0;
        // CLAP ranges include both ends, so the maximum is the last entry's number, not the count.
        info->max_value = kNumNoteValues - 1;
        info->default_value = kNoteValueFree;
        return true;
    }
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
    if (syncIndexOfParam(id) >= 0) return noteValueToText(value, out, capacity);
    const int32_t index = knobIndexOfParam(id);
    if (index >= 0) return knobValueToText(uint32_t(index), value, rate, out, capacity);
    if (out && capacity) out[0] = 0;
    return false;
}

bool paramTextToValue(clap_id id, const char* text, TextRate rate, double* out) {
    if (syncIndexOfParam(id) >= 0) return noteValueFromTypedText(text, out);
    const int32_t index = knobIndexOfParam(id);
    // The test comes first so that -1 is never cast to a huge unsigned index.
    return index >= 0 && knobTextToValue(uint32_t(index), text, rate, out);
}
