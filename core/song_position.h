// Where a synced oscillator is at a song position, and the clock that gives
// each frame's song position.
//
// A synced oscillator's place is a function of the song position alone: it
// is where a freshly started oscillator (phase 0) would be after the
// fraction of one cycle that has passed since the last whole multiple of the
// cycle, counted from song position 0. The same song position therefore
// always gives the same table entry, whatever the host did before.
#pragma once

#include <cmath>
#include <cstdint>

// The phase, in table entries (0 <= phase < tableLength), at `quarters`
// quarter notes into the song for a cycle of `cycleQuarters` (> 0). Negative
// positions (a host's pre-roll) count back from 0 the same way. 0 where the
// position is not a finite number.
// (Inline: the synced processing calls it for every frame.)
inline double syncedPhase(double quarters, double cycleQuarters, int32_t tableLength);

// The entry a synced oscillator reads: the phase truncated, as the free
// oscillator truncates its own.
inline int32_t syncedTableIndex(double quarters, double cycleQuarters, int32_t tableLength);

// The song position of each frame of a stretch at one tempo. A frame's
// position is computed afresh from the anchor and the frame's count since
// it, never by adding up steps, so it does not depend on how the frames were
// split into blocks. The anchor is kept as a song position measured in
// frames at this tempo from song position 0 (`anchorFrames`): wherever that
// is a whole number (a host that counts positions in frames, at one tempo
// since the last tempo change) two renders that met the stretch at
// different frames compute the very same doubles.
struct SongClock {
    double anchorFrames = 0.0;
    int64_t framesSinceAnchor = 0;
    double tempo = 120.0;               // quarter notes per minute, 0 < tempo <= 999
    double framesPerMinute = 2880000.0;  // 60 times the sample rate

    // The song position, in quarter notes, of frame `frame` of the block
    // that starts now. Multiplying before dividing keeps whole beats exact
    // (frame 24000 at 120 BPM and 48 kHz is 1.0 quarter, not a neighbour).
    double quartersAt(int32_t frame) const {
        const double frames = anchorFrames + static_cast<double>(framesSinceAnchor + frame);
        return frames * tempo / framesPerMinute;
    }
};

inline double syncedPhase(double quarters, double cycleQuarters, int32_t tableLength) {
    if (!std::isfinite(quarters) || !(cycleQuarters > 0.0)) return 0.0;
    const double cycles = quarters / cycleQuarters;
    // floor, without the library call a plain x86-64 build makes of it:
    // truncated through a whole number where one holds it, one less below 0.
    double whole;
    if (std::fabs(cycles) < 0x1p62) {
        whole = static_cast<double>(static_cast<int64_t>(cycles));
        if (whole > cycles) whole -= 1.0;
    } else {
        whole = std::floor(cycles);
    }
    const double fraction = cycles - whole;
    const double length = static_cast<double>(tableLength);
    const double phase = fraction * length;
    // A fraction just below 1 can round up to the whole length.
    if (!(phase >= 0.0)) return 0.0;
    return phase < length ? phase : std::nextafter(length, 0.0);
}

inline int32_t syncedTableIndex(double quarters, double cycleQuarters, int32_t tableLength) {
    return static_cast<int32_t>(syncedPhase(quarters, cycleQuarters, tableLength));
}
