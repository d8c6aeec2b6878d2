// How long Ardour's export runs a track's plug-ins before the first frame
// it writes, as Ardour's settings give it (the private configuration of
// every run holds Ardour's defaults).
//
// It is Ardour's export pre-roll (the export-preroll setting, 2 s by
// default) rounded up to whole process blocks (1024 frames: the Dummy
// backend's, which Ardour's tools start), plus 5888 frames of latency
// pre-roll: 94,976 frames at 44.1 kHz, 102,144 at 48 kHz. The plug-in is
// handed silence all that time, and its oscillators run freely through it.
//
// On a busy machine Ardour departs from it now and then (a few idle cycles
// before the export starts; the tracks' playback starting 16 frames early),
// so the tests take each run's lead-in from a recording of the input the
// plug-in was handed (Recording.h: leadInOf) and print it beside this one.
#pragma once

#include <cstdint>

constexpr int64_t kArdourBlockFrames = 1024;
constexpr int64_t kArdourExportPrerollSeconds = 2;
constexpr int64_t kArdourLatencyPrerollFrames = 5888;

constexpr int64_t ardourLeadIn(int sampleRate) {
    int64_t preroll = kArdourExportPrerollSeconds * sampleRate;
    int64_t blocks = (preroll + kArdourBlockFrames - 1) / kArdourBlockFrames;
    return blocks * kArdourBlockFrames + kArdourLatencyPrerollFrames;
}

static_assert(ardourLeadIn(44100) == 94976);
static_assert(ardourLeadIn(48000) == 102144);
