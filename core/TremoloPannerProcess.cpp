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

// Samples one at a time with the written oscillator steps.
template <bool Tremolo, bool Panner, bool AnyIncrement>
void runSamples(const float* inL, const float* inR, float* outL, float* outR, int32_t frames,
                const Shared& shared, const float* tremoloTable, const float* pannerTable,
                TremoloOscillator& t, PannerOscillator& p) {
    for (int32_t i = 0; i < frames; ++i) {
        float left = inL[i];
        float right = inR[i];
        runSample<Tremolo, Panner>(left, right, shared, Tremolo ? tremoloTable[t.index] : 0.0f,
                                   Panner ? pannerTable[p.index] : 0.0f);
        outL[i] = left;
        outR[i] = right;
        if constexpr (Tremolo) {
            if constexpr (AnyIncrement)
                t.advanceAnyIncrement();
            else
                t.advance();
        }
        if constexpr (Panner) {
            if constexpr (AnyIncrement)
                p.advanceAnyIncrement();
            else
                p.advance();
        }
    }
}

// A group whose reads of the depths and the mix did not all agree: each
// sample takes its own.
template <bool Tremolo, bool Panner, int Width>
[[gnu::noinline]] void groupWithOwnReads(const float* inL, const float* inR, float* outL,
                                         float* outR, const Shared& shared,
                                         const float* tremoloEntries,
                                         const float* pannerEntries) {
    for (int j = 0; j < Width; ++j) {
        float left = inL[j];
        float right = inR[j];
        runSample<Tremolo, Panner>(left, right, shared, Tremolo ? tremoloEntries[j] : 0.0f,
                                   Panner ? pannerEntries[j] : 0.0f);
        outL[j] = left;
        outR[j] = right;
    }
}

// The depths and the mix from one read of each. Every sample still reads
// each value itself; where all the reads of a group of samples give these
// bits (the usual case by far), these values are exactly the samples' own.
struct SharedValues {
    uint32_t tremoloDepthBits, pannerDepthBits, mixBits;
    float tremoloDepth, pannerDepth, mix;

    explicit SharedValues(const Shared& shared) { take(shared); }
    void take(const Shared& shared) {
        tremoloDepth = shared.tremoloDepth.load(relaxed);
        pannerDepth = shared.pannerDepth.load(relaxed);
        mix = shared.mix.load(relaxed);
        tremoloDepthBits = bitsOf(tremoloDepth);
        pannerDepthBits = bitsOf(pannerDepth);
        mixBits = bitsOf(mix);
    }
};

// An oscillator together with the run that steps it.
template <int32_t Length>
struct RunningOscillator {
    Oscillator<Length> oscillator;
    UlpRun<Length> run;

    // Only a running stage is taken up: one that does not run may hold any
    // increment (an infinite speed behind a depth of 0).
    RunningOscillator(Oscillator<Length> o, bool runs) : oscillator(o) {
        if (runs) run.takeUp(oscillator);
    }
    void handBack() { run.handBack(oscillator); }
};

// A group's indices where the run cannot take its steps in one stride (the
// phase leaves its binade or wraps): the steps one at a time, and the run of
// the binade where they end. Kept out of line, so that the vector loop's
// registers are its own.
template <int Steps, int32_t Length>
[[gnu::noinline]] void crossSteps(RunningOscillator<Length>& r, int64_t index[Steps]) {
    if (r.run.exact) {
        UlpRun<Length>& run = r.run;
        for (int k = 0; k < Steps; ++k) {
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
    for (int k = 0; k < Steps; ++k) {
        index[k] = r.oscillator.index;
        r.oscillator.advance();
    }
    r.run.takeUp(r.oscillator);
}

struct VectorWork {
    const float* inL;
    const float* inR;
    float* outL;
    float* outR;
    int64_t groups;
    const Shared& shared;
    const float* table;  // the panner's; the tremolo's is its beginning
    RunningOscillator<TremoloPanner::kTremoloTableSize>& tremolo;
    RunningOscillator<TremoloPanner::kPannerTableSize>& panner;
};

// `groups` groups of a vector's width of samples, taken a chunk at a time:
// first the oscillators' steps and table reads of the whole chunk, then the
// arithmetic, whose long chain of products then waits for no load.
//
// Its eight-lane form is only ever inlined whole into a function compiled
// for AVX (below), so the calls that GCC warns would pass AVX vectors
// without AVX never exist.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
template <class Lanes, bool Tremolo, bool Panner>
inline void vectorGroups(VectorWork& work) {
    using Floats = typename Lanes::Floats;
    constexpr int W = Lanes::kWidth;
    constexpr int kChunkGroups = 64 / W;
    const float* inL = work.inL;
    const float* inR = work.inR;
    float* outL = work.outL;
    float* outR = work.outR;
    const int64_t groups = work.groups;
    const Shared& shared = work.shared;
    const float* table = work.table;
    auto& tremolo = work.tremolo;
    auto& panner = work.panner;

    SharedValues values(shared);
    Floats oneMinusD, D, m, oneMinusM;
    __m128i expected;
    auto splat = [&]() {
        expected = _mm_setr_epi32(static_cast<int32_t>(values.tremoloDepthBits),
                                  static_cast<int32_t>(values.pannerDepthBits),
                                  static_cast<int32_t>(values.mixBits), 0);
        oneMinusD = Lanes::splat(1.0f - values.tremoloDepth);
        D = Lanes::splat(values.pannerDepth);
        m = Lanes::splat(values.mix);
        oneMinusM = Lanes::splat(1.0f - values.mix);
    };
    splat();
    const Floats one = Lanes::splat(1.0f);
    const Floats zero = Lanes::zero();

    // Whether every read of the group's samples gives the bits of `values`.
    // The three values lie side by side (the block's lanes 0, 1 and 2), so
    // each sample reads them with one load; lane 3 is not looked at.
    auto readTheSame = [&]() {
#if defined(__SANITIZE_THREAD__)
#pragma GCC unroll 8
        for (int k = 0; k < W; ++k) {
            if constexpr (Tremolo)
                if (!readsAs(shared.tremoloDepth, values.tremoloDepthBits)) return false;
            if constexpr (Panner)
                if (!readsAs(shared.pannerDepth, values.pannerDepthBits)) return false;
            if (!readsAs(shared.mix, values.mixBits)) return false;
        }
        return true;
#else
        const void* block = &shared.tremoloDepth;
        __m128i equal = Lanes::readEquals(block, expected);
#pragma GCC unroll 8
        for (int k = 1; k < W; ++k) equal = Lanes::both(equal, Lanes::readEquals(block, expected));
        constexpr int lanes = (Tremolo ? 1 : 0) | (Panner ? 2 : 0) | 4;
        return (_mm_movemask_ps(_mm_castsi128_ps(equal)) & lanes) == lanes;
#endif
    };
    // A group's table entries, and the run moved on past it.
    auto entries = [table](auto& r, int64_t& position, int64_t& step, int64_t& below,
                           float* out) {
        constexpr int point = std::remove_reference_t<decltype(r.run)>::kPoint;
        int64_t k[Lanes::kWidth];
        if (position < below) [[likely]] {
            int64_t p = position;
#pragma GCC unroll 8
            for (int j = 0; j < Lanes::kWidth; ++j) {
                k[j] = p >> point;
                p = p + step;
            }
            position = p;
        } else {
            r.run.position = position;
            crossSteps<Lanes::kWidth>(r, k);
            position = r.run.position;
            step = r.run.step;
            below = r.run.below(Lanes::kWidth);
        }
        Lanes::store(out, Lanes::gather(table, k));
    };

    int64_t tPosition = tremolo.run.position;
    int64_t tStep = tremolo.run.step;
    int64_t tBelow = tremolo.run.below(W);
    int64_t pPosition = panner.run.position;
    int64_t pStep = panner.run.step;
    int64_t pBelow = panner.run.below(W);
    alignas(32) float tremoloEntries[kChunkGroups * W];
    alignas(32) float pannerEntries[kChunkGroups * W];

    for (int64_t first = 0; first < groups; first += kChunkGroups) {
        const int64_t n = std::min<int64_t>(kChunkGroups, groups - first);
        for (int64_t c = 0; c < n; ++c) {
            if constexpr (Tremolo)
                entries(tremolo, tPosition, tStep, tBelow, tremoloEntries + W * c);
            if constexpr (Panner)
                entries(panner, pPosition, pStep, pBelow, pannerEntries + W * c);
        }
        for (int64_t c = 0; c < n; ++c) {
            const int64_t i = W * (first + c);
            if (!readTheSame()) [[unlikely]] {
                groupWithOwnReads<Tremolo, Panner, W>(inL + i, inR + i, outL + i, outR + i,
                                                      shared, tremoloEntries + W * c,
                                                      pannerEntries + W * c);
                values.take(shared);
                splat();
                continue;
            }
            Floats left = Lanes::load(inL + i);
            Floats right = Lanes::load(inR + i);
            if constexpr (Tremolo) {
                Floats entry = Lanes::load(tremoloEntries + W * c);
                // min answers its second operand unless the first is
                // smaller: 1 for a sum of 1 or more, and for NaN, as the
                // written clamp.
                Floats gain = Lanes::min(Lanes::add(oneMinusD, entry), one);
                Floats L = left;
                Floats wetL = Lanes::mul(L, gain);
                Floats wetR = Lanes::mul(gain, right);
                left = Lanes::add(Lanes::mul(wetL, m), Lanes::mul(oneMinusM, L));
                right = Lanes::add(Lanes::mul(wetR, m), Lanes::mul(oneMinusM, right));
            }
            if constexpr (Panner) {
                Floats entry = Lanes::load(pannerEntries + W * c);
                Floats pan = Lanes::mul(D, entry);
                // max and min answer their second operand (0) for NaN.
                Floats gL = Lanes::sub(one, Lanes::max(pan, zero));
                Floats gR = Lanes::add(Lanes::min(pan, zero), one);
                Floats L = left;
                Floats wetL = Lanes::mul(gL, L);
                Floats wetR = Lanes::mul(gR, right);
                left = Lanes::add(Lanes::mul(wetL, m), Lanes::mul(oneMinusM, L));
                right = Lanes::add(Lanes::mul(wetR, m), Lanes::mul(oneMinusM, right));
            }
            Lanes::store(outL + i, left);
            Lanes::store(outR + i, right);
        }
    }
    tremolo.run.position = tPosition;
    panner.run.position = pPosition;
}

#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The loop at each width, each a function of its own so that nothing it
// keeps in registers has to survive a call. The eight-lane one is compiled
// for AVX as a whole: every call in it is inlined (flatten) but those to the
// rare paths, which are compiled for any x86-64.
template <bool Tremolo, bool Panner>
[[gnu::noinline]] void groupsOfFour(VectorWork& work) {
    vectorGroups<Lanes4, Tremolo, Panner>(work);
}

template <bool Tremolo, bool Panner>
[[gnu::noinline, gnu::flatten, gnu::target("avx")]] void groupsOfEight(VectorWork& work) {
    vectorGroups<Lanes8, Tremolo, Panner>(work);
}

// GCC builds the plug-in and inlines the eight-lane loop whole into its AVX
// function; clang, which builds only the fuzzing target, gets four lanes.
#if defined(__clang__)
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

}  // namespace

int32_t processingLanes() { return lanesInUse.load(relaxed); }

bool setProcessingLanes(int32_t lanes) {
    if (lanes != Lanes4::kWidth && !(lanes == Lanes8::kWidth && processorHasAvx)) return false;
    lanesInUse.store(lanes, relaxed);
    return true;
}

template <bool Tremolo, bool Panner>
void TremoloPanner::runBlock(const float* inL, const float* inR, float* outL, float* outR,
                         int32_t frames, float tremoloIncrement, float pannerIncrement) {
    RunningOscillator<kTremoloTableSize> tremolo(
        TremoloOscillator{tremoloPhase, tremoloIndex, tremoloIncrement}, Tremolo);
    RunningOscillator<kPannerTableSize> panner(
        PannerOscillator{pannerPhase, pannerIndex, pannerIncrement}, Panner);
    const Shared shared{tremoloDepth, pannerDepth, mix};
    const int32_t width = lanesInUse.load(relaxed);
    const int32_t grouped = frames / width * width;

    if (grouped > 0) {
        VectorWork work{inL, inR, outL, outR, grouped / width, shared, pannerTable.get(),
                        tremolo, panner};
        bool eight = false;
        if constexpr (kEightLanesBuilt) {
            eight = width == Lanes8::kWidth;
            if (eight) groupsOfEight<Tremolo, Panner>(work);
        }
        if (!eight) groupsOfFour<Tremolo, Panner>(work);
    }
    tremolo.handBack();
    panner.handBack();
    runSamples<Tremolo, Panner, false>(inL + grouped, inR + grouped, outL + grouped,
                                       outR + grouped, frames - grouped, shared, tremoloTable,
                                       pannerTable.get(), tremolo.oscillator, panner.oscillator);
    tremoloPhase = tremolo.oscillator.phase;
    tremoloIndex = tremolo.oscillator.index;
    pannerPhase = panner.oscillator.phase;
    pannerIndex = panner.oscillator.index;
}

void TremoloPanner::process(const float* inL, const float* inR, float* outL, float* outR,
                            int32_t sampleFrames, float f) {
    if (sampleFrames <= 0) return;

    float tSpeed = tremoloSpeed.load(relaxed);
    bool tremoloRuns = tSpeed > 0.0f && tremoloDepth.load(relaxed) > 0.0f;
    float pSpeed = pannerSpeed.load(relaxed);
    bool pannerRuns = pannerDepth.load(relaxed) > 0.0f && pSpeed > 0.0f;
    float tremoloIncrement = (tSpeed * 10.0f) * f;
    float pannerIncrement = f * (pSpeed * 10.0f);

    bool ordinary = (!tremoloRuns || tremoloIncrement < static_cast<float>(kTremoloTableSize)) &&
                    (!pannerRuns || pannerIncrement < static_cast<float>(kPannerTableSize));
    if (!ordinary) {
        TremoloOscillator tremolo{tremoloPhase, tremoloIndex, tremoloIncrement};
        PannerOscillator panner{pannerPhase, pannerIndex, pannerIncrement};
        const Shared shared{tremoloDepth, pannerDepth, mix};
        const float* tTable = tremoloTable;
        const float* pTable = pannerTable.get();
        if (tremoloRuns && pannerRuns)
            runSamples<true, true, true>(inL, inR, outL, outR, sampleFrames, shared, tTable,
                                         pTable, tremolo, panner);
        else if (tremoloRuns)
            runSamples<true, false, true>(inL, inR, outL, outR, sampleFrames, shared, tTable,
                                          pTable, tremolo, panner);
        else
            runSamples<false, true, true>(inL, inR, outL, outR, sampleFrames, shared, tTable,
                                          pTable, tremolo, panner);
        tremoloPhase = tremolo.phase;
        tremoloIndex = tremolo.index;
        pannerPhase = panner.phase;
        pannerIndex = panner.index;
    } else if (tremoloRuns && pannerRuns) {
        runBlock<true, true>(inL, inR, outL, outR, sampleFrames, tremoloIncrement, pannerIncrement);
    } else if (tremoloRuns) {
        runBlock<true, false>(inL, inR, outL, outR, sampleFrames, tremoloIncrement, pannerIncrement);
    } else if (pannerRuns) {
        runBlock<false, true>(inL, inR, outL, outR, sampleFrames, tremoloIncrement, pannerIncrement);
    } else {
        for (int32_t i = 0; i < sampleFrames; ++i) {
            outL[i] = inL[i];
            outR[i] = inR[i];
        }
    }
}
