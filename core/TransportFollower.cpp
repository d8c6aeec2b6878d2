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

// How far a rounded position may lie from where the host's frame count puts
// it for the frame count to be believed: a few of Ardour's ticks.
constexpr double kRoundedQuarters = 4.0 / 1920.0;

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

void TransportFollower::take(const HostTransport& given) {
    HostTransport report = given;
    if (report.hasFrame && report.rolling && lastRolling && lastHadFrame && report.frame == lastFrame &&
        advancedSinceReport > 0)
        report.hasFrame = false;
    lastRolling = given.rolling;
    lastHadFrame = given.hasFrame;
    lastFrame = given.frame;
    advancedSinceReport = 0;

    const double oldTempo = songClock.tempo;
    const double newTempo =
        report.hasTempo && TransportFollower::usableTempo(report.tempo) ? report.tempo : oldTempo;
    const bool positioned = report.hasPosition && usablePosition(report.quarters);

    if (report.rolling && positioned) {
        const bool sameCourse = isLocked && newTempo == oldTempo;
        if (sameCourse && report.hasFrame && anchorHasHostFrame) {
            const int64_t predictedFrame = anchorHostFrame + songClock.framesSinceAnchor;
            if (report.frame != predictedFrame) {
                // A jump by frames: where the tempo puts the host's frame,
                // in whole frames from the anchor, if the position agrees.
                SongClock there = songClock;
                there.framesSinceAnchor = report.frame - anchorHostFrame;
                if (std::fabs(there.quartersAt(0) - report.quarters) <= kRoundedQuarters) {
                    songClock.anchorFrames = songClock.anchorFrames + static_cast<double>(there.framesSinceAnchor);
                    songClock.framesSinceAnchor = 0;
                } else {
                    anchorAt(report.quarters, newTempo, true);
                }
                anchorHostFrame = report.frame;
            }
        } else {
            const double predicted = songClock.quartersAt(0);
            const double halfFrame = 0.5 * oldTempo / songClock.framesPerMinute;
            const bool predictedAlready =
                sameCourse && !report.hasFrame && std::fabs(report.quarters - predicted) <= halfFrame;
            if (!predictedAlready) {
                anchorAt(report.quarters, newTempo, true);
                // A host whose frame count the position agrees with, at this
                // tempo from song position 0 on (a song at one tempo, as
                // most are), has its frame count as the anchor, exactly.
                if (report.hasFrame) {
                    const double frames = static_cast<double>(report.frame);
                    if (std::fabs(frames * newTempo / songClock.framesPerMinute - report.quarters) <=
                        kRoundedQuarters)
                        songClock.anchorFrames = frames;
                }
                anchorHasHostFrame = report.hasFrame;
                anchorHostFrame = report.frame;
            }
        }
        isLocked = true;
    } else {
        if (newTempo != oldTempo) anchorAt(songClock.quartersAt(0), newTempo, false);
        isLocked = false;
        anchorHasHostFrame = false;
    }
    sharedTempo.store(songClock.tempo, std::memory_order_relaxed);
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
