// A byte string read as a sequence of LV2 host calls against the plug-in:
// instantiate at a chosen rate from 1 Hz to 1 MHz, connect any audio port
// to any of the host's buffers (separate, in place, several ports on one),
// move the control ports to other memory (the ones after the first
// release's now and then to null, as an older host leaves them, each being
// connection optional), activate and deactivate, write
// any float into a knob or sync port, fill the transport port (lv2_transport.h)
// with positions, malformed atoms or garbage, run blocks of any size from 0
// frames on. The
// host side keeps LV2's rules (every port connected before the first run,
// run only while active, activate never twice in a row, cleanup after
// deactivate); the plug-in's side is what gets fuzzed. The LV2 fuzzer
// generates such strings; the validator replays its corpus as regression
// cases.
//
// Besides what a sanitizer catches, a script stops at the first broken host
// expectation: instantiate refusing a rate in range, a write past the block
// or into a buffer only an input is connected to, a write into a control
// input or the transport input, a wrong rate code after a run, a host-tempo
// output left unwritten, NaN or outside 0..999 after a run (or written to
// memory it was connected to before null), or faulty output
// (NaN, infinity, subnormal, louder than its input) while every knob is
// inside 0..1.
#pragma once

#include <lv2/core/lv2.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace validator {

struct Lv2ScriptOutcome {
    int64_t calls = 0;      // host calls made
    int64_t instances = 0;  // instances created
    std::string violation;  // empty when every expectation held
};

Lv2ScriptOutcome runLv2Script(const LV2_Descriptor* descriptor, const std::string& bundlePath,
                              const uint8_t* data, size_t size);

}  // namespace validator
