// TransportFollower: the song position of every frame, from what a host
// reports about its transport (LV2 time:Position, CLAP transport, VST 3
// ProcessContext, each turned into a `HostTransport` by its edition).
//
// While the transport rolls with a musical position, the clock is locked to
// the song: a report that goes on from the last at the tempo in use changes
// nothing, so hosts that report at every block start give the same frames
// whatever their block size; any other report (a locate, a loop jump, a new
// tempo, the start of rolling) moves the anchor to the reported position.
// "Goes on" is told by the host's frame count where the report has one (its
// frame is the one the clock predicts), else by the position (within half a
// frame of the prediction). Ardour rounds its positions to its ticks (1/1920
// beat, 12.5 frames at 120 BPM) and counts frames exactly: its frame count
// keeps the clock on its exact course, and a jump by frames within one tempo
// (a loop, a locate) lands where the tempo says, when the rounded position
// agrees to within a few ticks. Likewise a new anchor is the host's frame
// count itself where the rounded position agrees with it at the tempo from
// song position 0 on (a song at one tempo): playback started anywhere in such
// a song follows the very course of playback from its start. A frame count
// that stands still from one rolling report to the next while frames went by
// (a host that leaves the field at 0) counts nothing: such a report is taken
// as one without a frame count. While the transport
// is stopped, or reports no position, the clock runs on from where it is at
// the last good tempo (120 BPM until a host reports one) and locks again
// when the transport rolls. Values that make no sense (a tempo that is not
// above 0 and at most 999, positions that are not finite or beyond 1e9
// quarter notes) are ignored: the last good value stays.
//
// Threads: everything but `tempo` on the thread that processes. `tempo`
// (for an editor's readout) may be read from any thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/song_position.h"

struct HostTransport {
    bool rolling = false;
    bool hasPosition = false;
    double quarters = 0.0;  // the song position of the report's frame, in quarter notes
    bool hasTempo = false;
    double tempo = 0.0;  // quarter notes per minute
    // The host's own count of the transport's frames at the report's frame
    // (LV2's time:frame, VST 3's projectTimeSamples, CLAP's seconds
    // timeline in frames), where it gives one.
    bool hasFrame = false;
    int64_t frame = 0;
};

class TransportFollower {
public:
    static constexpr double kDefaultTempo = 120.0;
    static constexpr double kMaximumTempo = 999.0;
    // A tempo the follower takes: above 0 and at most kMaximumTempo (NaN
    // is neither).
    static constexpr bool usableTempo(double tempo) {
        return tempo > 0.0 && tempo <= kMaximumTempo;
    }

    // At song position 0, 120 BPM, not locked, at 48 kHz until told.
    TransportFollower();

    // The host's sample rate; ignored unless above 0 and finite. The song
    // position the clock is at stays.
    void setSampleRate(double sampleRate);

    // A report about the frame the clock is at (the start of the frames not
    // yet advanced over).
    void take(const HostTransport& report);

    // The clock for the frames from here on, until the next take or advance.
    const SongClock& clock() const { return songClock; }

    // Moves past `frames` frames (ignored unless above 0). Inline: the
    // editions call it after every block and every segment, and a call into
    // the core's object costs more than the two additions.
    void advance(int32_t frames) {
        if (frames <= 0) return;
        songClock.framesSinceAnchor += frames;
        advancedSinceReport += frames;
    }

    // Whether the clock follows a rolling song position right now.
    bool locked() const { return isLocked; }

    // The tempo in use, in quarter notes per minute. Any thread.
    double tempo() const { return sharedTempo.load(std::memory_order_relaxed); }

private:
    void anchorAt(double quarters, double tempo, bool snap);

    SongClock songClock;
    bool isLocked = false;
    // The host's frame count at the anchor, where its reports have one.
    bool anchorHasHostFrame = false;
    int64_t anchorHostFrame = 0;
    // The last report, and the frames advanced over since: whether the
    // host's frame count moves at all.
    bool lastRolling = false;
    bool lastHadFrame = false;
    int64_t lastFrame = 0;
    int64_t advancedSinceReport = 0;
    std::atomic<double> sharedTempo{kDefaultTempo};
};
