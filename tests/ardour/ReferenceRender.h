// The reference an Ardour render is held to: pulsewane-render, the
// project's own command-line host, run on what Ardour feeds the plug-in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/ardour/ArdourRender.h"
#include "tests/render/AudioFixtures.h"

// pulsewane-render's output for `leadIn` frames of silence followed by
// `input`, in blocks of 1024 as Ardour processes them, with the program (by
// name; empty: none) and then the settings (by parameter index) applied, as
// Ardour applies a preset and then its controls. The tool selects the
// sample-rate code from the file's rate. Returned whole, lead-in included.
// The files go into `folder`.
Audio renderReference(const std::string& folder, const Audio& input, int64_t leadIn,
                      const std::string& program, const std::vector<ControlSetting>& settings);

// `audio` from frame `first`, `frames` long, the channels `channel` and
// `channel` + 1.
Audio excerpt(const Audio& audio, int64_t first, size_t frames, size_t channel = 0);
