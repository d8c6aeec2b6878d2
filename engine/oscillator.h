// The two oscillators of the processing: a phase that moves through a table
// by a fixed increment per sample and wraps at the table's length.
//
// `Oscillator` takes the written step, one float add at a time. `UlpRun` is
// the same recurrence counted in whole units of the phase's last place: it
// lets many steps be taken at once, off the float pipes, with the very
// phases and indices the float adds would give.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>

namespace oscillator_detail {

// Only reached when an increment of a whole table length or more (a speed far
// above 1, or an infinite one) has left the phase outside its table after the
// single subtraction. It brings the phase back inside with the remainder of a
// division; what cannot be divided (infinity, beyond 2^62) restarts the
// oscillator at 0.
inline float bringBackIntoTable(float phase, float length) {
    if (!(phase >= 0.0f && phase < 4.0e18f)) return 0.0f;
    double position = phase;
    double turns = static_cast<double>(static_cast<int64_t>(position / length));
    position -= turns * length;
    float back = static_cast<float>(position);
    return (back >= 0.0f && back < length) ? back : 0.0f;
}

}  // namespace oscillator_detail

template <int32_t Length>
struct Oscillator {
    float phase;
    int32_t index;
    float increment;

    // The written step for any increment.
    void advanceAnyIncrement() {
        constexpr float length = static_cast<float>(Length);
        phase = phase + increment;
        if (phase >= length) phase = phase - length;
        if (!(phase < length)) [[unlikely]]
            phase = oscillator_detail::bringBackIntoTable(phase, length);
        index = static_cast<int32_t>(phase);
    }

    // The same step for an increment below the table length, with the phase
    // inside the table: the sum then stays below twice the length, so one
    // subtraction (exact there) is enough, and since the length is a whole
    // number the truncated sum tells whether it is due.
    void advance() {
        phase = phase + increment;
        int32_t k = static_cast<int32_t>(phase);
        if (k >= Length) [[unlikely]] {
            phase = phase - static_cast<float>(Length);
            k -= Length;
        }
        index = k;
    }
};

// Between two powers of two, 2^e <= phase < 2^(e+1), every float is a whole
// multiple of u = 2^(e-23), and a sum that stays below 2^(e+1) rounds to the
// nearest such multiple. The phase is n times u, and phase + increment
// rounds to (n + s) times u, where s is the increment rounded to whole units:
// the same s for every sample, unless the increment lies exactly halfway
// between two whole units (the tie goes to an even result, which depends on
// the phase). So while the phase stays in its binade and below the table's
// length, k steps of the float add give exactly n + k * s units.
//
// The run keeps those units as a fixed-point number with 40 bits below the
// point, `position` = n * u * 2^40, so that the index, the phase truncated,
// is position >> 40 whatever the binade. A run covers one binade. It is
// taken up from an oscillator's phase and handed back to it; where it cannot
// hold (a phase of 0 or below 2^-103, an increment on a tie or as large as
// the binade) `fourStepsBelow` is 0, so that no step is ever taken with it.
template <int32_t Length>
struct UlpRun {
    static constexpr int kPoint = 40;

    int64_t position = 0;
    int64_t step = 0;
    // While the position is below this, four more steps stay in the binade
    // and below the table's length.
    int64_t fourStepsBelow = 0;
    int32_t unitShift = 0;  // position = n << unitShift
    float ulp = 0.0f;

    bool holds() const { return fourStepsBelow > 0; }

    // How many groups of four steps can be taken from here.
    int64_t groupsOfFourLeft() const {
        if (position >= fourStepsBelow) return 0;
        if (step == 0) return std::numeric_limits<int64_t>::max();
        const int64_t four = 4 * step;
        return (fourStepsBelow - position + four - 1) / four;
    }

    // For an oscillator whose increment is positive and below the length and
    // whose phase is in 0 <= phase < Length.
    void takeUp(const Oscillator<Length>& o) {
        fourStepsBelow = 0;
        const uint32_t bits = std::bit_cast<uint32_t>(o.phase);
        const int32_t biased = static_cast<int32_t>(bits >> 23);
        if (biased <= 23 || biased >= 255) return;
        const int32_t e = biased - 127;  // at most 15: the phase is below 2^16
        const int64_t units = (bits & 0x7FFFFFu) | 0x800000u;
        ulp = std::bit_cast<float>(static_cast<uint32_t>(biased - 23) << 23);
        // n << (kPoint - 23 + e) is the phase times 2^kPoint. Below 2^-17 the
        // phase is kept coarser than that; its index is 0 all the same.
        unitShift = e > 23 - kPoint ? kPoint - 23 + e : 0;
        // The increment in units, exactly: a float scaled by 2^(23-e) in
        // double precision.
        const double scale = std::bit_cast<double>(static_cast<uint64_t>(1023 + 23 - e) << 52);
        const double r = static_cast<double>(o.increment) * scale;
        if (!(r < 16777216.0)) return;
        const auto whole = static_cast<int64_t>(r);
        const double rest = r - static_cast<double>(whole);
        if (rest == 0.5) return;
        const int64_t units_step = whole + (rest > 0.5 ? 1 : 0);
        // The end of the binade, 2^24 units, or the table's length if it
        // comes first: beyond either a step is no longer `step`.
        const int64_t lengthInUnits = static_cast<int64_t>(Length) << (23 - e < 40 ? 23 - e : 40);
        const int64_t end = lengthInUnits < (int64_t{1} << 24) ? lengthInUnits : int64_t{1} << 24;
        const int64_t below = end - 4 * units_step;
        if (below <= units) return;
        position = units << unitShift;
        step = units_step << unitShift;
        fourStepsBelow = below << unitShift;
    }

    // The indices that four samples read from a position: the current one
    // and those after one, two and three steps.
    static void indicesOfFour(int64_t from, int64_t step, int64_t index[4]) {
        index[0] = from >> kPoint;
        index[1] = (from + step) >> kPoint;
        index[2] = (from + 2 * step) >> kPoint;
        index[3] = (from + 3 * step) >> kPoint;
    }

    void handBack(Oscillator<Length>& o) const {
        if (!holds()) return;
        o.phase = static_cast<float>(position >> unitShift) * ulp;
        o.index = static_cast<int32_t>(position >> kPoint);
    }
};
