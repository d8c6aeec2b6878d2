// The two oscillators of the processing: a phase that moves through a table
// by a fixed increment per sample and wraps at the table's length.
//
// `Oscillator` takes the written step, one float add at a time. `UlpRun` is
// the same recurrence on whole numbers, in runs over which the phase's unit
// in the last place stays the same: it takes many steps at once, off the
// float pipes, with the very phases and indices the float adds would give.
#pragma once

#include <bit>
#include <cstdint>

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

// The same recurrence on whole numbers. A float phase below 2^22 that is a
// multiple of 2^-40 (every phase of 2^-17 or more is) is kept exactly as
// `position` = phase * 2^40, and likewise the increment. The float add
// phase + increment is then the whole-number sum rounded as a float rounds
// it: to 24 significant bits, the nearest, a tie to the even one. Between
// two powers of two every float is a multiple of the same grid, so there a
// sum that stays below the next power rounds to the position plus the
// increment rounded to the grid: the same `step` for every sample, unless
// the increment lies exactly halfway between two grid points (the tie then
// depends on the phase). While the phase stays in its binade and below the
// table's length, k float steps move the position by exactly k * step, and
// the index, the phase truncated, is position >> 40.
//
// A run is taken up from an oscillator's float phase and handed back to it.
// Where the phase or the increment is not whole in these units (a speed
// below 1e-6 or so), `exact` is false and the float steps are taken instead;
// where a binade allows no fixed step (a tie), `end` is 0.
template <int32_t Length>
struct UlpRun {
    static constexpr int kPoint = 40;
    static constexpr int64_t kLength = int64_t{Length} << kPoint;

    int64_t position = 0;   // the phase times 2^40
    int64_t increment = 0;  // the increment times 2^40
    int64_t step = 0;       // what one float add moves the position by in its binade
    // Steps of `step` may be taken while they lead below this: the end of
    // the binade or the table's length, whichever comes first.
    int64_t end = 0;
    bool exact = false;

    // While the position is below this, `steps` more steps stay in the run.
    int64_t below(int64_t steps) const { return end - steps * step; }

    // Whether `steps` more steps stay in the run from here: every position
    // until then is position + k * step. False for a run that is not exact
    // or has no fixed step (its end is 0), and for more steps than a
    // position can count.
    bool stays(int64_t steps) const {
        int64_t reach;
        return !__builtin_mul_overflow(steps, step, &reach) && reach < end - position;
    }

    // For an oscillator whose increment is positive and below the length and
    // whose phase is in 0 <= phase < Length.
    void takeUp(const Oscillator<Length>& o) {
        exact = wholeIn40Bits(o.phase, position) && wholeIn40Bits(o.increment, increment) &&
                increment > 0;
        end = 0;
        if (exact) {
            settle();
        } else {
            position = 0;
            step = 0;
        }
    }

    void handBack(Oscillator<Length>& o) const {
        if (!exact) return;
        o.phase = phase();
        o.index = index();
    }
    // At most 24 significant bits: the conversion is exact.
    float phase() const { return static_cast<float>(position) * 0x1p-40f; }
    int32_t index() const { return static_cast<int32_t>(position >> kPoint); }

    // The written step on the position: the sum rounded as a float rounds
    // it, then the single subtraction of the length (exact: the phase is
    // then below twice the length).
    void stepExactly() {
        int64_t sum = position + increment;
        const int grid = significantBitsBeyond24(sum);
        if (grid > 0) {
            const int64_t half = int64_t{1} << (grid - 1);
            const int64_t rest = sum & ((int64_t{1} << grid) - 1);
            int64_t q = sum >> grid;
            if (rest > half || (rest == half && (q & 1) != 0)) ++q;
            sum = q << grid;
        }
        if (sum >= kLength) sum -= kLength;
        position = sum;
    }

    // The step and end of the binade the position is in.
    void settle() {
        const int grid = significantBitsBeyond24(position);
        const int64_t half = grid > 0 ? int64_t{1} << (grid - 1) : 0;
        const int64_t rest = increment & ((int64_t{1} << grid) - 1);
        if (grid > 0 && rest == half) {
            end = 0;
            return;
        }
        step = increment - rest + (rest > half ? int64_t{1} << grid : 0);
        // Below 2^24 every whole number is a float: one run up to there.
        const int64_t binadeEnd = int64_t{1} << (grid + 24);
        end = binadeEnd < kLength ? binadeEnd : kLength;
    }

private:
    // How many low bits of a positive number a float cannot hold.
    static int significantBitsBeyond24(int64_t x) {
        const int top = x > 0 ? 63 - __builtin_clzll(static_cast<uint64_t>(x)) : 0;
        return top > 23 ? top - 23 : 0;
    }

    static bool wholeIn40Bits(float x, int64_t& out) {
        if (!(x >= 0.0f && x < 0x1p22f)) return false;
        const double scaled = static_cast<double>(x) * 0x1p40;
        out = static_cast<int64_t>(scaled);
        return static_cast<double>(out) == scaled;
    }
};

// An oscillator and its run as one instance keeps them from block to block.
// While the run is held and exact it is where the oscillator stands, and
// the float phase and index may lag behind it: they are brought up to date
// (`settle`) only where a path of float steps takes over or someone asks,
// so that a block pays no conversion back. Otherwise the float phase and
// index are where it stands. The run is taken up from the phase when a
// block needs it and then carried on to the next block as long as the
// increment stays the same, so that a block of a few frames pays no
// conversion and no new binade's step. A run taken up afresh from the
// handed-back phase would be the very same: holding it changes no bit.
template <int32_t Length>
struct KeptOscillator {
    Oscillator<Length> oscillator{0.0f, 0, 0.0f};
    UlpRun<Length> run;
    // Whether `run` stands where the oscillator does, for its increment.
    bool held = false;

    bool runLeads() const { return held && run.exact; }

    // Whether the run is ready for a stage that runs with `increment`.
    bool holds(float increment) const {
        return runLeads() &&
               std::bit_cast<uint32_t>(increment) == std::bit_cast<uint32_t>(oscillator.increment);
    }

    // The run ready for a stage that runs with `increment`, which is
    // positive and below the length, the phase inside the table.
    void prepare(float increment) {
        if (holds(increment)) return;
        if (runLeads()) run.handBack(oscillator);
        oscillator.increment = increment;
        run.takeUp(oscillator);
        held = true;
    }

    // The float phase and index brought to where the oscillator stands,
    // for the float steps to go on from; the run stays held.
    void settle() {
        if (runLeads()) run.handBack(oscillator);
    }

    // Where the oscillator stands, as the float steps would have left it.
    float phase() const { return runLeads() ? run.phase() : oscillator.phase; }
    int32_t index() const { return runLeads() ? run.index() : oscillator.index; }

    // Placed at `phase` (inside the table), the index its truncation; the
    // run is taken up again when next needed.
    void place(float phase) {
        oscillator.phase = phase;
        oscillator.index = static_cast<int32_t>(phase);
        held = false;
    }
};
