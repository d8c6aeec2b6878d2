// The audio: a tremolo and then an auto-panner, in place on the output.
//
// The written order is "copy the block, run the tremolo over it, then the
// panner over the tremolo's result". Each output sample depends only on its
// own input sample and on the two oscillators' positions, so the passes are
// fused into one loop that takes four samples at a time through SSE
// registers. The oscillators' float steps are taken in whole units of the
// phase's last place (oscillator.h), which gives the same phases without
// the chain of float adds. Every product and sum is still the one the
// written steps make, in their order and in single precision, so the output
// is identical to the bit. Depths and mix are read for every sample, speeds,
// code and factor once per block.
#include <bit>
#include <cstdint>
#include <type_traits>

#include "engine/VstXSynth.h"
#include "engine/lanes.h"
#include "engine/oscillator.h"

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

using TremoloOscillator = Oscillator<VstXSynth::kTremoloTableSize>;
using PannerOscillator = Oscillator<VstXSynth::kPannerTableSize>;
using TremoloRun = UlpRun<VstXSynth::kTremoloTableSize>;
using PannerRun = UlpRun<VstXSynth::kPannerTableSize>;

struct Shared {
    const std::atomic<float>& tremoloDepth;
    const std::atomic<float>& pannerDepth;
    const std::atomic<float>& mix;
};

inline uint32_t bitsOf(float value) { return std::bit_cast<uint32_t>(value); }

// Whether a read of the value gives these bits. The vector loop makes a
// dozen of these reads per four samples; on x86 a relaxed load is a plain
// aligned read, and comparing straight from memory makes each read and its
// test one fused operation where the compiler would make two. The
// thread sanitizer must see its loads, so it gets them.
[[gnu::always_inline]] inline bool readsAs(const std::atomic<float>& value, uint32_t bits) {
#if defined(__SANITIZE_THREAD__) || !defined(__x86_64__)
    return bitsOf(value.load(relaxed)) == bits;
#else
    asm goto("cmpl %1, %0\n\tjne %l2" : : "m"(value), "r"(bits) : "cc" : differs);
    return true;
differs:
    return false;
#endif
}

// One sample through both stages as written; the vector loop below computes
// exactly this for four samples at a time.
template <bool Tremolo, bool Panner, bool AnyIncrement>
inline void runSample(float& left, float& right, const Shared& shared, const float* tremoloTable,
                      const float* pannerTable, TremoloOscillator& t, PannerOscillator& p) {
    if constexpr (Tremolo) {
        float d = shared.tremoloDepth.load(relaxed);
        float m = shared.mix.load(relaxed);
        float g = (1.0f - d) + tremoloTable[t.index];
        if (!(g < 1.0f)) g = 1.0f;
        float L = left;
        float wetL = L * g;
        float wetR = g * right;
        left = wetL * m + (1.0f - m) * L;
        right = wetR * m + (1.0f - m) * right;
        if constexpr (AnyIncrement)
            t.advanceAnyIncrement();
        else
            t.advance();
    }
    if constexpr (Panner) {
        float D = shared.pannerDepth.load(relaxed);
        float m = shared.mix.load(relaxed);
        float pan = D * pannerTable[p.index];
        // pan > 0: gL = 1 - pan, gR = 1; pan < 0: gL = 1, gR = pan + 1;
        // 0 or NaN: both 1. max and min against 0 give the same values.
        float gL = 1.0f - (pan > 0.0f ? pan : 0.0f);
        float gR = (pan < 0.0f ? pan : 0.0f) + 1.0f;
        float L = left;
        float wetL = gL * L;
        float wetR = gR * right;
        left = wetL * m + (1.0f - m) * L;
        right = wetR * m + (1.0f - m) * right;
        if constexpr (AnyIncrement)
            p.advanceAnyIncrement();
        else
            p.advance();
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

// An oscillator together with the run that steps it while it holds.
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

// Any increment at all, a whole table length or more included: one sample at
// a time, each phase brought back into its table where one subtraction is
// not enough.
template <bool Tremolo, bool Panner>
void runBlockAnyIncrement(const float* inL, const float* inR, float* outL, float* outR,
                          int32_t frames, const Shared& shared, const float* tremoloTable,
                          const float* pannerTable, TremoloOscillator& t, PannerOscillator& p) {
    for (int32_t i = 0; i < frames; ++i) {
        float left = inL[i];
        float right = inR[i];
        runSample<Tremolo, Panner, true>(left, right, shared, tremoloTable, pannerTable, t, p);
        outL[i] = left;
        outR[i] = right;
    }
}

struct VectorWork {
    const float* inL;
    const float* inR;
    float* outL;
    float* outR;
    int64_t groups;
    const Shared& shared;
    const SharedValues& values;
    const float* table;  // the panner's; the tremolo's is its beginning
    RunningOscillator<VstXSynth::kTremoloTableSize>& tremolo;
    RunningOscillator<VstXSynth::kPannerTableSize>& panner;
};

// Up to `groups` groups of a vector's width of samples. Stops before a
// group whose reads of a depth or the mix do not all give the bits of
// `values`, and answers how many groups it did.
template <class Lanes, bool Tremolo, bool Panner>
inline int64_t vectorGroups(VectorWork& work) {
    using Floats = typename Lanes::Floats;
    constexpr int W = Lanes::kWidth;
    const float* inL = work.inL;
    const float* inR = work.inR;
    float* outL = work.outL;
    float* outR = work.outR;
    const int64_t groups = work.groups;
    const std::atomic<float>& tremoloDepth = work.shared.tremoloDepth;
    const std::atomic<float>& pannerDepth = work.shared.pannerDepth;
    const std::atomic<float>& mix = work.shared.mix;
    const uint32_t tremoloDepthBits = work.values.tremoloDepthBits;
    const uint32_t pannerDepthBits = work.values.pannerDepthBits;
    const uint32_t mixBits = work.values.mixBits;
    const Floats oneMinusD = Lanes::splat(1.0f - work.values.tremoloDepth);
    const Floats D = Lanes::splat(work.values.pannerDepth);
    const Floats m = Lanes::splat(work.values.mix);
    const Floats oneMinusM = Lanes::splat(1.0f - work.values.mix);
    const Floats one = Lanes::splat(1.0f);
    const Floats zero = Lanes::zero();
    const float* table = work.table;
    auto& tremolo = work.tremolo;
    auto& panner = work.panner;
    int64_t tPosition = tremolo.run.position;
    int64_t tStep = tremolo.run.step;
    int64_t tBelow = tremolo.run.below(W);
    int64_t pPosition = panner.run.position;
    int64_t pStep = panner.run.step;
    int64_t pBelow = panner.run.below(W);

    auto readTheSame = [&]() {
#pragma GCC unroll 8
        for (int k = 0; k < W; ++k) {
            if constexpr (Tremolo)
                if (!readsAs(tremoloDepth, tremoloDepthBits)) return false;
            if constexpr (Panner)
                if (!readsAs(pannerDepth, pannerDepthBits)) return false;
            if (!readsAs(mix, mixBits)) return false;
        }
        return true;
    };
    // The indices of a group's samples, and the run moved on past them.
    auto indices = [](auto& r, int64_t& position, int64_t& step, int64_t& below,
                      int64_t k[W]) {
        constexpr int point = std::remove_reference_t<decltype(r.run)>::kPoint;
        if (position < below) [[likely]] {
            int64_t p = position;
#pragma GCC unroll 8
            for (int j = 0; j < W; ++j) {
                k[j] = p >> point;
                p = p + step;
            }
            position = p;
            return;
        }
        r.run.position = position;
        crossSteps<W>(r, k);
        position = r.run.position;
        step = r.run.step;
        below = r.run.below(W);
    };

    int64_t g = 0;
    for (; g < groups; ++g) {
        if (!readTheSame()) [[unlikely]]
            break;
        const int64_t i = W * g;
        Floats left = Lanes::load(inL + i);
        Floats right = Lanes::load(inR + i);
        if constexpr (Tremolo) {
            int64_t k[W];
            indices(tremolo, tPosition, tStep, tBelow, k);
            Floats entry = Lanes::gather(table, k);
            // min answers its second operand unless the first is smaller: 1
            // for a sum of 1 or more, and for NaN, as the written clamp.
            Floats gain = Lanes::min(Lanes::add(oneMinusD, entry), one);
            Floats L = left;
            Floats wetL = Lanes::mul(L, gain);
            Floats wetR = Lanes::mul(gain, right);
            left = Lanes::add(Lanes::mul(wetL, m), Lanes::mul(oneMinusM, L));
            right = Lanes::add(Lanes::mul(wetR, m), Lanes::mul(oneMinusM, right));
        }
        if constexpr (Panner) {
            int64_t k[W];
            indices(panner, pPosition, pStep, pBelow, k);
            Floats entry = Lanes::gather(table, k);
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
    tremolo.run.position = tPosition;
    panner.run.position = pPosition;
    return g;
}

// The loop at each width, each a function of its own so that nothing it
// keeps in registers has to survive a call. The eight-lane one is compiled
// for AVX as a whole: every call in it is inlined (flatten) but the
// crossings, which are compiled for any x86-64.
template <bool Tremolo, bool Panner>
[[gnu::noinline]] int64_t groupsOfFour(VectorWork& work) {
    return vectorGroups<Lanes4, Tremolo, Panner>(work);
}

template <bool Tremolo, bool Panner>
[[gnu::noinline, gnu::flatten, gnu::target("avx")]] int64_t groupsOfEight(VectorWork& work) {
    return vectorGroups<Lanes8, Tremolo, Panner>(work);
}

// Asked once, when the plug-in is loaded.
const bool haveAvx = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
}();

}  // namespace

template <bool Tremolo, bool Panner>
void VstXSynth::runBlock(const float* inL, const float* inR, float* outL, float* outR,
                         int32_t frames, float tremoloIncrement, float pannerIncrement) {
    RunningOscillator<kTremoloTableSize> tremolo(
        TremoloOscillator{tremoloPhase, tremoloIndex, tremoloIncrement}, Tremolo);
    RunningOscillator<kPannerTableSize> panner(
        PannerOscillator{pannerPhase, pannerIndex, pannerIncrement}, Panner);
    const Shared shared{tremoloDepth, pannerDepth, mix};
    SharedValues values(shared);
    const int32_t width = haveAvx ? Lanes8::kWidth : Lanes4::kWidth;

    int32_t i = 0;
    while (i + width <= frames) {
        VectorWork work{inL + i, inR + i, outL + i, outR + i,
                        (frames - i) / width, shared, values, pannerTable.get(), tremolo, panner};
        const int64_t groups = haveAvx ? groupsOfEight<Tremolo, Panner>(work)
                                       : groupsOfFour<Tremolo, Panner>(work);
        i += static_cast<int32_t>(width * groups);
        if (i + width > frames) break;
        // A value changed within this group: its samples take the written
        // steps one at a time with their own reads, and the values follow.
        tremolo.handBack();
        panner.handBack();
        for (int32_t k = i; k < i + width; ++k) {
            float left = inL[k];
            float right = inR[k];
            runSample<Tremolo, Panner, false>(left, right, shared, tremoloTable,
                                              pannerTable.get(), tremolo.oscillator,
                                              panner.oscillator);
            outL[k] = left;
            outR[k] = right;
        }
        if constexpr (Tremolo) tremolo.run.takeUp(tremolo.oscillator);
        if constexpr (Panner) panner.run.takeUp(panner.oscillator);
        values.take(shared);
        i += width;
    }
    tremolo.handBack();
    panner.handBack();
    for (; i < frames; ++i) {
        float left = inL[i];
        float right = inR[i];
        runSample<Tremolo, Panner, false>(left, right, shared, tremoloTable, pannerTable.get(),
                                          tremolo.oscillator, panner.oscillator);
        outL[i] = left;
        outR[i] = right;
    }
    tremoloPhase = tremolo.oscillator.phase;
    tremoloIndex = tremolo.oscillator.index;
    pannerPhase = panner.oscillator.phase;
    pannerIndex = panner.oscillator.index;
}

void VstXSynth::processReplacing(float** inputs, float** outputs, int32_t sampleFrames) {
    if (sampleFrames <= 0) return;

    int32_t code = rateCode.load(relaxed);
    float f = (code >= 7 && code <= 10) ? rateFactors[code - 7] : 1.0f;

    float tSpeed = tremoloSpeed.load(relaxed);
    bool tremoloRuns = tSpeed > 0.0f && tremoloDepth.load(relaxed) > 0.0f;
    float pSpeed = pannerSpeed.load(relaxed);
    bool pannerRuns = pannerDepth.load(relaxed) > 0.0f && pSpeed > 0.0f;
    float tremoloIncrement = (tSpeed * 10.0f) * f;
    float pannerIncrement = f * (pSpeed * 10.0f);

    const float* inL = inputs[0];
    const float* inR = inputs[1];
    float* outL = outputs[0];
    float* outR = outputs[1];

    bool ordinary = (!tremoloRuns || tremoloIncrement < static_cast<float>(kTremoloTableSize)) &&
                    (!pannerRuns || pannerIncrement < static_cast<float>(kPannerTableSize));
    if (!ordinary) {
        TremoloOscillator tremolo{tremoloPhase, tremoloIndex, tremoloIncrement};
        PannerOscillator panner{pannerPhase, pannerIndex, pannerIncrement};
        const Shared shared{tremoloDepth, pannerDepth, mix};
        const float* tTable = tremoloTable;
        const float* pTable = pannerTable.get();
        if (tremoloRuns && pannerRuns)
            runBlockAnyIncrement<true, true>(inL, inR, outL, outR, sampleFrames, shared, tTable,
                                             pTable, tremolo, panner);
        else if (tremoloRuns)
            runBlockAnyIncrement<true, false>(inL, inR, outL, outR, sampleFrames, shared, tTable,
                                              pTable, tremolo, panner);
        else
            runBlockAnyIncrement<false, true>(inL, inR, outL, outR, sampleFrames, shared, tTable,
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
