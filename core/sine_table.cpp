#include "core/sine_table.h"

#include <cmath>
#include <cstdint>

#include "core/TremoloPanner.h"

namespace {

// Sine of an angle in degrees that advances by 0.01 per entry. The angle is
// kept in single precision on purpose: its drift is part of the tables (the
// half-period table ends just short of 180 degrees, the full one runs a
// little past 360), and the processing's sound depends on it.
void fillSineTable(float* table, int32_t size) {
    constexpr double kRadiansPerDegree = 3.14159265358 / 180.0;
    float angle = 0.0f;
    for (int32_t n = 0; n < size; ++n) {
        table[n] = static_cast<float>(std::sin(static_cast<double>(angle) * kRadiansPerDegree));
        angle = static_cast<float>(static_cast<double>(angle) + 0.01);
    }
}

// Filled where it lies, in static storage: no copy of 144 kB on the stack
// of whichever host thread comes first.
struct SineTable {
    float entries[TremoloPanner::kPannerTableSize];
    SineTable() { fillSineTable(entries, TremoloPanner::kPannerTableSize); }
};

}  // namespace

const float* sineTable() {
    static const SineTable table;
    return table.entries;
}
