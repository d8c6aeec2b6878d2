// The module's three exports. Hosts may call ModuleEntry and ModuleExit more
// than once (every scan, every load): a count under a lock keeps them
// balanced, and nothing is set up or torn down by them, so the factory
// answers whatever the count.
#include <mutex>

#include "vst3/Vst3Factory.h"

namespace {

std::mutex gEntryMutex;
int gEntryCount = 0;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) bool ModuleEntry(void*) {
    std::lock_guard lock(gEntryMutex);
    ++gEntryCount;
    return true;
}

__attribute__((visibility("default"))) bool ModuleExit() {
    std::lock_guard lock(gEntryMutex);
    if (gEntryCount > 0) --gEntryCount;
    return true;
}

__attribute__((visibility("default"))) vst3::IPluginFactory* GetPluginFactory() {
    return &pulsewaneFactory();
}

}  // extern "C"
