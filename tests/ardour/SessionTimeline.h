// Edits a saved Ardour session's timeline, as a user would in the editor:
// the session range's start (an export covers the range) and a tempo change
// in the tempo map. The session must be as make_session.lua saved it and
// putAudioIntoSession filled it: one constant tempo of 120 BPM in 4/4 from
// the start, one session range.
#pragma once

#include <cstdint>
#include <string>

// The session range then starts at `frame` (at `sampleRate`); its end stays.
void setSessionRangeStart(const std::string& sessionFolder, const std::string& name,
                          int64_t frame, int sampleRate);

// A second constant tempo of `bpm` quarter notes a minute from the start of
// bar `bar` (1-based) on; bars 1 to bar - 1 keep the 120 BPM of the start.
void addTempoChange(const std::string& sessionFolder, const std::string& name, int bar,
                    double bpm);
