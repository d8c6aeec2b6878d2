// What the Ardour tests share: the input they render, the tolerance of an
// export, and the log of a run.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/ardour/ArdourRender.h"
#include "tests/ardour/Recording.h"
#include "tests/render/AudioFixtures.h"

// An export need not be the plug-in's output to the bit: Ardour's path
// after the plug-in has been seen to move about half the values by up to
// 3e-8, an absolute amount whatever the sample's own size, while a session
// without the plug-in exports its input exactly. (These sessions, their
// master's panner bypassed, have exported the plug-in's output exactly.)
// Twice that, for signals within +-1. The tolerance belongs to Ardour: the
// plug-in's own output inside Ardour is checked to the bit through the
// recording wrapper.
constexpr float kExportTolerance = 6e-8f;

// The input every test renders: one second of reproducible stereo noise
// at about -6 dBFS, different per channel, at `sampleRate`.
Audio ardourInput(int sampleRate);

// The largest difference between two renders of the same shape.
float largestDifference(const Audio& a, const Audio& b);

// Prints what Ardour reported and how long each program took.
void logRun(const ArdourResult& result);

// Prints a run's lead-in beside the one Ardour's settings give (LeadIn.h).
void logLeadIn(int64_t leadIn, int sampleRate);
