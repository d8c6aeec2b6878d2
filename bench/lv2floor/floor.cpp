// The host's floor for bench/lv2bench.sh: an LV2 plug-in with Pulsewane's
// four audio ports that does nothing at all, so that what a host spends on
// a run call around the plug-in's work shows on its own.
#include <lv2/core/lv2.h>

#include <cstdlib>

namespace {

int instanceMark;

LV2_Handle instantiate(const LV2_Descriptor*, double, const char*, const LV2_Feature* const*) {
    return &instanceMark;
}
void connectPort(LV2_Handle, uint32_t, void*) {}
void activate(LV2_Handle) {}
void run(LV2_Handle, uint32_t) {}
void deactivate(LV2_Handle) {}
void cleanup(LV2_Handle) {}
const void* extensionData(const char*) { return nullptr; }

constexpr LV2_Descriptor kDescriptor = {
    "urn:brennick-music:pulsewane-bench-floor", instantiate, connectPort, activate, run,
    deactivate, cleanup, extensionData,
};

}  // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    return index == 0 ? &kDescriptor : nullptr;
}
