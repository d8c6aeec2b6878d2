#include "core/TransportFollower.h"

#include <cmath>

namespace {

// Beyond this a position is not a song's (1e9 quarter notes are 15 years at
// 120 BPM) and the frame counts would lose their whole numbers.
constexpr double kLargestQuarters = 1e9;

// An anchor this close to a whole number of frames is taken as that whole
// number: a host that reports positions in single precision (Ardour's
// time:barBeat) lands a few thousandths of a frame off the frame it means.
constexpr double kSnapFrames = 0.05;

bool usableTempo(double tempo) {
    return tempo > 0.0 && tempo <= TransportFollower::kMaximumTempo;  // false for NaN
}

bool usablePosition(double quarters) {
    return std::fabs(quarters) <= kLargestQuarters;  // false for NaN
}

}  // namespace

TransportFollower::TransportFollower() {
    songClock.tempo = kDefaultTempo;
    songClock.framesPerMinute = 60.0 * 48000.0;
}

void TransportFollower::setSampleRate(double sampleRate) {
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate)) return;
    const double framesPerMinute = 60.0 * sampleRate;
    if (framesPerMinute == songClock.framesPerMinute) return;
    const double here = songClock.quartersAt(0);
    songClock.framesPerMinute = framesPerMinute;
    anchorAt(here, songClock.tempo, false);
}

void TransportFollower::take(const HostTransport& report) {
    const double oldTempo = songClock.tempo;
    const double newTempo =
        report.hasTempo && usableTempo(report.tempo) ? report.tempo : oldTempo;
    const bool positioned = report.hasPosition && usablePosition(report.quarters);

    if (report.rolling && positioned) {
        const double predicted = songClock.quartersAt(0);
        const double halfFrame = 0.5 * oldTempo / songClock.framesPerMinute;
        const bool predictedAlready = isLocked && newTempo == oldTempo &&
                                      std::fabs(report.quarters - predicted) <= halfFrame;
        if (!predictedAlready) anchorAt(report.quarters, newTempo, true);
        isLocked = true;
    } else {
        if (newTempo != oldTempo) anchorAt(songClock.quartersAt(0), newTempo, false);
        isLocked = false;
    }
    sharedTempo.store(songClock.tempo, std::memory_order_relaxed);
}

void TransportFollower::advance(int32_t frames) {
    if (frames > 0) songClock.framesSinceAnchor += frames;
}

void TransportFollower::anchorAt(double quarters, double tempo, bool snap) {
    double frames = quarters * songClock.framesPerMinute / tempo;
    if (snap) {
        const double whole = std::nearbyint(frames);
        if (std::fabs(frames - whole) <= kSnapFrames) frames = whole;
    }
    songClock.anchorFrames = frames;
    songClock.framesSinceAnchor = 0;
    songClock.tempo = tempo;
}
