// The LV2 edition's names for good: hosts store sessions, automation and
// user presets under them, so none of them ever changes. A URN needs no
// domain of ours to stay unique.
#pragma once

#define PULSEWANE_LV2_URI "urn:brennick-music:pulsewane"
#define PULSEWANE_LV2_UI_URI PULSEWANE_LV2_URI "#ui"
// Followed by 1..10 for factory programs 0..9.
#define PULSEWANE_LV2_PRESET_URI_PREFIX PULSEWANE_LV2_URI "#preset-"

// The files of the bundle, as manifest.ttl names them.
#define PULSEWANE_LV2_DSP_BINARY "pulsewane_dsp.so"
#define PULSEWANE_LV2_UI_BINARY "pulsewane_ui.so"
