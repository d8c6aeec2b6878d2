// The VST 3 edition's parameters: the five knobs, the program selector and
// the two syncs, their info records, their texts and their plain values. Pure functions
// over the parameter table (core/parameters.h) and the factory bank; the
// instance supplies the rate. Any thread: Ardour converts values on its
// audio thread.
//
// Ids, fixed for good (hosts store automation and sessions under them):
// 0..4 the knobs in the table's order, as in the CLAP edition (normalized =
// the knob's 0..1 value, plain = the same), and kProgramParamId the factory
// program, a list of ten (normalized k/9, plain k); 11 Tremolo Sync and 12
// Panner Sync (core/sync_parameters.h), lists of the note values 0 (Free)
// to 16 (normalized k/16, plain k), shown and taken as the CLAP edition's
// texts ("Free", "1/8 T"; core/note_values.h) or as the entry's number. A
// new parameter takes the next free id (13). The VST 2 edition's
// sample-rate code has no parameter here: the host's rate decides.
#pragma once

#include <cstdint>

#include "core/knob_texts.h"
#include "core/sync_parameters.h"
#include "vst3/format/controller.h"

constexpr int32_t kVst3KnobCount = 5;
constexpr vst3::ParamID kProgramParamId = 10;
// The id of each sync's parameter, by sync (core/sync_parameters.h).
inline constexpr vst3::ParamID kVst3SyncParamIds[kNumSyncParams] = {
    11,  // Tremolo Sync
    12,  // Panner Sync
};
constexpr int32_t kVst3ParamCount = kVst3KnobCount + 1 + kNumSyncParams;

// The one unit (the root) and its program list of the factory programs.
constexpr int32_t kProgramListId = 1;

// The knob index 0..4 of an id, or -1 for an id that is no knob.
int32_t knobOfParamId(vst3::ParamID id);

// The sync (0 tremolo, 1 panner) of an id, or -1 for an id that is none.
int32_t syncOfParamId(vst3::ParamID id);

// The note value a normalized sync value picks (the nearest, clamped; Free
// for no number), and back.
int32_t noteValueOfNormalized(double normalized);
double normalizedOfNoteValue(int32_t noteValue);

// The program a normalized selector value picks (the nearest, clamped).
int32_t programOfNormalized(double normalized);
double normalizedOfProgram(int32_t program);

// False for an index past the last.
bool describeParameter(int32_t index, vst3::ParameterInfo& info);

// The texts (core/knob_texts.h; the programs' names for the selector).
// False for an unknown id or a value that is no number (the string is
// then empty).
bool parameterText(vst3::ParamID id, double normalized, TextRate rate, vst3::String128 out);
// False for an unknown id or a text that is not one of its values.
bool parameterFromText(vst3::ParamID id, const vst3::char16* text, TextRate rate, double& normalized);

// Plain values; an unknown id passes its value through.
double plainOfNormalized(vst3::ParamID id, double normalized);
double normalizedOfPlain(vst3::ParamID id, double plain);
