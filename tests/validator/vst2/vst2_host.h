// The validator's own host: it loads the plug-in module as a DAW does
// (dlopen, then VSTPluginMain with a host callback) and reaches each instance
// only through the AEffect descriptor and its dispatcher. It never links the
// plug-in's code, so what it checks is exactly what a host would meet.
//
// The host callback answers the version query with 2400 and everything else
// with 0, and counts every request so checks can tell what the plug-in asked.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "vst2/format/aeffect.h"

namespace validator {

using EntryProc = AEffect* (*)(HostCallback);

// What the plug-in asked of the host, over the whole run.
struct HostRequests {
    std::atomic<int64_t> version{0};
    std::atomic<int64_t> other{0};  // any opcode but audioMasterVersion
    std::atomic<int32_t> lastOtherOpcode{-1};
};
HostRequests& hostRequests();

// The callback every instance is created with.
intptr_t validatorHost(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                       void* ptr, float opt);

class PluginModule {
public:
    // Null with `error` set when the module or its entry cannot be found.
    // `keepMapped` leaves it and its libraries loaded after it goes away
    // (RTLD_NODELETE), for a module loaded only as a reference whose GUI
    // libraries are never used: unmapped, their start-up allocations
    // (pixman's) would look like leaks to LeakSanitizer.
    static std::unique_ptr<PluginModule> load(const std::string& path, std::string& error,
                                              bool keepMapped = false);
    ~PluginModule();

    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    EntryProc entry() const { return entryProc; }
    const std::string& path() const { return modulePath; }

private:
    PluginModule() = default;
    void* handle = nullptr;
    EntryProc entryProc = nullptr;
    std::string modulePath;
};

// One plug-in instance; closed through effClose when it goes away.
class Instance {
public:
    // Null when the entry answers null.
    static std::unique_ptr<Instance> create(EntryProc entry, HostCallback host = validatorHost);
    ~Instance();

    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    AEffect* effect() const { return aeffect; }
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0,
                      void* ptr = nullptr, float opt = 0.0f);
    void process(float** inputs, float** outputs, int32_t frames) {
        aeffect->processReplacing(aeffect, inputs, outputs, frames);
    }
    void setParameter(int32_t index, float value) {
        aeffect->setParameter(aeffect, index, value);
    }
    float getParameter(int32_t index) { return aeffect->getParameter(aeffect, index); }
    // The start-up most hosts make before the first block: open, sample
    // rate, block size, mains on.
    void startLikeAHost(float sampleRate, int32_t blockSize);

    // Closes the instance through effClose with these arguments now.
    void closeWith(int32_t index, intptr_t value, void* ptr, float opt);
    // False when the plug-in wrote into the fields a host keeps for itself.
    bool hostFieldsIntact() const;

private:
    explicit Instance(AEffect* e);
    AEffect* aeffect;
    intptr_t reserved1;
    intptr_t reserved2;
    void* user;
};

}  // namespace validator
