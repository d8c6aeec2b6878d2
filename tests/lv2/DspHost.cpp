/*
 * Loads the plug-in's shared object, finds its entry function and takes descriptor 0 through
 * instantiate and cleanup; a missing module, symbol or descriptor throws, while a refused
 * instantiation only leaves a null handle.
 */
#include "DspHost.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

DspModule::DspModule() {
    // Never unloaded, as hosts keep a scanned module loaded.
    void* module = dlopen(PULSEWANE_LV2_DSP, RTLD_NOW | RTLD_LOCAL);
    if (!module) throw std::runtime_error(std::string("dlopen: ") + dlerror());
    entry = reinterpret_cast<LV2_Descriptor_Function>(dlsym(module, "lv2_descriptor"));
    if (!entry) throw std::runtime_error("no lv2_descriptor in " PULSEWANE_LV2_DSP);
}

DspInstance::DspInstance(const DspModule& module, double sampleRate,
                         const LV2_Feature* const* features)
    : descriptor(module.descriptor(0)) {
    if (!descriptor) throw std::runtime_error("lv2_descriptor(0) is null");
    static const LV2_Feature* const kNoFeatures[] = {nullptr};
    // LV2 wants the bundle path to end with its separator, hence the added slash.
    handle = descriptor->instantiate(descriptor, sampleRate, PULSEWANE_LV2_BUNDLE "/",
                                     features ? features : kNoFeatures);
}

DspInstance::~DspInstance() {
    if (handle) descriptor->cleanup(handle);
}
