// The CLAP binary interface, fourth part: presets. CLAP has no program
// list; a plug-in's own presets are found by a host's indexer through the
// preset-discovery factory (a provider declares where presets live and,
// asked for a location, describes each preset there) and loaded through the
// plug-in's preset-load extension by the location and key the provider
// gave. Both came final in CLAP 1.2.0; hosts of the drafts ask by the older
// ids, which name the same layouts.
#pragma once

#include "clap/format/core.h"

extern "C" {

inline constexpr char CLAP_PRESET_DISCOVERY_FACTORY_ID[] = "clap.preset-discovery-factory/2";
inline constexpr char CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT[] =
    "clap.preset-discovery-factory/draft-2";
inline constexpr char CLAP_EXT_PRESET_LOAD[] = "clap.preset-load/2";
inline constexpr char CLAP_EXT_PRESET_LOAD_COMPAT[] = "clap.preset-load.draft/2";

// Where presets live: files (the location is a path) or the plug-in itself
// (the location is null, the key names the preset).
enum : uint32_t {
    CLAP_PRESET_DISCOVERY_LOCATION_FILE = 0,
    CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN = 1,
};

enum : uint32_t {
    CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT = 1 << 0,
    CLAP_PRESET_DISCOVERY_IS_USER_CONTENT = 1 << 1,
    CLAP_PRESET_DISCOVERY_IS_DEMO_CONTENT = 1 << 2,
    CLAP_PRESET_DISCOVERY_IS_FAVORITE = 1 << 3,
};

// Seconds since 1970; 0 for unknown.
using clap_timestamp = uint64_t;

// A plug-in named by its format and that format's id ("clap" and the
// descriptor's id).
struct clap_universal_plugin_id {
    const char* abi;
    const char* id;
};
using clap_universal_plugin_id_t = clap_universal_plugin_id;
static_assert(sizeof(clap_universal_plugin_id_t) == 16);

// The host's side while a provider describes the presets of one location.
// begin_preset opens each preset (false: stop describing); the calls after
// it describe that preset.
struct clap_preset_discovery_metadata_receiver {
    void* receiver_data;
    void (*on_error)(const clap_preset_discovery_metadata_receiver* receiver, int32_t os_error,
                     const char* error_message);
    bool (*begin_preset)(const clap_preset_discovery_metadata_receiver* receiver,
                         const char* name, const char* load_key);
    void (*add_plugin_id)(const clap_preset_discovery_metadata_receiver* receiver,
                          const clap_universal_plugin_id_t* plugin_id);
    void (*set_soundpack_id)(const clap_preset_discovery_metadata_receiver* receiver,
                             const char* soundpack_id);
    void (*set_flags)(const clap_preset_discovery_metadata_receiver* receiver, uint32_t flags);
    void (*add_creator)(const clap_preset_discovery_metadata_receiver* receiver,
                        const char* creator);
    void (*set_description)(const clap_preset_discovery_metadata_receiver* receiver,
                            const char* description);
    void (*set_timestamps)(const clap_preset_discovery_metadata_receiver* receiver,
                           clap_timestamp creation_time, clap_timestamp modification_time);
    void (*add_feature)(const clap_preset_discovery_metadata_receiver* receiver,
                        const char* feature);
    void (*add_extra_info)(const clap_preset_discovery_metadata_receiver* receiver,
                           const char* key, const char* value);
};
using clap_preset_discovery_metadata_receiver_t = clap_preset_discovery_metadata_receiver;
static_assert(sizeof(clap_preset_discovery_metadata_receiver_t) == 88);
static_assert(offsetof(clap_preset_discovery_metadata_receiver_t, begin_preset) == 16);
static_assert(offsetof(clap_preset_discovery_metadata_receiver_t, add_plugin_id) == 24);
static_assert(offsetof(clap_preset_discovery_metadata_receiver_t, set_flags) == 40);
static_assert(offsetof(clap_preset_discovery_metadata_receiver_t, set_description) == 56);
static_assert(offsetof(clap_preset_discovery_metadata_receiver_t, add_extra_info) == 80);

struct clap_preset_discovery_filetype {
    const char* name;
    const char* description;
    const char* file_extension;  // without the dot
};
using clap_preset_discovery_filetype_t = clap_preset_discovery_filetype;
static_assert(sizeof(clap_preset_discovery_filetype_t) == 24);

struct clap_preset_discovery_location {
    uint32_t flags;
    const char* name;
    uint32_t kind;
    const char* location;  // null for CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN
};
using clap_preset_discovery_location_t = clap_preset_discovery_location;
static_assert(sizeof(clap_preset_discovery_location_t) == 32);
static_assert(offsetof(clap_preset_discovery_location_t, name) == 8);
static_assert(offsetof(clap_preset_discovery_location_t, kind) == 16);
static_assert(offsetof(clap_preset_discovery_location_t, location) == 24);

struct clap_preset_discovery_soundpack {
    uint32_t flags;
    const char* id;
    const char* name;
    const char* description;
    const char* homepage_url;
    const char* vendor;
    const char* image_path;
    clap_timestamp release_timestamp;
};
using clap_preset_discovery_soundpack_t = clap_preset_discovery_soundpack;
static_assert(sizeof(clap_preset_discovery_soundpack_t) == 64);
static_assert(offsetof(clap_preset_discovery_soundpack_t, release_timestamp) == 56);

struct clap_preset_discovery_provider_descriptor {
    clap_version_t clap_version;
    const char* id;
    const char* name;
    const char* vendor;
};
using clap_preset_discovery_provider_descriptor_t = clap_preset_discovery_provider_descriptor;
static_assert(sizeof(clap_preset_discovery_provider_descriptor_t) == 40);
static_assert(offsetof(clap_preset_discovery_provider_descriptor_t, id) == 16);
static_assert(offsetof(clap_preset_discovery_provider_descriptor_t, vendor) == 32);

// A host's indexer, given to the provider it creates. A provider calls its
// declare functions from its init on, never from inside create.
struct clap_preset_discovery_indexer {
    clap_version_t clap_version;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    void* indexer_data;
    bool (*declare_filetype)(const clap_preset_discovery_indexer* indexer,
                             const clap_preset_discovery_filetype_t* filetype);
    bool (*declare_location)(const clap_preset_discovery_indexer* indexer,
                             const clap_preset_discovery_location_t* location);
    bool (*declare_soundpack)(const clap_preset_discovery_indexer* indexer,
                              const clap_preset_discovery_soundpack_t* soundpack);
    const void* (*get_extension)(const clap_preset_discovery_indexer* indexer,
                                 const char* extension_id);
};
using clap_preset_discovery_indexer_t = clap_preset_discovery_indexer;
static_assert(sizeof(clap_preset_discovery_indexer_t) == 88);
static_assert(offsetof(clap_preset_discovery_indexer_t, name) == 16);
static_assert(offsetof(clap_preset_discovery_indexer_t, indexer_data) == 48);
static_assert(offsetof(clap_preset_discovery_indexer_t, declare_filetype) == 56);
static_assert(offsetof(clap_preset_discovery_indexer_t, declare_location) == 64);
static_assert(offsetof(clap_preset_discovery_indexer_t, get_extension) == 80);

struct clap_preset_discovery_provider {
    const clap_preset_discovery_provider_descriptor_t* desc;
    void* provider_data;
    bool (*init)(const clap_preset_discovery_provider* provider);
    void (*destroy)(const clap_preset_discovery_provider* provider);
    bool (*get_metadata)(const clap_preset_discovery_provider* provider, uint32_t location_kind,
                         const char* location,
                         const clap_preset_discovery_metadata_receiver_t* metadata_receiver);
    const void* (*get_extension)(const clap_preset_discovery_provider* provider,
                                 const char* extension_id);
};
using clap_preset_discovery_provider_t = clap_preset_discovery_provider;
static_assert(sizeof(clap_preset_discovery_provider_t) == 48);
static_assert(offsetof(clap_preset_discovery_provider_t, init) == 16);
static_assert(offsetof(clap_preset_discovery_provider_t, get_metadata) == 32);
static_assert(offsetof(clap_preset_discovery_provider_t, get_extension) == 40);

// Every function may be called from any thread.
struct clap_preset_discovery_factory {
    uint32_t (*count)(const clap_preset_discovery_factory* factory);
    const clap_preset_discovery_provider_descriptor_t* (*get_descriptor)(
        const clap_preset_discovery_factory* factory, uint32_t index);
    const clap_preset_discovery_provider_t* (*create)(
        const clap_preset_discovery_factory* factory,
        const clap_preset_discovery_indexer_t* indexer, const char* provider_id);
};
using clap_preset_discovery_factory_t = clap_preset_discovery_factory;
static_assert(sizeof(clap_preset_discovery_factory_t) == 24);

// ------------------------------------------------------------- preset load

struct clap_plugin_preset_load {
    bool (*from_location)(const clap_plugin_t* plugin, uint32_t location_kind,
                          const char* location, const char* load_key);
};
using clap_plugin_preset_load_t = clap_plugin_preset_load;
static_assert(sizeof(clap_plugin_preset_load_t) == 8);

struct clap_host_preset_load {
    void (*on_error)(const clap_host_t* host, uint32_t location_kind, const char* location,
                     const char* load_key, int32_t os_error, const char* message);
    void (*loaded)(const clap_host_t* host, uint32_t location_kind, const char* location,
                   const char* load_key);
};
using clap_host_preset_load_t = clap_host_preset_load;
static_assert(sizeof(clap_host_preset_load_t) == 16);

}  // extern "C"
