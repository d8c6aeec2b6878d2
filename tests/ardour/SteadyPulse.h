// A synced tremolo as an export shows it: a steady input for the plug-in to
// shape, and where the shaped envelope is lowest. At full depth and mix the
// left channel, a constant 0.5, is the tremolo's gain itself, sample by
// sample; the right, a 1 kHz tone of the same amplitude, the envelope as an
// ear follows it.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/render/AudioFixtures.h"

// `frames` of that input at 48 kHz.
Audio steadyInput(int64_t frames);

// The frame of the lowest point of the left channel in [from, to).
int64_t lowestIn(const Audio& audio, int64_t from, int64_t to);

// The lowest points between the beats given (each searched half a beat's
// distance either side of its beat, half a 1/4 after the last) as offsets
// from their beats.
std::vector<int64_t> offsetsFromBeats(const Audio& audio, const std::vector<int64_t>& beats);
