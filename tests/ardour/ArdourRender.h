// The driver: renders an input through the plug-in in a real Ardour 7,
// headless, as a user's session would.
//
// One render: make_session.lua makes a fresh session at the input's rate
// with the requested tracks, each carrying the plug-in with the preset and
// settings given; routeTracksToOwnMasterChannels gives each track two
// master channels of its own and putAudioIntoSession puts the input on
// every track, both in the saved file; ardour7-export renders the session
// range through the master bus into a 32-bit float WAV, two channels per
// track.
//
// Ardour's lead-in before the first exported frame (LeadIn.h) is what its
// settings give on a quiet machine, but not always on a busy one: its
// export then sometimes runs a few idle cycles first, or starts the
// tracks' playback 16 frames earlier. A witness (the recording wrapper on
// one more track, processed in the same cycles as every other) shows the
// lead-in of each run from the input it was handed.
//
// Each Ardour program runs in the private
// environment of an ArdourHome, under timeout, aborts retried
// (ArdourProcess.h). Anything Ardour refuses throws, with its log.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/ardour/ArdourHome.h"
#include "tests/ardour/ArdourProcess.h"
#include "tests/ardour/Edition.h"
#include "tests/ardour/Recording.h"
#include "tests/render/AudioFixtures.h"

// The n-th control input (the plug-in's parameter n: 0 tremolo depth,
// 1 tremolo speed, 2 panner depth, 3 panner speed, 4 mix) set to a value
// through Ardour's set_processor_param.
struct ControlSetting {
    int control;
    float value;
};

struct ArdourJob {
    const Edition* edition = nullptr;  // null: the session has no plug-in
    Audio input;                       // stereo; its rate is the session's
    std::string preset;                // a preset's label; empty: none
    std::vector<ControlSetting> settings;  // applied after the preset
    int tracks = 1;
    // One more track, last, carrying witnessEdition() as it comes; its
    // recording gives ArdourResult::leadIn.
    bool witness = false;
    // Reload the saved session in Lua after the export and list the
    // plug-ins Ardour really loaded.
    bool inspect = false;
    Environment exportEnvironment;  // more for the export only
    // Before each export attempt, e.g. to clear what an aborted one left.
    std::function<void()> beforeExport;
    // The frame the session range (and so the export) starts at; the input
    // still starts at frame 0.
    int64_t rangeStart = 0;
    // A tempo change in the session's tempo map (SessionTimeline.h): from
    // bar `tempoChangeBar` on, `tempoChangeBpm`; none for bar 0.
    int tempoChangeBar = 0;
    double tempoChangeBpm = 120.0;
    // A Lua script run on the saved session after the export (ARDOUR_SCRIPTS
    // names its folder), its lines starting "report: " in `scriptReport`.
    std::string inspectScript;
};

struct ArdourResult {
    Audio exported;
    std::vector<std::string> tracks;  // the tracks' names, in the order of their channels
    std::vector<std::string> report;  // what the session script said it loaded
    std::vector<std::string> loaded;  // the inspection's lines, one per plug-in
    std::vector<std::string> scriptReport;  // inspectScript's "report: " lines
    // With a witness: its recording, and the frames it processed before the
    // session's audio reached it, checked to be silence, then the input.
    Recording witness;
    int64_t leadIn = -1;
    ArdourRun session, exportRun, inspection, script;
};

// The session and its files go into `home`; the folder stays until `home`
// goes, so that a test can read what Ardour left.
ArdourResult renderInArdour(const ArdourHome& home, const ArdourJob& job);

// The session's folder and name inside a home.
std::string sessionFolder(const ArdourHome& home);
extern const char* const kSessionName;
