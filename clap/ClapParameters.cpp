#include "clap/ClapParameters.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstring>

#include "core/TremoloPanner.h"
#include "core/note_values.h"
#include "core/parameters.h"
#include "core/sync_parameters.h"

namespace {

bool isKnob(int32_t index) { return index >= 0 && index < static_cast<int32_t>(kClapKnobCount); }

// Written into `out` (with its terminator) only when all of it fits.
bool copyText(const char* text, size_t length, char* out, uint32_t capacity) {
    if (!out || capacity == 0) return false;
    if (length + 1 > capacity) {
        out[0] = 0;
        return false;
    }
    std::memcpy(out, text, length);
    out[length] = 0;
    return true;
}

// Whether `text` begins with `prefix`, letters compared in either case.
bool startsWithLetters(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix)
        if (std::tolower(static_cast<unsigned char>(*text)) !=
            std::tolower(static_cast<unsigned char>(*prefix)))
            return false;
    return true;
}

const char* skipSpaces(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

}  // namespace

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
        const int32_t sync = static_cast<int32_t>(index - kClapKnobCount);
        std::memset(info, 0, sizeof *info);
        info->id = kClapSyncParamIds[sync];
        info->flags = CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_ENUM;
        info->cookie = nullptr;
        std::strncpy(info->name, kSyncParameters[sync].name, sizeof info->name - 1);
        info->min_value = 0.0;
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

double speedInHertz(int32_t index, double value, TextRate rate) {
    return TremoloPanner::speedInHertz(index, static_cast<float>(value), rate.factor,
                                       rate.sampleRate);
}

bool paramValueToText(clap_id id, double value, TextRate rate, char* out, uint32_t capacity) {
    if (syncIndexOfParam(id) >= 0) {
        if (!(value >= -0.5 && value < kNumNoteValues - 0.5)) {
            copyText("", 0, out, capacity);
            return false;
        }
        const char* text = noteValueText(noteValueFromNumber(value));
        return copyText(text, std::strlen(text), out, capacity);
    }
    int32_t index = knobIndexOfParam(id);
    if (!isKnob(index) || !std::isfinite(value)) {
        copyText("", 0, out, capacity);
        return false;
    }
    char text[64];
    const bool speed = parameterInfo(index)->unit == ParameterUnit::speed;
    double shown = speed ? speedInHertz(index, value, rate) : value * 100.0;
    if (!std::isfinite(shown)) {
        copyText("", 0, out, capacity);
        return false;
    }
    auto [end, error] = std::to_chars(text, text + 40, shown, std::chars_format::fixed, speed ? 2 : 1);
    if (error != std::errc()) {
        copyText("", 0, out, capacity);
        return false;
    }
    const char* unit = speed ? " Hz" : " %";
    std::strcpy(end, unit);
    return copyText(text, static_cast<size_t>(end - text) + std::strlen(unit), out, capacity);
}

bool paramTextToValue(clap_id id, const char* text, TextRate rate, double* out) {
    if (syncIndexOfParam(id) >= 0) {
        if (!text || !out) return false;
        int32_t entry = noteValueFromText(text);
        if (entry < 0) {
            // The entry's number, as a host that shows the plain value writes it.
            const char* p = skipSpaces(text);
            const char* last = p + std::strlen(p);
            while (last > p && (last[-1] == ' ' || last[-1] == '\t')) --last;
            int32_t n = -1;
            auto [end, error] = std::from_chars(p, last, n);
            if (error != std::errc() || end != last || n < 0 || n >= kNumNoteValues) return false;
            entry = n;
        }
        *out = entry;
        return true;
    }
    int32_t index = knobIndexOfParam(id);
    if (!isKnob(index) || !text || !out) return false;
    const char* p = skipSpaces(text);
    if (*p == '+') ++p;  // from_chars takes no plus sign
    double number = 0.0;
    auto [end, error] = std::from_chars(p, p + std::strlen(p), number);
    if (error != std::errc() || !std::isfinite(number)) return false;
    const bool speed = parameterInfo(index)->unit == ParameterUnit::speed;
    p = skipSpaces(end);
    if (*p) {
        const char* unit = speed ? "Hz" : "%";
        size_t n = std::strlen(unit);
        if (!startsWithLetters(p, unit)) return false;
        if (*skipSpaces(p + n)) return false;
    }
    double value;
    if (speed) {
        double perUnitSpeed = speedInHertz(index, 1.0, rate);
        if (!(perUnitSpeed > 0.0)) return false;
        value = number / perUnitSpeed;
    } else {
        value = number / 100.0;
    }
    *out = std::clamp(value, 0.0, 1.0);
    return true;
}
