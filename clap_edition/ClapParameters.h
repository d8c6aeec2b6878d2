// The five knobs as CLAP parameters: their ids, their info records and the
// texts a host shows and takes for their values. Pure functions over the
// parameter table (core/parameters.h).
//
// A parameter's id is its index in the table (0 tremolo depth, 1 tremolo
// speed, 2 stereo panner, 3 panner speed, 4 mix), fixed for good: hosts store
// automation and sessions under it. The VST 2 edition's sample-rate code has
// no parameter here: the host's rate decides (activate).
//
// Texts: core/knob_texts.h, shared with the VST 3 edition, with the
// parameter id as the knob.
#pragma once

#include <cstdint>

#include "clap/ext.h"
#include "core/knob_texts.h"

constexpr uint32_t kClapParamCount = 5;

// The table index of a parameter id, or -1 for an id that is none.
int32_t knobIndexOfParam(clap_id id);

// False for an index past the last parameter.
bool describeParam(uint32_t index, clap_param_info_t* info);

