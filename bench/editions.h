// Each edition as its hosts reach it, for the benchmarks: the built module
// loaded with dlopen and driven only through its own entry (VST 2
// VSTPluginMain and the opening dispatcher calls, LV2 lv2_descriptor and
// instantiate, CLAP clap_entry, create, init and activate, VST 3
// GetPluginFactory, createInstance, initialize, setupProcessing, setActive
// and setProcessing), so that what is timed is what a host pays, glue
// included.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

enum class EditionKind { Vst2, Lv2, Clap, Vst3 };

constexpr int32_t kBenchSampleRate = 48000;

// One instance, opened as a host opens it at kBenchSampleRate (VST 2: the
// matching rate code) and set to a factory program.
class EditionInstance {
public:
    virtual ~EditionInstance() = default;
    // One block, stereo in and out.
    virtual void process(float* const in[2], float* const out[2], int32_t frames) = 0;
};

// A loaded module. Unloading it (the destructor) closes the file: the next
// load is a fresh one, with nothing of the previous left in the process.
class EditionModule {
public:
    virtual ~EditionModule() = default;
    // Null when the instance cannot be had.
    virtual std::unique_ptr<EditionInstance> open(int32_t program) = 0;
};

const char* editionName(EditionKind kind);

// The module the build made for `kind`; null with `error` set when it
// cannot be loaded.
std::unique_ptr<EditionModule> loadEdition(EditionKind kind, std::string& error);

// Whether the module's file is in the process, for instance still after its
// last EditionModule went.
bool editionLoaded(EditionKind kind);
