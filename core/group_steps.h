// The steps of one group of samples in the free processing's vector loops
// (TremoloPannerProcess.cpp): the depths and the mix read for the group,
// its table entries, and the stages' arithmetic, in the lanes of Lanes4 or
// Lanes8. Each loop is built from these, so that every one of them makes
// the very products and sums the written steps make.
//
// The eight-lane forms are only ever inlined whole into a function compiled
// for AVX, so the calls that GCC warns would pass AVX vectors without AVX
// never exist.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>

#include "core/lanes.h"

#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace group_steps {

inline uint32_t bitsOf(float value) { return std::bit_cast<uint32_t>(value); }

// The vector loop reads the three values of each sample with one 16-byte
// load, which the thread sanitizer cannot see; under it, each is a load of
// its own.
[[maybe_unused]] inline bool readsAs(const std::atomic<float>& value, uint32_t bits) {
    return bitsOf(value.load(std::memory_order_relaxed)) == bits;
}

static_assert(sizeof(std::atomic<float>) == 4 && alignof(std::atomic<float>) == 4,
              "the three shared values are read as one block");

// The values a run of groups computes with, spread over the loop's lanes,
// and the bits they were read as, to compare each sample's read with: the
// depths and the mix (side by side in `block`, lanes 0 to 2) from one read
// of the block. Every sample still reads each value itself; where all the
// reads of a group of samples give these bits (the usual case by far),
// these values are exactly the samples' own. Under the thread sanitizer,
// which cannot see the one read, each is a load of its own.
template <class Lanes>
struct GroupValues {
    using Floats = typename Lanes::Floats;
    __m128i expected;
    Floats oneMinusD, D, m, oneMinusM;

    void take(const std::atomic<float>* block) {
#if defined(__SANITIZE_THREAD__)
        constexpr auto relaxed = std::memory_order_relaxed;
        const Floats all = Lanes::twice(_mm_setr_ps(block[0].load(relaxed), block[1].load(relaxed),
                                                    block[2].load(relaxed), 0.0f));
#else
        const Floats all = Lanes::readTwice(block);
#endif
        expected = _mm_castps_si128(Lanes::low(all));
        const Floats one = Lanes::splat(1.0f);
        oneMinusD = Lanes::sub(one, Lanes::template spread<0>(all));
        D = Lanes::template spread<1>(all);
        m = Lanes::template spread<2>(all);
        oneMinusM = Lanes::sub(one, m);
    }
};

// Whether every read of a group's samples gives the bits `expected` holds.
// The three values lie side by side (the block's lanes 0, 1 and 2), so each
// sample reads them with one load (in the loop's own encoding); lane 3 is
// not looked at. The group has L's width, in a loop of Lanes' encoding.
template <class Lanes, class L, bool Tremolo, bool Panner>
inline bool readTheSame(const std::atomic<float>* block, __m128i expected) {
    constexpr int K = L::kWidth;
#if defined(__SANITIZE_THREAD__)
    alignas(16) uint32_t bits[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(bits), expected);
#pragma GCC unroll 8
    for (int k = 0; k < K; ++k) {
        if constexpr (Tremolo)
            if (!readsAs(block[0], bits[0])) return false;
        if constexpr (Panner)
            if (!readsAs(block[1], bits[1])) return false;
        if (!readsAs(block[2], bits[2])) return false;
    }
    return true;
#else
    __m128i equal = Lanes::readEquals(block, expected);
#pragma GCC unroll 8
    for (int k = 1; k < K; ++k) {
        equal = Lanes::both(equal, Lanes::readEquals(block, expected));
        // Left to itself, the compiler makes all the compares first and
        // keeps each result, which takes the registers the stages' values
        // need: one at a time, each folded in at once.
        asm("" : "+x"(equal));
    }
    constexpr int lanes = (Tremolo ? 1 : 0) | (Panner ? 2 : 0) | 4;
    return (_mm_movemask_ps(_mm_castsi128_ps(equal)) & lanes) == lanes;
#endif
}

// The table entries of L's width of steps from `position` into `out`, while
// they all stay in the run (position + width * step below its end); the
// position is moved on past the first `count`.
template <class L, int Point>
inline void readEntries(const float* table, int64_t& position, int64_t step, int count,
                        typename L::Floats& out) {
    int64_t p = position;
    // Left opaque, so that the compiler keeps one position and its step
    // rather than a register for each lane's multiple of the step across
    // the loop (which spills them all).
    asm("" : "+r"(p));
    auto next = [&]() -> const float& {
        const float& entry = table[p >> Point];
        p = p + step;
        return entry;
    };
    if constexpr (L::kWidth == 8) {
        // Each entry put into its lane as soon as its index is made, in
        // order: the index then needs a register only that long, where the
        // compiler would make all eight first and keep them (and spill).
        __m128 low, high;
        L::template put<0>(low, next());
        L::template put<1>(low, next());
        L::template put<2>(low, next());
        L::template put<3>(low, next());
        L::template put<0>(high, next());
        L::template put<1>(high, next());
        L::template put<2>(high, next());
        L::template put<3>(high, next());
        out = L::join(low, high);
    } else {
        float e[L::kWidth];
#pragma GCC unroll 4
        for (int j = 0; j < L::kWidth; ++j) e[j] = next();
        out = L::of(e);
    }
    position = count == L::kWidth ? p : position + count * step;
}

// A group's table entries in L's lanes, the tremolo's and the panner's.
template <class L>
struct GroupEntries {
    typename L::Floats tremolo, panner;
};

// One group in place in `left` and `right` with the values `v` (a loop of
// Lanes' width, the group in L's lanes: the loop's own, or, for a short
// tail in eight lanes, four, the values cut down to them), given its table
// entries.
template <class Lanes, class L, bool Tremolo, bool Panner>
inline void mixGroup(const GroupValues<Lanes>& v, typename L::Floats& left,
                     typename L::Floats& right, const GroupEntries<L>& entries) {
    using V = typename L::Floats;
    const V m = Lanes::template as<L>(v.m);
    const V oneMinusM = Lanes::template as<L>(v.oneMinusM);
    const V one = L::splat(1.0f);
    if constexpr (Tremolo) {
        // min answers its second operand unless the first is smaller: 1
        // for a sum of 1 or more, and for NaN, as the written clamp.
        V gain = L::min(L::add(Lanes::template as<L>(v.oneMinusD), entries.tremolo), one);
        V L_ = left;
        V wetL = L::mul(L_, gain);
        V wetR = L::mul(gain, right);
        left = L::add(L::mul(wetL, m), L::mul(oneMinusM, L_));
        right = L::add(L::mul(wetR, m), L::mul(oneMinusM, right));
    }
    if constexpr (Panner) {
        const V zero = L::zero();
        V pan = L::mul(Lanes::template as<L>(v.D), entries.panner);
        // max and min answer their second operand (0) for NaN.
        V gL = L::sub(one, L::max(pan, zero));
        V gR = L::add(L::min(pan, zero), one);
        V L_ = left;
        V wetL = L::mul(gL, L_);
        V wetR = L::mul(gR, right);
        left = L::add(L::mul(wetL, m), L::mul(oneMinusM, L_));
        right = L::add(L::mul(wetR, m), L::mul(oneMinusM, right));
    }
}

}  // namespace group_steps

#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
