// Lv2Plugin: one instance of the LV2 edition, the LV2 face of the same
// processing the VST 2 effect holds (core/TremoloPanner.h).
//
// It knows the host's sample rate from the start, so the oscillators follow
// it: the rate factor is fixed at creation (core/rate.h) and the rate code it
// names is reported on an output port. The host connects buffers to ports
// (lv2/Lv2Ports.h) whenever it likes, often before every run; each run reads
// the five knob ports as they are (the processing copes with any float, as
// the VST 2 edition does) and processes the block.
//
// Threads (LV2's classes): create, activate and the destructor never overlap
// anything else on the instance; connect and run come from the audio
// thread. connect and run allocate nothing, lock nothing and call nothing
// that can block.
#pragma once

#include <cstdint>
#include <memory>

#include "core/TremoloPanner.h"
#include "core/parameters.h"

class Lv2Plugin {
public:
    // An instance at `sampleRate` Hz, any finite rate above 0; null for a
    // rate that names none (0, negative, NaN, infinite) or when the memory
    // cannot be had.
    static std::unique_ptr<Lv2Plugin> create(double sampleRate);

    Lv2Plugin(const Lv2Plugin&) = delete;
    Lv2Plugin& operator=(const Lv2Plugin&) = delete;

    // Points a port at the host's buffer (or value), or at nothing. An
    // unknown port is ignored.
    void connect(uint32_t port, void* data);

    // Both oscillators back to their start: from here on the output is a
    // fresh instance's.
    void activate();

    // One block of `frames`. A knob port connected to nothing keeps its last
    // value. With frames 0, or an audio port connected to nothing, no audio
    // is touched and the oscillators stay where they are. Input and output
    // may share buffers.
    void run(uint32_t frames);

    float rateFactor() const { return factor; }
    int32_t rateCode() const { return code; }

private:
    explicit Lv2Plugin(double sampleRate);

    TremoloPanner sound;
    const float factor;
    const int32_t code;

    // Set by connect, read by run, both on the audio thread.
    const float* inLeft = nullptr;
    const float* inRight = nullptr;
    float* outLeft = nullptr;
    float* outRight = nullptr;
    const float* knobs[kNumKnobParams] = {};
    float* rateCodeOut = nullptr;
};
