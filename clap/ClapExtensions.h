// The records get_extension hands out, one per extension the edition offers;
// each file that implements one defines its record.
#pragma once

#include "clap/format/ext.h"
#include "clap/format/presets.h"

extern const clap_plugin_audio_ports_t kAudioPortsExtension;  // ClapPulsewane.cpp
extern const clap_plugin_latency_t kLatencyExtension;         // ClapPulsewane.cpp
extern const clap_plugin_tail_t kTailExtension;               // ClapPulsewane.cpp
extern const clap_plugin_params_t kParamsExtension;           // ClapParamsExtension.cpp
extern const clap_plugin_state_t kStateExtension;             // ClapState.cpp
extern const clap_plugin_preset_load_t kPresetLoadExtension;  // ClapPresets.cpp
extern const clap_plugin_gui_t kGuiExtension;                 // ClapGuiExtension.cpp
extern const clap_plugin_timer_support_t kTimerExtension;     // ClapGuiExtension.cpp
extern const clap_plugin_posix_fd_support_t kFdExtension;     // ClapGuiExtension.cpp

// The preset-discovery factory (ClapPresets.cpp), under both of its ids.
extern const clap_preset_discovery_factory_t kPresetDiscoveryFactory;
