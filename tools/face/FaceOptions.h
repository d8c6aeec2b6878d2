// The command line of pulsewane-face, in any order:
//   --program NAME [--scale 1|2] [--edition vst2|lv2|clap|vst3]
//   [--tremolo-sync NOTE] [--panner-sync NOTE] [--tempo BPM] OUT.png
// The scale is 2 and the edition vst2 unless given. The syncs (a note
// value's text, "1/8 T", or "free") and the tempo belong to the editions
// that follow the song's tempo: Free and 120 BPM unless given, and refused
// with the VST 2 edition, which has no sync. Parsing only; main does the work.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/sync_parameters.h"

enum class FaceEdition { vst2, lv2, clap, vst3 };

struct FaceOptions {
    std::string program;
    std::string output;
    int scale = 2;  // pixels per point
    FaceEdition edition = FaceEdition::vst2;
    int32_t syncs[kNumSyncParams] = {0, 0};  // note values (core/note_values.h)
    double tempo = 120.0;                    // quarter notes a minute
};

// The options, or nothing with a message in `error`.
std::optional<FaceOptions> parseFaceOptions(const std::vector<std::string>& args,
                                            std::string& error);
