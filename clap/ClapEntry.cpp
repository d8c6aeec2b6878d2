// The file's one export, clap_entry, and the plug-in factory behind it.
//
// Hosts may call init and deinit more than once (every scan, every load):
// nothing is set up or torn down by them, so the factories answer whenever
// they are asked.
#include <cstring>
#include <new>

#include "clap/ClapPulsewane.h"
#include "clap/ClapDescriptor.h"
#include "clap/ClapExtensions.h"

namespace {

bool entryInit(const char*) { return true; }

void entryDeinit() {}

uint32_t pluginCount(const clap_plugin_factory_t*) { return 1; }

const clap_plugin_descriptor_t* pluginDescriptor(const clap_plugin_factory_t*, uint32_t index) {
    return index == 0 ? &pulsewaneDescriptor() : nullptr;
}

const clap_plugin_t* createPlugin(const clap_plugin_factory_t*, const clap_host_t* host,
                                  const char* id) {
    if (!host || !id || std::strcmp(id, kIdentity.clapId) != 0) return nullptr;
    if (!clapVersionIsCompatible(host->clap_version)) return nullptr;
    try {
        return (new ClapPulsewane(host))->plugin();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

const clap_plugin_factory_t kPluginFactory{pluginCount, pluginDescriptor, createPlugin};

const void* entryFactory(const char* id) {
    if (!id) return nullptr;
    if (!std::strcmp(id, CLAP_PLUGIN_FACTORY_ID)) return &kPluginFactory;
    if (!std::strcmp(id, CLAP_PRESET_DISCOVERY_FACTORY_ID) ||
        !std::strcmp(id, CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT))
        return &kPresetDiscoveryFactory;
    return nullptr;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const clap_plugin_entry_t clap_entry{
    kClapVersion, entryInit, entryDeinit, entryFactory};
