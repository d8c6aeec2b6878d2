#include "lv2/Lv2Descriptor.h"

#include "lv2/Lv2Plugin.h"
#include "lv2/Lv2Uris.h"

namespace {

Lv2Plugin* pluginOf(LV2_Handle handle) { return static_cast<Lv2Plugin*>(handle); }

// No feature is required; urid:map, where the host gives it, lets the
// transport port be read (hardRTCapable is a promise the plug-in makes, not
// a gift).
LV2_Handle instantiate(const LV2_Descriptor*, double sampleRate, const char* /*bundlePath*/,
                       const LV2_Feature* const* features) {
    return Lv2Plugin::create(sampleRate, features).release();
}

void connectPort(LV2_Handle handle, uint32_t port, void* data) {
    pluginOf(handle)->connect(port, data);
}

void activate(LV2_Handle handle) { pluginOf(handle)->activate(); }

// Nothing is held between activate and deactivate. The hook is there all the
// same, for hosts that call it without asking.
void deactivate(LV2_Handle) {}

void cleanup(LV2_Handle handle) { delete pluginOf(handle); }

const void* extensionData(const char*) { return nullptr; }

constexpr LV2_Descriptor kDescriptor = {
    PULSEWANE_LV2_URI,    instantiate, connectPort, activate,
    Lv2Plugin::runHandle, deactivate,  cleanup,     extensionData,
};

}  // namespace

const LV2_Descriptor* pulsewanePluginDescriptor() { return &kDescriptor; }
