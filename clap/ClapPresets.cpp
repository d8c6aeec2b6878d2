// Preset discovery and preset loading (ClapPresets.h).
#include "clap/ClapPresets.h"

#include <cstring>
#include <new>

#include "clap/ClapParameters.h"
#include "clap/ClapPulsewane.h"
#include "clap/ClapDescriptor.h"
#include "clap/ClapExtensions.h"
#include "core/factory_bank.h"
#include "core/note_values.h"
#include "core/sync_parameters.h"

namespace {

constexpr char kLocationName[] = "Pulsewane factory programs";
// Indexed by program number, and used both to announce the presets and to look a key up again, so
// a key handed out here is one that loads.
constexpr const char* kLoadKeys[kNumFactoryPrograms] = {"0", "1", "2", "3", "4",
                                                        "5", "6", "7", "8", "9"};

// ---- preset load

bool presetFromLocation(const clap_plugin_t* plugin, uint32_t kind, const char* location,
                        const char* key) {
    auto* p = ClapPulsewane::of(plugin);
    return p && p->loadPreset(kind, location, key);
}

// ---- the provider

const clap_preset_discovery_provider_descriptor_t kProviderDescriptor{
    kClapVersion, kIdentity.clapPresetProviderId, kLocationName, kIdentity.vendor};

// The C record and the indexer it needs share one allocation. The record's provider_data points
// back at this struct, which is how the callbacks reach the indexer and how destroy finds what to
// delete.
struct Provider {
    clap_preset_discovery_provider_t record;
    const clap_preset_discovery_indexer_t* indexer;
};

const clap_preset_discovery_indexer_t* indexerOf(const clap_preset_discovery_provider_t* provider) {
    return provider ? static_cast<Provider*>(provider->provider_data)->indexer : nullptr;
}

// Declares the one location, inside the plug-in, hence its null path. The indexer's own answer
// becomes the result, so a refusal makes init fail.
bool providerInit(const clap_preset_discovery_provider_t* provider) {
    const clap_preset_discovery_indexer_t* indexer = indexerOf(provider);
    if (!indexer || !indexer->declare_location) return false;
    const clap_preset_discovery_location_t location{CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT,
                                                    kLocationName,
                                                    CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr};
    return indexer->declare_location(indexer, &location);
}

// Frees the whole Provider, the record included: the pointer the host passed in is dead
// afterwards.
void providerDestroy(const clap_preset_discovery_provider_t* provider) {
    if (provider) delete static_cast<Provider*>(provider->provider_data);
}

// Answers just for the location declared in init. begin_preset opens an entry and the calls after
// it describe that entry, so it has to come first in each round.
bool providerMetadata(const clap_preset_discovery_provider_t* provider, uint32_t kind,
                      const char* location, const clap_preset_discovery_metadata_receiver_t* receiver) {
    if (!provider || !receiver || !receiver->begin_preset) return false;
    if (kind != CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN || location) return false;
    const clap_universal_plugin_id_t plugin{"clap", kIdentity.clapId};
    for (int32_t n = 0; n < kNumFactoryPrograms; ++n) {
        // A false here means the receiver wants no more presets. The loop stops, but that is no
        // failure and the result stays true.
        if (!receiver->begin_preset(receiver, kFactoryPrograms[n].name, kLoadKeys[n])) break;
        // The descriptive callbacks are optional: one the receiver leaves null is skipped and the
        // preset is still listed.
        if (receiver->add_plugin_id) receiver->add_plugin_id(receiver, &plugin);
        if (receiver->set_flags) receiver->set_flags(receiver, CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);
        if (receiver->add_creator) receiver->add_creator(receiver, kIdentity.vendor);
    }
    return true;
}

const void* providerExtension(const clap_preset_discovery_provider_t*, const char*) { return nullptr; }

// ---- the factory

uint32_t factoryCount(const clap_preset_discovery_factory_t*) { return 1; }

const clap_preset_discovery_provider_descriptor_t* factoryDescriptor(
    const clap_preset_discovery_factory_t*, uint32_t index) {
    return index == 0 ? &kProviderDescriptor : nullptr;
}

// The provider may not call the indexer yet: that starts with its init.
const clap_preset_discovery_provider_t* factoryCreate(const clap_preset_discovery_factory_t*,
                                                      const clap_preset_discovery_indexer_t* indexer,
                                                      const char* id) {
    if (!indexer || !id || std::strcmp(id, kProviderDescriptor.id) != 0) return nullptr;
    // An exception must not cross the C interface into the host, so running out of memory comes
    // back as null.
    auto* provider = new (std::nothrow) Provider{};
    if (!provider) return nullptr;
    // The second entry is provider_data; indexerOf and providerDestroy cast it back to Provider,
    // so it must be this very object.
    provider->record = {&kProviderDescriptor, provider,          providerInit,
                        providerDestroy,      providerMetadata, providerExtension};
    provider->indexer = indexer;
    return &provider->record;
}

}  // namespace

const clap_plugin_preset_load_t kPresetLoadExtension{presetFromLocation};
const clap_preset_discovery_factory_t kPresetDiscoveryFactory{factoryCount, factoryDescriptor,
                                                              factoryCreate};

// Compares whole strings instead of parsing a number, which would let "03" pass as 3.
int32_t programOfLoadKey(const char* key) {
    if (!key) return -1;
    for (int32_t n = 0; n < kNumFactoryPrograms; ++n)
        if (std::strcmp(key, kLoadKeys[n]) == 0) return n;
    return -1;
}

bool ClapPulsewane::loadPreset(uint32_t kind, const char* location, const char* key) {
    // A wrong kind, a location that is not null and an unknown key all end as -1, so a single
    // error path serves them.
    int32_t program = kind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN && !location ? programOfLoadKey(key) : -1;
    const clap_host_preset_load_t* presets = hostExt.presetLoad;
    if (program < 0) {
        // Nothing has been changed at this point, so a failed load leaves the current sound as it
        // was. The 0 is the system error code: no system call was involved.
        if (presets && presets->on_error)
            presets->on_error(hostRecord, kind, location, key, 0, "no such Pulsewane factory program");
        return false;
    }
    // The values are gathered first and handed over together with the program number, so
    // setAllValues can update the editor and ask the host for one rescan.
    float values[kClapKnobCount];
    for (int32_t i = 0; i < static_cast<int32_t>(kClapKnobCount); ++i)
        values[i] = kFactoryPrograms[program].value(i);
    // Every factory program runs free.
    const int32_t syncs[kNumSyncParams] = {kNoteValueFree, kNoteValueFree};
    setAllValues(values, syncs, program);
    // Comes after setAllValues, so a host that reads the parameters on this call finds the new
    // values. It gets back the same kind, location and key it asked for.
    if (presets && presets->loaded) presets->loaded(hostRecord, kind, location, key);
    return true;
}
