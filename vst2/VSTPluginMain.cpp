// The plug-in's one exported symbol: the host calls it once per slot.
#include <new>

#include "vst2/VstXSynth.h"

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(HostCallback host) {
    // A host that cannot even tell its version is no host to run in.
    if (!host || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    try {
        return (new VstXSynth(host))->getAeffect();
    } catch (...) {
        // Out of memory: the partly built instance has released what it had.
        return nullptr;
    }
}
