/*
 * Turns a song position into a place in an oscillator's table: whole cycles are dropped, the
 * remaining fraction is scaled to the table's length, and the index is that phase truncated.
 */
#include "core/song_position.h"

#include <cmath>

double syncedPhase(double quarters, double cycleQuarters, int32_t tableLength) {
    if (!std::isfinite(quarters) || !(cycleQuarters > 0.0)) return 0.0;
    const double cycles = quarters / cycleQuarters;
    // floor rounds towards minus infinity, so -0.25 cycles leaves 0.75.
    const double fraction = cycles - std::floor(cycles);
    const double length = static_cast<double>(tableLength);
    const double phase = fraction * length;
    // A fraction just below 1 can round up to the whole length.
    if (!(phase >= 0.0)) return 0.0;
    return phase < length ? phase : std::nextafter(length, 0.0);
}

int32_t syncedTableIndex(double quarters, double cycleQuarters, int32_t tableLength) {
    return static_cast<int32_t>(syncedPhase(quarters, cycleQuarters, tableLength));
}
