// The two sync parameters of the LV2, CLAP and VST 3 editions: which note
// value each oscillator follows (core/note_values.h), 0 (Free) by default
// and in every factory program. The VST 2 edition has neither. A name or a
// symbol is written here once; the LV2 ports and TTL, the CLAP parameters
// and the faces' selectors come from it.
#pragma once

#include <cstdint>

#include "core/TremoloPanner.h"

struct SyncParameterInfo {
    const char* name;    // "Tremolo Sync"
    const char* symbol;  // fixed for good: hosts store values under it
    TremoloPanner::Stage stage;
    int32_t speedParameter;  // the knob (core/parameters.h) it takes over while synced
};

inline constexpr int32_t kNumSyncParams = 2;

inline constexpr SyncParameterInfo kSyncParameters[kNumSyncParams] = {
    {"Tremolo Sync", "tremolo_sync", TremoloPanner::kTremoloStage, 1},
    {"Panner Sync", "panner_sync", TremoloPanner::kPannerStage, 3},
};
