// The plug-in as Ardour finds it, one record per edition: the kind Ardour
// knows it by, the id it is inserted with, the search path that leads
// Ardour to it, and what Ardour's scanner must index first.
#pragma once

#include <string>

#include "tests/ardour/ArdourProcess.h"

struct Edition {
    std::string name;            // in test names: "VST2", "LV2", ...
    std::string pluginType;      // as make_session.lua takes it: LXVST, VST3 or LV2
    // VST 2: the unique id in decimal; VST 3: the class id in 32 hex digits;
    // LV2: the URI
    std::string pluginId;
    // LXVST_PATH, VST3_PATH or LV2_PATH (searched recursively)
    std::string searchVariable;
    std::string searchPath;
    // What Ardour's scanner must index first: VST 2 a module, VST 3 a
    // bundle; LV2 none.
    std::string scanModule;
    // VST 2: the control input that holds the sample-rate code, which the
    // host's rate does not reach (the editor's rate buttons set it); -1 for
    // an edition that follows the host's rate by itself.
    int rateCodeControl = -1;
    Environment environment;  // for every Ardour program run with it
};

// build/Pulsewane.vst, found through LXVST_PATH.
const Edition& vst2Edition();
// The VST 2 edition seen through the recording wrapper (recorder/), which
// writes its calls and audio into PULSEWANE_RECORDER_DIR when that is set.
const Edition& recorderEdition();
// build/Pulsewane.vst3, found through VST3_PATH by its class id.
const Edition& vst3Edition();
// build/Pulsewane.lv2, found through LV2_PATH by its URI.
const Edition& lv2Edition();
// The recording wrapper under an id of its own ('PLSR'), so that it can sit
// in a session beside the plug-in it wraps: the witness of what Ardour fed
// the tracks (ArdourJob::witness).
const Edition& witnessEdition();

// The VST 2 edition's sample-rate code for a rate: 44.1, 48, 88.2 and 96 kHz
// give 7 to 10 (what pulsewane-render selects for a file of that rate).
int rateCodeFor(int sampleRate);
