/*
 * Loads the module, finds its entry and creates effects whose requests to the host are counted in
 * totals shared by all loaders.
 */
#include "tests/host/PluginLoader.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

std::atomic<int32_t> PluginLoader::versions{0};
std::atomic<int32_t> PluginLoader::others{0};

PluginLoader::PluginLoader() {
    // RTLD_NODELETE keeps the module mapped after dlclose, so code addresses taken from it stay
    // valid once the loader is gone.
    handle = dlopen(PULSEWANE_SO, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        ADD_FAILURE() << "dlopen " << PULSEWANE_SO << ": " << dlerror();
        return;
    }
    entryPoint = reinterpret_cast<Entry>(dlsym(handle, "VSTPluginMain"));
    if (!entryPoint) ADD_FAILURE() << "no VSTPluginMain in " << PULSEWANE_SO;
}

PluginLoader::~PluginLoader() {
    if (handle) dlclose(handle);
}

AEffect* PluginLoader::create() { return entryPoint ? entryPoint(recordingHost) : nullptr; }

intptr_t PluginLoader::recordingHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    if (opcode == audioMasterVersion) {
        ++versions;
        return 2400;
    }
    ++others;
    return 0;
}
