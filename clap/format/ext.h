// The CLAP binary interface, third part: the extensions this plug-in offers
// and the host extensions it uses. Each is a record of functions found by
// its id through get_extension, the plug-in's half and the host's half
// under the same id. Unless a comment says otherwise, a function runs on
// the main thread.
#pragma once

#include "clap/format/process.h"

extern "C" {

// ------------------------------------------------------------- audio ports

inline constexpr char CLAP_EXT_AUDIO_PORTS[] = "clap.audio-ports";
inline constexpr char CLAP_PORT_STEREO[] = "stereo";

enum : uint32_t {
    CLAP_AUDIO_PORT_IS_MAIN = 1 << 0,
    CLAP_AUDIO_PORT_SUPPORTS_64BITS = 1 << 1,
    CLAP_AUDIO_PORT_PREFERS_64BITS = 1 << 2,
    CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE = 1 << 3,
};

struct clap_audio_port_info {
    clap_id id;
    char name[CLAP_NAME_SIZE];
    uint32_t flags;
    uint32_t channel_count;
    const char* port_type;
    clap_id in_place_pair;  // CLAP_INVALID_ID when the port has none
};
using clap_audio_port_info_t = clap_audio_port_info;
static_assert(sizeof(clap_audio_port_info_t) == 288);
static_assert(offsetof(clap_audio_port_info_t, name) == 4);
static_assert(offsetof(clap_audio_port_info_t, flags) == 260);
static_assert(offsetof(clap_audio_port_info_t, channel_count) == 264);
static_assert(offsetof(clap_audio_port_info_t, port_type) == 272);
static_assert(offsetof(clap_audio_port_info_t, in_place_pair) == 280);

struct clap_plugin_audio_ports {
    uint32_t (*count)(const clap_plugin_t* plugin, bool is_input);
    bool (*get)(const clap_plugin_t* plugin, uint32_t index, bool is_input,
                clap_audio_port_info_t* info);
};
using clap_plugin_audio_ports_t = clap_plugin_audio_ports;
static_assert(sizeof(clap_plugin_audio_ports_t) == 16);

// ------------------------------------------------------------------ params

inline constexpr char CLAP_EXT_PARAMS[] = "clap.params";

enum : uint32_t {
    CLAP_PARAM_IS_STEPPED = 1 << 0,
    CLAP_PARAM_IS_PERIODIC = 1 << 1,
    CLAP_PARAM_IS_HIDDEN = 1 << 2,
    CLAP_PARAM_IS_READONLY = 1 << 3,
    CLAP_PARAM_IS_BYPASS = 1 << 4,
    CLAP_PARAM_IS_AUTOMATABLE = 1 << 5,
    CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID = 1 << 6,
    CLAP_PARAM_IS_AUTOMATABLE_PER_KEY = 1 << 7,
    CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL = 1 << 8,
    CLAP_PARAM_IS_AUTOMATABLE_PER_PORT = 1 << 9,
    CLAP_PARAM_IS_MODULATABLE = 1 << 10,
    CLAP_PARAM_REQUIRES_PROCESS = 1 << 15,
    CLAP_PARAM_IS_ENUM = 1 << 16,
};

struct clap_param_info {
    clap_id id;
    uint32_t flags;
    void* cookie;
    char name[CLAP_NAME_SIZE];
    char module[CLAP_PATH_SIZE];
    double min_value;
    double max_value;
    double default_value;
};
using clap_param_info_t = clap_param_info;
static_assert(sizeof(clap_param_info_t) == 1320);
static_assert(offsetof(clap_param_info_t, flags) == 4);
static_assert(offsetof(clap_param_info_t, cookie) == 8);
static_assert(offsetof(clap_param_info_t, name) == 16);
static_assert(offsetof(clap_param_info_t, module) == 272);
static_assert(offsetof(clap_param_info_t, min_value) == 1296);
static_assert(offsetof(clap_param_info_t, max_value) == 1304);
static_assert(offsetof(clap_param_info_t, default_value) == 1312);

// flush runs on the audio thread while the plug-in is active and on the
// main thread otherwise, never at the same time as process.
struct clap_plugin_params {
    uint32_t (*count)(const clap_plugin_t* plugin);
    bool (*get_info)(const clap_plugin_t* plugin, uint32_t param_index,
                     clap_param_info_t* param_info);
    bool (*get_value)(const clap_plugin_t* plugin, clap_id param_id, double* out_value);
    bool (*value_to_text)(const clap_plugin_t* plugin, clap_id param_id, double value,
                          char* out_buffer, uint32_t out_buffer_capacity);
    bool (*text_to_value)(const clap_plugin_t* plugin, clap_id param_id,
                          const char* param_value_text, double* out_value);
    void (*flush)(const clap_plugin_t* plugin, const clap_input_events_t* in,
                  const clap_output_events_t* out);
};
using clap_plugin_params_t = clap_plugin_params;
static_assert(sizeof(clap_plugin_params_t) == 48);
static_assert(offsetof(clap_plugin_params_t, get_value) == 16);
static_assert(offsetof(clap_plugin_params_t, value_to_text) == 24);
static_assert(offsetof(clap_plugin_params_t, text_to_value) == 32);
static_assert(offsetof(clap_plugin_params_t, flush) == 40);

enum : uint32_t {
    CLAP_PARAM_RESCAN_VALUES = 1 << 0,
    CLAP_PARAM_RESCAN_TEXT = 1 << 1,
    CLAP_PARAM_RESCAN_INFO = 1 << 2,
    CLAP_PARAM_RESCAN_ALL = 1 << 3,  // only while inactive
};

// request_flush may come from any thread but the audio thread.
struct clap_host_params {
    void (*rescan)(const clap_host_t* host, uint32_t flags);
    void (*clear)(const clap_host_t* host, clap_id param_id, uint32_t flags);
    void (*request_flush)(const clap_host_t* host);
};
using clap_host_params_t = clap_host_params;
static_assert(sizeof(clap_host_params_t) == 24);

// ------------------------------------------------------------------- state

inline constexpr char CLAP_EXT_STATE[] = "clap.state";

// A transfer may move fewer bytes than asked, down to one: callers loop.
// write answers the bytes written or -1; read the bytes read, 0 at the end,
// -1 on an error.
struct clap_ostream {
    void* ctx;
    int64_t (*write)(const clap_ostream* stream, const void* buffer, uint64_t size);
};
using clap_ostream_t = clap_ostream;
static_assert(sizeof(clap_ostream_t) == 16);

struct clap_istream {
    void* ctx;
    int64_t (*read)(const clap_istream* stream, void* buffer, uint64_t size);
};
using clap_istream_t = clap_istream;
static_assert(sizeof(clap_istream_t) == 16);

struct clap_plugin_state {
    bool (*save)(const clap_plugin_t* plugin, const clap_ostream_t* stream);
    bool (*load)(const clap_plugin_t* plugin, const clap_istream_t* stream);
};
using clap_plugin_state_t = clap_plugin_state;
static_assert(sizeof(clap_plugin_state_t) == 16);

// For changes the parameters do not show.
struct clap_host_state {
    void (*mark_dirty)(const clap_host_t* host);
};
using clap_host_state_t = clap_host_state;
static_assert(sizeof(clap_host_state_t) == 8);

// --------------------------------------------------------------------- gui

inline constexpr char CLAP_EXT_GUI[] = "clap.gui";
inline constexpr char CLAP_WINDOW_API_X11[] = "x11";

// A host's window: its platform's name and handle (for X11 the window id).
struct clap_window {
    const char* api;
    union {
        void* cocoa;
        unsigned long x11;
        void* win32;
        void* ptr;
    };
};
using clap_window_t = clap_window;
static_assert(sizeof(clap_window_t) == 16);
static_assert(offsetof(clap_window_t, x11) == 8);

// How a host may resize an embedded window: along either side, and whether
// it must keep the ratio width : height (only where both sides resize).
struct clap_gui_resize_hints {
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    uint32_t aspect_ratio_width;
    uint32_t aspect_ratio_height;
};
using clap_gui_resize_hints_t = clap_gui_resize_hints;
static_assert(sizeof(clap_gui_resize_hints_t) == 12);
static_assert(offsetof(clap_gui_resize_hints_t, can_resize_vertically) == 1);
static_assert(offsetof(clap_gui_resize_hints_t, preserve_aspect_ratio) == 2);
static_assert(offsetof(clap_gui_resize_hints_t, aspect_ratio_width) == 4);
static_assert(offsetof(clap_gui_resize_hints_t, aspect_ratio_height) == 8);

// Sizes are in physical pixels. The order a host uses: is_api_supported,
// create, set_scale, get_size, set_parent (embedded) or set_transient
// (floating), show, hide, destroy.
struct clap_plugin_gui {
    bool (*is_api_supported)(const clap_plugin_t* plugin, const char* api, bool is_floating);
    bool (*get_preferred_api)(const clap_plugin_t* plugin, const char** api, bool* is_floating);
    bool (*create)(const clap_plugin_t* plugin, const char* api, bool is_floating);
    void (*destroy)(const clap_plugin_t* plugin);
    bool (*set_scale)(const clap_plugin_t* plugin, double scale);
    bool (*get_size)(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
    bool (*can_resize)(const clap_plugin_t* plugin);
    bool (*get_resize_hints)(const clap_plugin_t* plugin, clap_gui_resize_hints* hints);
    bool (*adjust_size)(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
    bool (*set_size)(const clap_plugin_t* plugin, uint32_t width, uint32_t height);
    bool (*set_parent)(const clap_plugin_t* plugin, const clap_window_t* window);
    bool (*set_transient)(const clap_plugin_t* plugin, const clap_window_t* window);
    void (*suggest_title)(const clap_plugin_t* plugin, const char* title);
    bool (*show)(const clap_plugin_t* plugin);
    bool (*hide)(const clap_plugin_t* plugin);
};
using clap_plugin_gui_t = clap_plugin_gui;
static_assert(sizeof(clap_plugin_gui_t) == 120);
static_assert(offsetof(clap_plugin_gui_t, create) == 16);
static_assert(offsetof(clap_plugin_gui_t, get_size) == 40);
static_assert(offsetof(clap_plugin_gui_t, set_parent) == 80);
static_assert(offsetof(clap_plugin_gui_t, show) == 104);
static_assert(offsetof(clap_plugin_gui_t, hide) == 112);

struct clap_host_gui {
    void (*resize_hints_changed)(const clap_host_t* host);
    bool (*request_resize)(const clap_host_t* host, uint32_t width, uint32_t height);
    bool (*request_show)(const clap_host_t* host);
    bool (*request_hide)(const clap_host_t* host);
    // The floating window was closed (or the GUI lost); with was_destroyed
    // the host must call destroy.
    void (*closed)(const clap_host_t* host, bool was_destroyed);
};
using clap_host_gui_t = clap_host_gui;
static_assert(sizeof(clap_host_gui_t) == 40);

// ----------------------------------------------------------- timer support

inline constexpr char CLAP_EXT_TIMER_SUPPORT[] = "clap.timer-support";

struct clap_plugin_timer_support {
    void (*on_timer)(const clap_plugin_t* plugin, clap_id timer_id);
};
using clap_plugin_timer_support_t = clap_plugin_timer_support;
static_assert(sizeof(clap_plugin_timer_support_t) == 8);

// The host may make a short period longer.
struct clap_host_timer_support {
    bool (*register_timer)(const clap_host_t* host, uint32_t period_ms, clap_id* timer_id);
    bool (*unregister_timer)(const clap_host_t* host, clap_id timer_id);
};
using clap_host_timer_support_t = clap_host_timer_support;
static_assert(sizeof(clap_host_timer_support_t) == 16);

// -------------------------------------------------------- POSIX fd support

inline constexpr char CLAP_EXT_POSIX_FD_SUPPORT[] = "clap.posix-fd-support";

enum : uint32_t {
    CLAP_POSIX_FD_READ = 1 << 0,
    CLAP_POSIX_FD_WRITE = 1 << 1,
    CLAP_POSIX_FD_ERROR = 1 << 2,
};

// Level-triggered: on_fd comes again as long as the descriptor is ready.
struct clap_plugin_posix_fd_support {
    void (*on_fd)(const clap_plugin_t* plugin, int fd, uint32_t flags);
};
using clap_plugin_posix_fd_support_t = clap_plugin_posix_fd_support;
static_assert(sizeof(clap_plugin_posix_fd_support_t) == 8);

struct clap_host_posix_fd_support {
    bool (*register_fd)(const clap_host_t* host, int fd, uint32_t flags);
    bool (*modify_fd)(const clap_host_t* host, int fd, uint32_t flags);
    bool (*unregister_fd)(const clap_host_t* host, int fd);
};
using clap_host_posix_fd_support_t = clap_host_posix_fd_support;
static_assert(sizeof(clap_host_posix_fd_support_t) == 24);

// --------------------------------------------------------- latency and tail

inline constexpr char CLAP_EXT_LATENCY[] = "clap.latency";
inline constexpr char CLAP_EXT_TAIL[] = "clap.tail";

// Frames of delay the plug-in adds; read while activating.
struct clap_plugin_latency {
    uint32_t (*get)(const clap_plugin_t* plugin);
};
using clap_plugin_latency_t = clap_plugin_latency;
static_assert(sizeof(clap_plugin_latency_t) == 8);

struct clap_host_latency {
    void (*changed)(const clap_host_t* host);
};
using clap_host_latency_t = clap_host_latency;
static_assert(sizeof(clap_host_latency_t) == 8);

// Frames the output goes on after the input falls silent; on the main or
// the audio thread.
struct clap_plugin_tail {
    uint32_t (*get)(const clap_plugin_t* plugin);
};
using clap_plugin_tail_t = clap_plugin_tail;
static_assert(sizeof(clap_plugin_tail_t) == 8);

struct clap_host_tail {
    void (*changed)(const clap_host_t* host);
};
using clap_host_tail_t = clap_host_tail;
static_assert(sizeof(clap_host_tail_t) == 8);

}  // extern "C"
