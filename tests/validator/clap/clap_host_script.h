// A byte string read as a sequence of host calls against instances of the
// CLAP edition: activation at any rate, blocks of any size with events of
// any kind, flushes, parameter queries and texts, state saved and loaded
// (from the script's own bytes too, through streams of any stride), presets
// by key, resets, a GUI that is never created, a new instance. The fuzzer
// generates such strings; the validator replays the corpus it found.
//
// Besides what a sanitizer catches, a script stops at the first broken host
// expectation: output written past the block or faulty (every value the
// plug-in holds lies in 0..1, so the output may never be louder than the
// input), a text past its buffer or a value outside 0..1, a saved state that
// does not load back, a refused load that changed something.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "clap/format/core.h"

namespace validator::clap {

struct ClapScriptOutcome {
    int64_t calls = 0;
    int64_t instances = 0;
    std::string violation;  // empty when every expectation held
};

ClapScriptOutcome runClapHostScript(const clap_plugin_entry_t* entry, const uint8_t* data, size_t size);

}  // namespace validator::clap
