// The output an LV2 run must equal to the bit. At 44.1, 48, 88.2 and 96 kHz
// it is the VST 2 edition's, loaded from its module (--reference) with the
// rate's code set as a host sets it; the editions share their engine, so
// any difference is the LV2 glue's. At every other rate no VST 2 code
// exists, and the reference is the format-neutral core itself (linked into
// the validator for this alone) at the factor 44100 / rate.
#pragma once

#include <memory>
#include <string>

#include "tests/validator/lv2/lv2_check.h"
#include "tests/validator/lv2/lv2_ports.h"

namespace validator {

class Lv2Reference {
public:
    // Null with `why` set when the rate needs the VST 2 module and none was
    // given, or it cannot be instantiated. The knobs start at program 0's
    // values, as an LV2 host sets the ports from their defaults.
    static std::unique_ptr<Lv2Reference> forRate(Lv2Context& context, double sampleRate, std::string& why);
    virtual ~Lv2Reference() = default;

    virtual void setKnob(int32_t knob, float value) = 0;
    // Separate buffers, any frame count a run may have.
    virtual void process(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) = 0;
    // "the VST 2 edition (code 8)" or "the core (factor 0.2296875)".
    virtual std::string name() const = 0;
};

}  // namespace validator
