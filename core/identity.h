// Who the plug-in is, in every edition: its name, its maker, its version and
// the ids hosts keep its sessions, automation and presets under. Every
// edition and the LV2 TTL writer read this one record. The ids are fixed for
// good; the version comes from the build's project version (CMakeLists.txt).
#pragma once

#include <cstdint>

#include "core/version.h"  // generated: the project version

#define PULSEWANE_TEXT_(x) #x
#define PULSEWANE_TEXT(x) PULSEWANE_TEXT_(x)

// The LV2 URIs are literals, so that the TTL files' text is built from them.
// A URN needs no domain of ours to stay unique.
#define PULSEWANE_LV2_URI "urn:brennick-music:pulsewane"
#define PULSEWANE_LV2_UI_URI PULSEWANE_LV2_URI "#ui"
// Followed by 1..10 for factory programs 0..9.
#define PULSEWANE_LV2_PRESET_URI_PREFIX PULSEWANE_LV2_URI "#preset-"

struct PluginIdentity {
    const char* name;
    const char* vendor;
    const char* description;
    int32_t versionMajor;
    int32_t versionMinor;
    // "major.minor.0", as CLAP has it.
    const char* versionText;

    // VST 2: the id hosts key sessions under, and the effect's answers.
    int32_t vst2UniqueId;
    const char* vst2EffectName;
    const char* vst2ProductName;
    // Its vendor version: major x 1000 + minor x 100.
    int32_t vst2VendorVersion;

    // LV2. Its versions number the port interface, not the product: adding
    // or moving a port raises the minor version (an even one marks a
    // release); renaming or removing one would need a new URI.
    const char* lv2Uri;
    const char* lv2UiUri;
    const char* lv2PresetUriPrefix;
    int32_t lv2MinorVersion;
    int32_t lv2MicroVersion;

    // CLAP: reverse-domain ids.
    const char* clapId;
    const char* clapPresetProviderId;
};

inline constexpr PluginIdentity kIdentity = {
    "Pulsewane",
    "Brennick Music",
    "A stereo tremolo and auto-panner: a half-wave sine on the loudness, a full-wave sine "
    "between left and right, each blended with its input by the mix.",
    PULSEWANE_VERSION_MAJOR,
    PULSEWANE_VERSION_MINOR,
    PULSEWANE_TEXT(PULSEWANE_VERSION_MAJOR) "." PULSEWANE_TEXT(PULSEWANE_VERSION_MINOR) ".0",
    ('P' << 24) | ('L' << 16) | ('S' << 8) | 'W',
    "Pulsewane 32-Bit",
    "Brennick's Tremolo",
    PULSEWANE_VERSION_MAJOR * 1000 + PULSEWANE_VERSION_MINOR * 100,
    PULSEWANE_LV2_URI,
    PULSEWANE_LV2_UI_URI,
    PULSEWANE_LV2_PRESET_URI_PREFIX,
    6,  // 4: the sync and transport ports (10 to 12); 6: the host tempo output (13)
    0,
    "com.brennick-music.pulsewane",
    "com.brennick-music.pulsewane.factory-programs",
};
