// The validator's LV2 host: it loads the DSP binary as lilv does (dlopen,
// then lv2_descriptor(i) until it answers null) and reaches each instance
// only through the LV2_Descriptor, with the header's own types. It never
// links the plug-in's code.
//
// Lv2Instance is the bare ABI (instantiate, connect_port, activate, run,
// deactivate, cleanup), keeping the host's side of the rules: cleanup comes
// after deactivate, activate never twice in a row. Lv2Player (lv2_player.h)
// plays blocks through one the way hosts do.
#pragma once

#include <lv2/core/lv2.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace validator {

// The list of a host that offers nothing: one null (never a null pointer).
extern const LV2_Feature* const kNoFeatures[];

class Lv2Module {
public:
    // `path` is the DSP binary or its bundle folder (then the one shared
    // object in it that exports lv2_descriptor). Null with `error` set when
    // it cannot be loaded or has no lv2_descriptor.
    static std::unique_ptr<Lv2Module> load(const std::string& path, std::string& error);
    ~Lv2Module();

    Lv2Module(const Lv2Module&) = delete;
    Lv2Module& operator=(const Lv2Module&) = delete;

    const LV2_Descriptor* descriptor(uint32_t index) const { return entry(index); }
    // The descriptor with this URI among the first 64 indices, or null.
    const LV2_Descriptor* find(const char* uri) const;
    // The plug-in this suite checks (lv2_ports.h's URI), or null.
    const LV2_Descriptor* plugin() const { return pluginDescriptor; }

    // The binary itself, and its folder with the trailing "/" instantiate
    // must be given.
    const std::string& path() const { return binaryPath; }
    const std::string& bundlePath() const { return bundle; }

private:
    Lv2Module() = default;
    void* handle = nullptr;
    LV2_Descriptor_Function entry = nullptr;
    const LV2_Descriptor* pluginDescriptor = nullptr;
    std::string binaryPath;
    std::string bundle;
};

class Lv2Instance {
public:
    // Null when instantiate answers null.
    static std::unique_ptr<Lv2Instance> create(const LV2_Descriptor* descriptor, double sampleRate,
                                               const std::string& bundlePath,
                                               const LV2_Feature* const* features = kNoFeatures);
    // Deactivates when active, then cleans up.
    ~Lv2Instance();

    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    void connect(uint32_t port, void* data) { d->connect_port(handle, port, data); }
    void connect(uint32_t port, const float* data) {
        connect(port, static_cast<void*>(const_cast<float*>(data)));
    }
    // No-ops where the descriptor has no such function.
    void activate();
    void deactivate();
    bool active() const { return isActive; }
    void run(uint32_t frames) { d->run(handle, frames); }

    const LV2_Descriptor* descriptor() const { return d; }
    double sampleRate() const { return rate; }

private:
    Lv2Instance(const LV2_Descriptor* d, LV2_Handle h, double rate) : d(d), handle(h), rate(rate) {}
    const LV2_Descriptor* d;
    LV2_Handle handle;
    double rate;
    bool isActive = false;
};

}  // namespace validator
