// A byte string read as a sequence of host calls against instances of a
// VST 3 module: set-up at any rate and block size, activation on and off,
// blocks of any size (0 too) with parameter queues of any ids, values and
// offsets and a transport of any flags and values, separate buffers, in
// place or without input, the controller's values, programs, texts and
// conversions, state saved and loaded (from the script's own bytes too,
// through streams of any stride), arrangements, unit queries, a view that
// is never attached, a new instance. The fuzzer generates such strings; the
// validator replays the corpus it found.
//
// Besides what a sanitizer catches, a script stops at the first broken host
// expectation: output written past the block or faulty (every value the
// plug-in holds lies in 0..1, so the output may never be louder than the
// input), a text not ended inside its field, a value outside 0..1, a saved
// state that does not load back, a refused load that changed something.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "vst3/format/base.h"

namespace validator::vst3check {

struct Vst3ScriptOutcome {
    int64_t calls = 0;
    int64_t instances = 0;
    std::string violation;  // empty when every expectation held
};

Vst3ScriptOutcome runVst3HostScript(vst3::IPluginFactory* factory, const uint8_t* data, size_t size);

}  // namespace validator::vst3check
