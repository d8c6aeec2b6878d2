// The five knobs and the two syncs as CLAP parameters: their ids, their
// info records and the texts a host shows and takes for their values. Pure
// functions over the parameter table (core/parameters.h) and the syncs'
// (core/sync_parameters.h); the instance supplies the rate.
//
// Every knob is a parameter, listed in the table's order, then the two
// syncs; each id is pinned below, fixed for good: hosts store automation and
// sessions under it. Tremolo Sync and Panner Sync (ids 5 and 6) are stepped
// lists of the note values 0 (Free) to 16, shown and taken as their texts
// ("Free", "1/8 T"; core/note_values.h) or as the entry's number. The VST 2
// edition's sample-rate code has no parameter here: the host's rate decides
// (activate).
//
// Texts: core/knob_texts.h (shared with the VST 3 edition), through the
// knob an id names.
#pragma once

#include <cstdint>

#include "clap/format/ext.h"
#include "core/knob_texts.h"
#include "core/parameters.h"
#include "core/sync_parameters.h"

constexpr uint32_t kClapKnobCount = kNumKnobParams;
constexpr uint32_t kClapParamCount = kClapKnobCount + kNumSyncParams;

// The id of each knob's parameter, by knob parameter. A new parameter takes
// the next free id (7).
inline constexpr clap_id kClapParamIds[kNumKnobParams] = {
    0,  // tremolo depth
    1,  // tremolo speed
    2,  // stereo panner
    3,  // panner speed
    4,  // mix
};

// The id of each sync's parameter, by sync (core/sync_parameters.h).
inline constexpr clap_id kClapSyncParamIds[kNumSyncParams] = {
    5,  // Tremolo Sync
    6,  // Panner Sync
};

// The table index of a knob's parameter id, or -1 for an id that is none.
int32_t knobIndexOfParam(clap_id id);
// The sync (0 tremolo, 1 panner) of a parameter id, or -1 for an id that is none.
int32_t syncIndexOfParam(clap_id id);

// False for an index past the last parameter.
bool describeParam(uint32_t index, clap_param_info_t* info);

// False for an unknown id, a value that is not a number or a buffer too
// small for the text with its terminator (the buffer is then left empty
// when it has any room).
bool paramValueToText(clap_id id, double value, TextRate rate, char* out, uint32_t capacity);
// False for an unknown id or a text that is not a value of that parameter.
bool paramTextToValue(clap_id id, const char* text, TextRate rate, double* out);
