// A byte string read as a sequence of host calls against one plug-in
// instance: parameter writes and reads, dispatcher requests with chosen
// indices, values and pointers, processing blocks, program changes, editor
// open/idle/close and MIDI-name records. The fuzzer generates such strings;
// the validator replays the corpus the fuzzer found as regression cases.
//
// Besides what a sanitizer catches, a script stops at the first broken host
// expectation: a write past the span a request allows, a text without a
// terminator, a parameter that does not read back, output written past the
// block, or faulty output while every parameter is inside its range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/validator/vst2/vst2_host.h"

namespace validator {

struct ScriptOutcome {
    int64_t calls = 0;       // host calls made
    int64_t instances = 0;   // instances created (effClose makes a new one)
    std::string violation;   // empty when every expectation held
};

ScriptOutcome runHostScript(EntryProc entry, const uint8_t* data, size_t size);

}  // namespace validator
