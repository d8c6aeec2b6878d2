// The LV2 edition's names for good: hosts store sessions, automation and
// user presets under them, so none of them ever changes. The URIs are the
// plug-in's identity's (core/identity.h).
#pragma once

#include "core/identity.h"

// The files of the bundle, as manifest.ttl names them.
#define PULSEWANE_LV2_DSP_BINARY "pulsewane_dsp.so"
#define PULSEWANE_LV2_UI_BINARY "pulsewane_ui.so"
