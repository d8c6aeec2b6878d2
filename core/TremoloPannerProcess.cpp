// The audio: a tremolo and then an auto-panner, in place on the output.
//
// The written order is "copy the block, run the tremolo over it, then the
// panner over the tremolo's result". Each output sample depends only on its
// own input sample and on the two oscillators' positions, so the passes are
// fused into one loop over groups of samples in vector registers (four in
// SSE, eight in AVX where the processor has it). The oscillators' float
// steps are taken on whole numbers (oscillator.h), which gives the same
// phases without a chain of float adds. Every product and sum is still the
// one the written steps make, in their order and in single precision, so
// the output is identical to the bit. Depths and mix are read for every
// sample, speeds and the rate factor once per block.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <type_traits>

#include "core/TremoloPanner.h"
#include "core/lanes.h"
#include "core/oscillator.h"
#include "core/sample_steps.h"
#include "core/vector_width.h"

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

using TremoloOscillator = Oscillator<TremoloPanner::kTremoloTableSize>;
using PannerOscillator = Oscillator<TremoloPanner::kPannerTableSize>;

using Shared = SampleShared;

inline uint32_t bitsOf(float value) { return std::bit_cast<uint32_t>(value); }

// The vector loop reads the three values of each sample with one 16-byte
// load, which the thread sanitizer cannot see; under it, each is a load of
// its own.
[[maybe_unused]] inline bool readsAs(const std::atomic<float>& value, uint32_t bits) {
    return bitsOf(value.load(relaxed)) == bits;
}

static_assert(sizeof(std::atomic<float>) == 4 && alignof(std::atomic<float>) == 4,
              "the three shared values are read as one block");

// One sample through the stages as written (sample_steps.h); the vector
// loop computes exactly this for a group of samples at a time.
template <bool Tremolo, bool Panner>
inline void runSample(float& left, float& right, const Shared& shared, float tremoloEntry,
                      float pannerEntry) {
    runSampleSteps<Tremolo, Panner>(left, right, shared, tremoloEntry, pannerEntry);
}

// Samples one at a time with the written oscillator steps for any increment
// (one of a whole table length or more). `table` is the panner's; the
// tremolo's is its beginning.
template <bool Tremolo, bool Panner>
void runSamples(const float* inL, const float* inR, float* outL, float* outR, int32_t frames,
                const Shared& shared, const float* table, TremoloOscillator& t,
                PannerOscillator& p) {
    for (int32_t i = 0; i < frames; ++i) {
        float left = inL[i];
        float right = inR[i];
        runSample<Tremolo, Panner>(left, right, shared, Tremolo ? table[t.index] : 0.0f,
                                   Panner ? table[p.index] : 0.0f);
        outL[i] = left;
        outR[i] = right;
        if constexpr (Tremolo) t.advanceAnyIncrement();
        if constexpr (Panner) p.advanceAnyIncrement();
    }
}

// A group whose reads of the depths and the mix did not all agree: each
// sample takes its own. `block` holds the three side by side; the loop
// passes the one address, which it keeps at hand anyway.
template <bool Tremolo, bool Panner, int Width>
[[gnu::noinline]] void groupWithOwnReads(const float* inL, const float* inR, float* outL,
                                         float* outR, const std::atomic<float>* block,
                                         const float* tremoloEntries,
                                         const float* pannerEntries) {
    const Shared shared{block[0], block[1], block[2]};
    for (int j = 0; j < Width; ++j) {
        float left = inL[j];
        float right = inR[j];
        runSample<Tremolo, Panner>(left, right, shared, Tremolo ? tremoloEntries[j] : 0.0f,
                                   Panner ? pannerEntries[j] : 0.0f);
        outL[j] = left;
        outR[j] = right;
    }
}

// The depths and the mix (side by side in `block`, lanes 0 to 2) from one
// read of the block, and those bits, to compare each sample's read with.
// Every sample still reads each value itself; where all the reads of a
// group of samples give these bits (the usual case by far), these values
// are exactly the samples' own. Under the thread sanitizer, which cannot
// see the one read, each is a load of its own.
template <class Lanes>
inline __m128i readValues(const std::atomic<float>* block) {
#if defined(__SANITIZE_THREAD__)
    return _mm_castps_si128(_mm_setr_ps(block[0].load(relaxed), block[1].load(relaxed),
                                        block[2].load(relaxed), 0.0f));
#else
    return Lanes::read(block);
#endif
}

// A group's indices where the run cannot take its steps in one stride (the
// phase leaves its binade or wraps): the steps one at a time, and the run of
// the binade where they end. Kept out of line, so that the vector loop's
// registers are its own.
template <int32_t Length>
[[gnu::noinline]] void crossSteps(KeptOscillator<Length>& r, int64_t* index, int steps) {
    if (r.run.exact) {
        UlpRun<Length>& run = r.run;
        for (int k = 0; k < steps; ++k) {
            index[k] = run.position >> UlpRun<Length>::kPoint;
            if (run.position < run.below(1)) {
                run.position += run.step;
            } else {
                run.stepExactly();
                run.settle();
            }
        }
        return;
    }
    for (int k = 0; k < steps; ++k) {
        index[k] = r.oscillator.index;
        r.oscillator.advance();
    }
    r.run.takeUp(r.oscillator);
}

// GCC builds the plug-in and inlines the eight-lane loop whole into its AVX
// function; clang, which builds only the fuzzing target, gets four lanes.
// So does a build without optimization: GCC then inlines nothing, and the
// loop, compiled for any x86-64, would call the AVX operations with its
// vectors passed another way than they take them.
#if defined(__clang__) || !defined(__OPTIMIZE__)
constexpr bool kEightLanesBuilt = false;
#else
constexpr bool kEightLanesBuilt = true;
#endif

// Asked once, when the plug-in is loaded.
const bool processorHasAvx = [] {
    __builtin_cpu_init();
    return kEightLanesBuilt && __builtin_cpu_supports("avx") != 0;
}();

std::atomic<int32_t> lanesInUse{processorHasAvx ? Lanes8::kWidth : Lanes4::kWidth};

// The frames the free processing of a running stage leaves as they come.
[[gnu::noinline]] void copyThrough(const float* inL, const float* inR, float* outL, float* outR,
                                   int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) {
        outL[i] = inL[i];
        outR[i] = inR[i];
    }
}

}  // namespace

// The vector loops of the free processing, one function for each width and
// each set of running stages, all of them reached through one table.
struct FreeLoops {
    // A block through the loop of `Lanes`' width with the stages that run
    // compiled in, their runs prepared.
    //
    // A chunk of up to 64 frames at a time: first the oscillators' steps
    // and table reads of the whole chunk, then the arithmetic, whose long
    // chain of products then waits for no load. The last chunk takes the
    // frames past the last whole group (the tail) as one more group, whose
    // steps and reads are taken with the chunk's: loaded with silence in
    // the lanes past them, computed as any group, and only they are stored,
    // the oscillators moved on by exactly as many steps. Each of those
    // frames thus gets the very sums and products a whole group's frame
    // gets, and nothing is read or written past the caller's blocks.
    //
    // Its eight-lane form is only ever inlined whole into a function
    // compiled for AVX (below), so the calls that GCC warns would pass AVX
    // vectors without AVX never exist.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
    template <class Lanes, bool Tremolo, bool Panner, bool Short>
    static inline void groups(TremoloPanner& sound, const float* inL, const float* inR,
                              float* outL, float* outR, uint32_t frames) {
        using Floats = typename Lanes::Floats;
        constexpr int W = Lanes::kWidth;
        constexpr int kChunkGroups = 64 / W;
        // Whole groups, and the frames past them (fewer than a group).
        const int64_t groups = Short ? 0 : frames / W;
        const int tail = static_cast<int>(Short ? frames : frames % W);
        // Tremolo depth, panner depth and mix, side by side.
        const std::atomic<float>* const block = sound.values;
        const float* table = sound.table;
        auto& tremolo = sound.tremolo;
        auto& panner = sound.panner;

        __m128i expected;
        Floats oneMinusD, D, m, oneMinusM;
        auto take = [&]() {
            expected = readValues<Lanes>(block);
            const __m128 v = _mm_castsi128_ps(expected);
            const float mix = _mm_cvtss_f32(_mm_movehl_ps(v, v));
            oneMinusD = Lanes::splat(1.0f - _mm_cvtss_f32(v));
            D = Lanes::splat(_mm_cvtss_f32(_mm_shuffle_ps(v, v, 0x55)));
            m = Lanes::splat(mix);
            oneMinusM = Lanes::splat(1.0f - mix);
        };
        take();
        const Floats one = Lanes::splat(1.0f);
        const Floats zero = Lanes::zero();

        // The lambdas below take the lanes they work in as a tag: the loop's
        // own, or, for a short tail in eight lanes, four (the same operations
        // lane by lane, on half as many), the loop's vectors cut down to them.

        // Whether every read of the group's samples gives the bits of `values`.
        // The three values lie side by side (the block's lanes 0, 1 and 2), so
        // each sample reads them with one load (in the loop's own encoding);
        // lane 3 is not looked at.
        auto readTheSame = [&](auto tag) {
            constexpr int K = decltype(tag)::kWidth;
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
            for (int k = 1; k < K; ++k)
                equal = Lanes::both(equal, Lanes::readEquals(block, expected));
            constexpr int lanes = (Tremolo ? 1 : 0) | (Panner ? 2 : 0) | 4;
            return (_mm_movemask_ps(_mm_castsi128_ps(equal)) & lanes) == lanes;
#endif
        };
        // A group's table entries, and the run moved on past its first `count`
        // samples (a whole group's, or a tail's fewer). While the position is
        // below `below`, all W steps stay in the binade and inside the table, so
        // the lanes past `count` read entries that exist; past it, they read
        // entry 0.
        auto entries = [table](auto tag, auto& r, int64_t& position, int64_t& step, int64_t& below,
                               float* out, int count) {
            using L = decltype(tag);
            constexpr int point = std::remove_reference_t<decltype(r.run)>::kPoint;
            int64_t k[L::kWidth];
            if (position < below) [[likely]] {
                int64_t p = position;
#pragma GCC unroll 8
                for (int j = 0; j < L::kWidth; ++j) {
                    k[j] = p >> point;
                    p = p + step;
                }
                position = count == L::kWidth ? p : position + count * step;
            } else {
                r.run.position = position;
                crossSteps(r, k, count);
                for (int j = count; j < L::kWidth; ++j) k[j] = 0;
                position = r.run.position;
                step = r.run.step;
                below = r.run.below(W);
            }
            L::store(out, L::gather(table, k));
        };

        // Only a running stage's run is read and written back.
        int64_t tPosition = 0, tStep = 0, tBelow = 0, pPosition = 0, pStep = 0, pBelow = 0;
        if constexpr (Tremolo) {
            tPosition = tremolo.run.position;
            tStep = tremolo.run.step;
            tBelow = tremolo.run.below(W);
        }
        if constexpr (Panner) {
            pPosition = panner.run.position;
            pStep = panner.run.step;
            pBelow = panner.run.below(W);
        }
        // Where they lie on the stack moves the time by a tenth either
        // way: measured, the four-lane loop runs best with them on whole
        // cache lines, the eight-lane one with them on 32 bytes (its
        // fixed cost a call then the lower by about a nanosecond).
        constexpr size_t kEntriesAlignment = W == 4 ? 64 : 32;
        alignas(kEntriesAlignment) float tremoloEntries[kChunkGroups * W];
        alignas(kEntriesAlignment) float pannerEntries[kChunkGroups * W];

        // One group in place in `left` and `right`, its table entries at
        // tEntries and pEntries.
        auto group = [&](auto tag, auto& left, auto& right, const float* tEntries,
                         const float* pEntries) {
            using L = decltype(tag);
            using V = typename L::Floats;
            if (!readTheSame(tag)) [[unlikely]] {
                alignas(32) float l[L::kWidth], r[L::kWidth];
                L::store(l, left);
                L::store(r, right);
                groupWithOwnReads<Tremolo, Panner, L::kWidth>(l, r, l, r, block, tEntries,
                                                              pEntries);
                left = L::load(l);
                right = L::load(r);
                take();
                return;
            }
            const V m_ = Lanes::template as<L>(m);
            const V oneMinusM_ = Lanes::template as<L>(oneMinusM);
            const V one_ = Lanes::template as<L>(one);
            if constexpr (Tremolo) {
                V entry = L::load(tEntries);
                // min answers its second operand unless the first is smaller: 1
                // for a sum of 1 or more, and for NaN, as the written clamp.
                V gain = L::min(L::add(Lanes::template as<L>(oneMinusD), entry), one_);
                V L_ = left;
                V wetL = L::mul(L_, gain);
                V wetR = L::mul(gain, right);
                left = L::add(L::mul(wetL, m_), L::mul(oneMinusM_, L_));
                right = L::add(L::mul(wetR, m_), L::mul(oneMinusM_, right));
            }
            if constexpr (Panner) {
                const V zero_ = Lanes::template as<L>(zero);
                V entry = L::load(pEntries);
                V pan = L::mul(Lanes::template as<L>(D), entry);
                // max and min answer their second operand (0) for NaN.
                V gL = L::sub(one_, L::max(pan, zero_));
                V gR = L::add(L::min(pan, zero_), one_);
                V L_ = left;
                V wetL = L::mul(gL, L_);
                V wetR = L::mul(gR, right);
                left = L::add(L::mul(wetL, m_), L::mul(oneMinusM_, L_));
                right = L::add(L::mul(wetR, m_), L::mul(oneMinusM_, right));
            }
        };

        // The chunk of `n` groups from group `first`.
        auto chunk = [&](int64_t first, int64_t n) {
            for (int64_t c = 0; c < n; ++c) {
                if constexpr (Tremolo)
                    entries(Lanes{}, tremolo, tPosition, tStep, tBelow, tremoloEntries + W * c, W);
                if constexpr (Panner)
                    entries(Lanes{}, panner, pPosition, pStep, pBelow, pannerEntries + W * c, W);
            }
            for (int64_t c = 0; c < n; ++c) {
                const int64_t i = W * (first + c);
                Floats left = Lanes::load(inL + i);
                Floats right = Lanes::load(inR + i);
                group(Lanes{}, left, right, tremoloEntries + W * c, pannerEntries + W * c);
                Lanes::store(outL + i, left);
                Lanes::store(outR + i, right);
            }
        };
        if constexpr (!Short) {
            // A block of one chunk or less (the usual short block) has a
            // copy of its own, with no chunk to carry on to.
            if (groups <= kChunkGroups) {
                chunk(0, groups);
            } else {
                for (int64_t first = 0; first < groups; first += kChunkGroups)
                    chunk(first, std::min<int64_t>(kChunkGroups, groups - first));
            }
        }

        // The tail as one group in the lanes `tag` names.
        auto tailGroup = [&](auto tag) {
            using L = decltype(tag);
            const int64_t i = W * groups;
            if constexpr (Tremolo)
                entries(tag, tremolo, tPosition, tStep, tBelow, tremoloEntries, tail);
            if constexpr (Panner)
                entries(tag, panner, pPosition, pStep, pBelow, pannerEntries, tail);
            auto left = L::loadFirst(inL + i, tail);
            auto right = L::loadFirst(inR + i, tail);
            group(tag, left, right, tremoloEntries, pannerEntries);
            L::storeFirst(outL + i, left, tail);
            L::storeFirst(outR + i, right, tail);
        };
        if (Short || tail > 0) {
            // Up to four frames past the last group of eight take a group of
            // four: the same values for half the work.
            if constexpr (W == 8) {
                if (tail <= 4)
                    tailGroup(Lanes4{});
                else
                    tailGroup(Lanes{});
            } else {
                tailGroup(Lanes{});
            }
        }
        if constexpr (Tremolo) tremolo.run.position = tPosition;
        if constexpr (Panner) panner.run.position = pPosition;
    }

    // The loop at each width, each a function of its own so that nothing
    // it keeps in registers has to survive a call: every call in it is
    // inlined (flatten) but those to the rare paths. The eight-lane one is
    // compiled for AVX as a whole; the rare paths are compiled for any
    // x86-64.
    template <bool Tremolo, bool Panner, bool Short>
    [[gnu::noinline, gnu::flatten]] static void groupsOfFour(TremoloPanner& sound,
                                                             const float* inL, const float* inR,
                                                             float* outL, float* outR,
                                                             uint32_t frames) {
        groups<Lanes4, Tremolo, Panner, Short>(sound, inL, inR, outL, outR, frames);
    }

    template <bool Tremolo, bool Panner, bool Short>
    [[gnu::noinline, gnu::flatten, gnu::target("avx")]] static void groupsOfEight(
        TremoloPanner& sound, const float* inL, const float* inR, float* outL, float* outR,
        uint32_t frames) {
        groups<Lanes8, Tremolo, Panner, Short>(sound, inL, inR, outL, outR, frames);
    }
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

    using Loop = TremoloPanner::Loop;
    template <bool Tremolo, bool Panner, bool Short>
    static constexpr Loop kEight = kEightLanesBuilt ? groupsOfEight<Tremolo, Panner, Short>
                                                    : groupsOfFour<Tremolo, Panner, Short>;
    // By width (four lanes, eight), by the stages that run (the tremolo,
    // the panner, both) and by whether the block is shorter than a group
    // (the loop then has only the tail to take, and keeps less at hand).
    static constexpr Loop kLoops[2][3][2] = {
        {{groupsOfFour<true, false, false>, groupsOfFour<true, false, true>},
         {groupsOfFour<false, true, false>, groupsOfFour<false, true, true>},
         {groupsOfFour<true, true, false>, groupsOfFour<true, true, true>}},
        {{kEight<true, false, false>, kEight<true, false, true>},
         {kEight<false, true, false>, kEight<false, true, true>},
         {kEight<true, true, false>, kEight<true, true, true>}},
    };
};

int32_t processingLanes() { return lanesInUse.load(relaxed); }

bool setProcessingLanes(int32_t lanes) {
    if (lanes != Lanes4::kWidth && !(lanes == Lanes8::kWidth && processorHasAvx)) return false;
    lanesInUse.store(lanes, relaxed);
    return true;
}

// A block off the course the last one set: a speed, a depth's side of 0 or
// the rate factor changed, or a path of float steps or the synced
// processing ran in between. Its values are read after the count of changes
// the course is set for, so that a change this block does not see moves the
// count past it.
void TremoloPanner::processAnew(const float* inL, const float* inR, float* outL, float* outR,
                                int32_t frames, float f) {
    if (frames <= 0) return;
    const float tSpeed = knob(kTremoloSpeed).load(relaxed);
    const bool tremoloRuns = tSpeed > 0.0f && knob(kTremoloDepth).load(relaxed) > 0.0f;
    const float pSpeed = knob(kPannerSpeed).load(relaxed);
    const bool pannerRuns = knob(kPannerDepth).load(relaxed) > 0.0f && pSpeed > 0.0f;
    const float tremoloIncrement = (tSpeed * 10.0f) * f;
    const float pannerIncrement = f * (pSpeed * 10.0f);

    const bool ordinary =
        (!tremoloRuns || tremoloIncrement < static_cast<float>(kTremoloTableSize)) &&
        (!pannerRuns || pannerIncrement < static_cast<float>(kPannerTableSize));
    if (!ordinary) {
        // The written steps one sample at a time, on the float phases
        // brought up to date; the runs are taken up again from wherever
        // they leave them.
        tremolo.settle();
        panner.settle();
        TremoloOscillator& t = tremolo.oscillator;
        PannerOscillator& p = panner.oscillator;
        t.increment = tremoloIncrement;
        p.increment = pannerIncrement;
        tremolo.held = false;
        panner.held = false;
        const Shared shared{knob(kTremoloDepth), knob(kPannerDepth), knob(kMix)};
        if (tremoloRuns && pannerRuns)
            runSamples<true, true>(inL, inR, outL, outR, frames, shared, table, t, p);
        else if (tremoloRuns)
            runSamples<true, false>(inL, inR, outL, outR, frames, shared, table, t, p);
        else
            runSamples<false, true>(inL, inR, outL, outR, frames, shared, table, t, p);
        return;
    }
    if (!tremoloRuns && !pannerRuns) {
        copyThrough(inL, inR, outL, outR, frames);
        return;
    }
    // Only a running stage is taken up: one that does not run may hold any
    // increment (an infinite speed behind a depth of 0). A run that cannot
    // take whole-number steps (`exact` false) goes through the loop on its
    // float steps, and is taken up again at every block: no course is set.
    if (tremoloRuns) tremolo.prepare(tremoloIncrement);
    if (pannerRuns) panner.prepare(pannerIncrement);
    const int32_t stages = (tremoloRuns ? 1 : 0) + (pannerRuns ? 2 : 0) - 1;
    const int32_t lanes = lanesInUse.load(relaxed);
    const int32_t wide = lanes == Lanes8::kWidth ? 1 : 0;
    const Loop(&loops)[2] = FreeLoops::kLoops[wide][stages];
    if ((!tremoloRuns || tremolo.runLeads()) && (!pannerRuns || panner.runLeads())) {
        course.rest |= kPlanned;
        course.loops[0] = loops[0];
        course.loops[1] = loops[1];
        course.width = lanes;
    }
    loops[frames < lanes ? 1 : 0](*this, inL, inR, outL, outR, static_cast<uint32_t>(frames));
}
