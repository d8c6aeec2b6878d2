/*
 * Translates between what the host holds for a parameter, an id and a normalized double, and the
 * knobs, factory programs and note values behind it. The two list kinds go through an integer
 * entry k: k divided by the last entry gives the normalized value, and the nearest k is picked on
 * the way back, while knob values are their own plain values. The text and plain-value functions
 * share these converters, so a list value's text and number agree on the same entry. Nothing here
 * keeps state between calls.
 */
#include "vst3/Vst3Parameters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/factory_bank.h"
#include "core/note_values.h"
#include "core/parameters.h"
#include "vst3/Vst3Strings.h"

using namespace vst3;

namespace {

constexpr int32_t kLastProgram = kNumFactoryPrograms - 1;
constexpr int32_t kLastNoteValue = kNumNoteValues - 1;

// Only the texts' own room: a String128 holds far more.
constexpr uint32_t kTextRoom = 64;

}  // namespace

int32_t knobOfParamId(ParamID id) {
    // The comparison is unsigned, so a huge id gives -1 rather than wrapping to a negative index.
    return id < static_cast<ParamID>(kVst3KnobCount) ? static_cast<int32_t>(id) : -1;
}

int32_t syncOfParamId(ParamID id) {
    for (int32_t sync = 0; sync < kNumSyncParams; ++sync)
        if (kVst3SyncParamIds[sync] == id) return sync;
    return -1;
}

int32_t noteValueOfNormalized(double normalized) {
    if (!(normalized > 0.0)) return kNoteValueFree;  // NaN too
    // Handled before the rounding, since lround has no meaningful result for infinity.
    if (normalized >= 1.0) return kLastNoteValue;
    // With 16 as the last entry, 0.4 gives 6.4 and so note value 6.
    return static_cast<int32_t>(std::lround(normalized * kLastNoteValue));
}

double normalizedOfNoteValue(int32_t noteValue) {
    return static_cast<double>(std::clamp(noteValue, 0, kLastNoteValue)) / kLastNoteValue;
}

int32_t programOfNormalized(double normalized) {
    if (!(normalized > 0.0)) return 0;  // NaN too
    if (normalized >= 1.0) return kLastProgram;
    // lround takes halves away from zero: 0.5 * 9 = 4.5 picks program 5.
    return static_cast<int32_t>(std::lround(normalized * kLastProgram));
}

double normalizedOfProgram(int32_t program) {
    return static_cast<double>(std::clamp(program, 0, kLastProgram)) / kLastProgram;
}

bool describeParameter(int32_t index, vst3::ParameterInfo& info) {
    if (index < 0 || index >= kVst3ParamCount) return false;
    std::memset(&info, 0, sizeof info);
    info.unitId = kRootUnitId;
    if (index > kVst3KnobCount) {
        // Index and id part ways after the knobs: index 5 is the program selector, and index 6
        // gives sync 0, whose id is 11.
        const int32_t sync = index - kVst3KnobCount - 1;
        info.id = kVst3SyncParamIds[sync];
        copyToUtf16(kSyncParameters[sync].name, info.title, 128);
        copyToUtf16(kSyncParameters[sync].name, info.shortTitle, 128);
        // stepCount counts the intervals, not the entries: 17 note values make 16 steps.
        info.stepCount = kLastNoteValue;
        info.defaultNormalizedValue = normalizedOfNoteValue(kNoteValueFree);
        info.flags = vst3::ParameterInfo::kCanAutomate | vst3::ParameterInfo::kIsList;
        return true;
    }
    if (index == kVst3KnobCount) {
        info.id = kProgramParamId;
        copyToUtf16("Program", info.title, 128);
        copyToUtf16("Program", info.shortTitle, 128);
        info.stepCount = kLastProgram;
        info.defaultNormalizedValue = 0.0;
        // kCanAutomate is absent here, unlike on the knobs and syncs: the selector is announced as
        // a program change instead.
        info.flags = vst3::ParameterInfo::kIsList | vst3::ParameterInfo::kIsProgramChange;
        return true;
    }
    const ::ParameterInfo* table = parameterInfo(index);
    info.id = static_cast<ParamID>(index);
    copyToUtf16(table->name, info.title, 128);
    copyToUtf16(table->name, info.shortTitle, 128);
    copyToUtf16(table->unit == ParameterUnit::speed ? "Hz" : "%", info.units, 128);
    info.stepCount = 0;
    info.defaultNormalizedValue = table->defaultValue;
    info.flags = vst3::ParameterInfo::kCanAutomate;
    return true;
}

bool parameterText(ParamID id, double normalized, TextRate rate, String128 out) {
    if (!out) return false;
    // Emptied before the value is examined, so a failure further down leaves no old text behind.
    out[0] = 0;
    if (syncOfParamId(id) >= 0) {
        // Tested here because noteValueOfNormalized would turn NaN into Free and so give it a
        // text.
        if (std::isnan(normalized)) return false;
        copyToUtf16(noteValueText(noteValueOfNormalized(normalized)), out, 128);
        return true;
    }
    if (id == kProgramParamId) {
        if (std::isnan(normalized)) return false;
        copyToUtf16(kFactoryPrograms[programOfNormalized(normalized)].name, out, 128);
        return true;
    }
    char text[kTextRoom];
    if (!knobValueToText(id, normalized, rate, text, sizeof text)) return false;
    copyToUtf16(text, out, 128);
    return true;
}

bool parameterFromText(ParamID id, const char16* text, TextRate rate, double& normalized) {
    char narrow[kTextRoom];
    if (!copyFromUtf16(text, 128, narrow, sizeof narrow)) return false;
    if (syncOfParamId(id) >= 0) {
        double entry = 0.0;
        if (!noteValueFromTypedText(narrow, &entry)) return false;
        // Going through a note value puts the result exactly on an entry, k/16.
        normalized = normalizedOfNoteValue(noteValueFromNumber(entry));
        return true;
    }
    if (id == kProgramParamId) {
        // The match is exact, case included, and the first program of that name wins.
        for (int32_t k = 0; k < kNumFactoryPrograms; ++k)
            if (!std::strcmp(narrow, kFactoryPrograms[k].name)) {
                normalized = normalizedOfProgram(k);
                return true;
            }
        return false;
    }
    return knobTextToValue(id, narrow, rate, &normalized);
}

double plainOfNormalized(ParamID id, double normalized) {
    if (id == kProgramParamId) return programOfNormalized(normalized);
    if (syncOfParamId(id) >= 0) return noteValueOfNormalized(normalized);
    return normalized;
}

double normalizedOfPlain(ParamID id, double plain) {
    // NaN is caught first because std::clamp would let it through to lround. Otherwise a plain 3.6
    // rounds to program 4 and returns 4/9.
    if (id == kProgramParamId)
        return std::isnan(plain) ? 0.0 : normalizedOfProgram(static_cast<int32_t>(std::lround(std::clamp(plain, 0.0, double(kLastProgram)))));
    if (syncOfParamId(id) >= 0)
        return normalizedOfNoteValue(noteValueFromNumber(std::clamp(plain, 0.0, double(kLastNoteValue))));
    return plain;
}
