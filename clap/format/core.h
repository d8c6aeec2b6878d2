// The CLAP binary interface, first part: what every plug-in and host meet
// before any extension (the version, the exported entry, the plug-in
// factory, the descriptor, the plug-in and the host records), as x86-64
// Linux lays it out.
//
// Written by us from the interface's documented layout; the records below
// are plain C-compatible data with function pointers, and their sizes and
// offsets are checked by static_assert, so a mistake here fails the build
// instead of a host. Nothing here has behaviour: the CLAP edition
// (clap/) fills these in. The other parts: clap/format/process.h (audio,
// events), clap/format/ext.h (the extensions), clap/format/presets.h (preset discovery and
// loading).
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// ------------------------------------------------------------------ version

struct clap_version {
    uint32_t major;
    uint32_t minor;
    uint32_t revision;
};
using clap_version_t = clap_version;
static_assert(sizeof(clap_version_t) == 12);

// Every 1.x release speaks to every other one.
constexpr bool clapVersionIsCompatible(clap_version_t v) { return v.major >= 1; }

// Identifiers of parameters, timers and the like.
using clap_id = uint32_t;
constexpr clap_id CLAP_INVALID_ID = UINT32_MAX;

// Text fields of fixed size inside records.
constexpr uint32_t CLAP_NAME_SIZE = 256;
constexpr uint32_t CLAP_PATH_SIZE = 1024;

// -------------------------------------------------------------------- entry

// The one symbol a plug-in file exports, a data symbol named clap_entry.
// init takes the file's own path and must be quick (no GUI, no scanning);
// get_factory answers a factory by its id, from any thread.
struct clap_plugin_entry {
    clap_version_t clap_version;
    bool (*init)(const char* plugin_path);
    void (*deinit)();
    const void* (*get_factory)(const char* factory_id);
};
using clap_plugin_entry_t = clap_plugin_entry;
static_assert(sizeof(clap_plugin_entry_t) == 40);
static_assert(offsetof(clap_plugin_entry, init) == 16);
static_assert(offsetof(clap_plugin_entry, deinit) == 24);
static_assert(offsetof(clap_plugin_entry, get_factory) == 32);

// --------------------------------------------------------------- descriptor

// What a host lists before it creates anything. id is reverse-domain and
// never changes; features is a null-terminated list.
struct clap_plugin_descriptor {
    clap_version_t clap_version;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    const char* const* features;
};
using clap_plugin_descriptor_t = clap_plugin_descriptor;
static_assert(sizeof(clap_plugin_descriptor_t) == 88);
static_assert(offsetof(clap_plugin_descriptor, id) == 16);
static_assert(offsetof(clap_plugin_descriptor, name) == 24);
static_assert(offsetof(clap_plugin_descriptor, vendor) == 32);
static_assert(offsetof(clap_plugin_descriptor, version) == 64);
static_assert(offsetof(clap_plugin_descriptor, description) == 72);
static_assert(offsetof(clap_plugin_descriptor, features) == 80);

// ------------------------------------------------------------------- host

// The host as a plug-in sees it. Every function may be called from any
// thread; extensions may be asked for from the plug-in's init on.
struct clap_host {
    clap_version_t clap_version;
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    const void* (*get_extension)(const clap_host* host, const char* extension_id);
    void (*request_restart)(const clap_host* host);
    void (*request_process)(const clap_host* host);
    void (*request_callback)(const clap_host* host);
};
using clap_host_t = clap_host;
static_assert(sizeof(clap_host_t) == 88);
static_assert(offsetof(clap_host, host_data) == 16);
static_assert(offsetof(clap_host, name) == 24);
static_assert(offsetof(clap_host, version) == 48);
static_assert(offsetof(clap_host, get_extension) == 56);
static_assert(offsetof(clap_host, request_restart) == 64);
static_assert(offsetof(clap_host, request_process) == 72);
static_assert(offsetof(clap_host, request_callback) == 80);

// ------------------------------------------------------------------ plug-in

struct clap_process;

// Process answers.
enum : int32_t {
    CLAP_PROCESS_ERROR = 0,
    CLAP_PROCESS_CONTINUE = 1,
    CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2,
    CLAP_PROCESS_TAIL = 3,
    CLAP_PROCESS_SLEEP = 4,
};

// One instance. Threads, as the interface assigns them:
//   main thread    init, destroy (inactive), activate (inactive),
//                  deactivate (active), on_main_thread;
//   audio thread   start_processing, stop_processing, reset (active),
//                  process (processing);
//   any thread     get_extension.
// The sample rate stays fixed while active, and every block's frame count
// lies within activate's minimum and maximum.
struct clap_plugin {
    const clap_plugin_descriptor* desc;
    void* plugin_data;
    bool (*init)(const clap_plugin* plugin);
    void (*destroy)(const clap_plugin* plugin);
    bool (*activate)(const clap_plugin* plugin, double sample_rate, uint32_t min_frames_count,
                     uint32_t max_frames_count);
    void (*deactivate)(const clap_plugin* plugin);
    bool (*start_processing)(const clap_plugin* plugin);
    void (*stop_processing)(const clap_plugin* plugin);
    void (*reset)(const clap_plugin* plugin);
    int32_t (*process)(const clap_plugin* plugin, const clap_process* process);
    const void* (*get_extension)(const clap_plugin* plugin, const char* id);
    void (*on_main_thread)(const clap_plugin* plugin);
};
using clap_plugin_t = clap_plugin;
static_assert(sizeof(clap_plugin_t) == 96);
static_assert(offsetof(clap_plugin, init) == 16);
static_assert(offsetof(clap_plugin, destroy) == 24);
static_assert(offsetof(clap_plugin, activate) == 32);
static_assert(offsetof(clap_plugin, deactivate) == 40);
static_assert(offsetof(clap_plugin, start_processing) == 48);
static_assert(offsetof(clap_plugin, stop_processing) == 56);
static_assert(offsetof(clap_plugin, reset) == 64);
static_assert(offsetof(clap_plugin, process) == 72);
static_assert(offsetof(clap_plugin, get_extension) == 80);
static_assert(offsetof(clap_plugin, on_main_thread) == 88);

// ---------------------------------------------------------- plug-in factory

inline constexpr char CLAP_PLUGIN_FACTORY_ID[] = "clap.plugin-factory";

// Lists the file's plug-ins and creates them; every function may be called
// from any thread. create_plugin must not call the host.
struct clap_plugin_factory {
    uint32_t (*get_plugin_count)(const clap_plugin_factory* factory);
    const clap_plugin_descriptor* (*get_plugin_descriptor)(const clap_plugin_factory* factory,
                                                           uint32_t index);
    const clap_plugin* (*create_plugin)(const clap_plugin_factory* factory,
                                        const clap_host* host, const char* plugin_id);
};
using clap_plugin_factory_t = clap_plugin_factory;
static_assert(sizeof(clap_plugin_factory_t) == 24);
static_assert(offsetof(clap_plugin_factory, get_plugin_descriptor) == 8);
static_assert(offsetof(clap_plugin_factory, create_plugin) == 16);

}  // extern "C"
