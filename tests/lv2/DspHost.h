// A minimal LV2 host for tests: loads pulsewane_dsp.so with dlopen, finds
// the descriptor through lv2_descriptor as lilv does, and speaks to each
// instance only through the descriptor's function pointers, with the empty
// feature list lv2apply passes.
#pragma once

#include <lv2/core/lv2.h>

#include <cstdint>

class DspModule {
public:
    // Loads PULSEWANE_LV2_DSP; throws when it cannot.
    DspModule();
    DspModule(const DspModule&) = delete;
    DspModule& operator=(const DspModule&) = delete;

    // What lv2_descriptor answers for `index`.
    const LV2_Descriptor* descriptor(uint32_t index) const { return entry(index); }

private:
    LV2_Descriptor_Function entry = nullptr;
};

class DspInstance {
public:
    // Instantiates descriptor 0 at `sampleRate`; valid() tells whether the
    // plug-in made an instance. `features` null: the empty list.
    DspInstance(const DspModule& module, double sampleRate,
                const LV2_Feature* const* features = nullptr);
    ~DspInstance();  // cleanup
    DspInstance(const DspInstance&) = delete;
    DspInstance& operator=(const DspInstance&) = delete;

    bool valid() const { return handle != nullptr; }
    void connect(uint32_t port, void* data) { descriptor->connect_port(handle, port, data); }
    void activate() { descriptor->activate(handle); }
    void run(uint32_t frames) { descriptor->run(handle, frames); }
    void deactivate() { descriptor->deactivate(handle); }

private:
    const LV2_Descriptor* descriptor;
    LV2_Handle handle = nullptr;
};
