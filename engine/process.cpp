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
#include <emmintrin.h>

#include <bit>
#include <cstdint>
#include <type_traits>

#include "engine/VstXSynth.h"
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

// The depths and the mix as the vector arithmetic wants them, made from one
// read of each. Every sample still reads each value itself; where all the
// reads of four samples give these bits (the usual case by far), these
// vectors are exactly what the samples' own values would make.
struct SharedVectors {
    uint32_t tremoloDepthBits, pannerDepthBits, mixBits;
    __m128 oneMinusD, D, m, oneMinusM;

    explicit SharedVectors(const Shared& shared) { take(shared); }
    void take(const Shared& shared) {
        float d = shared.tremoloDepth.load(relaxed);
        float depth = shared.pannerDepth.load(relaxed);
        float mix = shared.mix.load(relaxed);
        tremoloDepthBits = bitsOf(d);
        pannerDepthBits = bitsOf(depth);
        mixBits = bitsOf(mix);
        oneMinusD = _mm_set1_ps(1.0f - d);
        D = _mm_set1_ps(depth);
        m = _mm_set1_ps(mix);
        oneMinusM = _mm_set1_ps(1.0f - mix);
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

// Four samples' indices where the run cannot take the four steps (the
// phase leaves its binade or wraps, or no run holds): the written steps one
// at a time, and a new run from where they end. Kept out of line, so that
// the vector loop's registers are its own.
template <int32_t Length>
[[gnu::noinline]] void crossFour(RunningOscillator<Length>& r, int64_t index[4]) {
    r.handBack();
    for (int k = 0; k < 4; ++k) {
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

}  // namespace

struct VstXSynth::VectorGroups {
    const float* inL;
    const float* inR;
    float* outL;
    float* outR;
    int64_t groups;
    const SharedVectors& v;
    RunningOscillator<kTremoloTableSize>& tremolo;
    RunningOscillator<kPannerTableSize>& panner;
};

// Up to `groups` groups of four samples. Stops before a group whose reads
// of a depth or the mix do not all give the bits the vectors hold, and
// answers how many groups it did.
template <bool Tremolo, bool Panner>
[[gnu::noinline]] int64_t VstXSynth::runVectorGroups(VectorGroups& work) const {
    const float* inL = work.inL;
    const float* inR = work.inR;
    float* outL = work.outL;
    float* outR = work.outR;
    const int64_t groups = work.groups;
    const uint32_t tremoloDepthBits = work.v.tremoloDepthBits;
    const uint32_t pannerDepthBits = work.v.pannerDepthBits;
    const uint32_t mixBits = work.v.mixBits;
    const __m128 oneMinusD = work.v.oneMinusD;
    const __m128 D = work.v.D;
    const __m128 m = work.v.m;
    const __m128 oneMinusM = work.v.oneMinusM;
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 zero = _mm_setzero_ps();
    // The tremolo table is the panner table's beginning: one base for both.
    const float* table = pannerTable.get();
    auto& tremolo = work.tremolo;
    auto& panner = work.panner;
    int64_t tPosition = tremolo.run.position;
    int64_t tStep = tremolo.run.step;
    int64_t tBelow = tremolo.run.fourStepsBelow;
    int64_t pPosition = panner.run.position;
    int64_t pStep = panner.run.step;
    int64_t pBelow = panner.run.fourStepsBelow;

    auto fourReadTheSame = [&]() {
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            if constexpr (Tremolo)
                if (!readsAs(tremoloDepth, tremoloDepthBits)) return false;
            if constexpr (Panner)
                if (!readsAs(pannerDepth, pannerDepthBits)) return false;
            if (!readsAs(mix, mixBits)) return false;
        }
        return true;
    };
    // The indices of four samples and the run moved on by four steps.
    auto fourIndices = [](auto& r, int64_t& position, int64_t& step, int64_t& below,
                          int64_t k[4]) {
        constexpr int point = std::remove_reference_t<decltype(r.run)>::kPoint;
        if (position < below) [[likely]] {
            const int64_t p1 = position + step;
            const int64_t p2 = p1 + step;
            const int64_t p3 = p2 + step;
            k[0] = position >> point;
            k[1] = p1 >> point;
            k[2] = p2 >> point;
            k[3] = p3 >> point;
            position = p3 + step;
            return;
        }
        r.run.position = position;
        crossFour(r, k);
        position = r.run.position;
        step = r.run.step;
        below = r.run.fourStepsBelow;
    };

    int64_t g = 0;
    for (; g < groups; ++g) {
        if (!fourReadTheSame()) [[unlikely]]
            break;
        const int64_t i = 4 * g;
        __m128 left = _mm_loadu_ps(inL + i);
        __m128 right = _mm_loadu_ps(inR + i);
        if constexpr (Tremolo) {
            int64_t k[4];
            fourIndices(tremolo, tPosition, tStep, tBelow, k);
            __m128 entry = _mm_setr_ps(table[k[0]], table[k[1]], table[k[2]], table[k[3]]);
            // minps answers its second operand unless the first is smaller:
            // 1 for a sum of 1 or more, and for NaN, as the written clamp.
            __m128 gain = _mm_min_ps(_mm_add_ps(oneMinusD, entry), one);
            __m128 L = left;
            __m128 wetL = _mm_mul_ps(L, gain);
            __m128 wetR = _mm_mul_ps(gain, right);
            left = _mm_add_ps(_mm_mul_ps(wetL, m), _mm_mul_ps(oneMinusM, L));
            right = _mm_add_ps(_mm_mul_ps(wetR, m), _mm_mul_ps(oneMinusM, right));
        }
        if constexpr (Panner) {
            int64_t k[4];
            fourIndices(panner, pPosition, pStep, pBelow, k);
            __m128 entry = _mm_setr_ps(table[k[0]], table[k[1]], table[k[2]], table[k[3]]);
            __m128 pan = _mm_mul_ps(D, entry);
            // maxps and minps answer their second operand (0) for NaN.
            __m128 gL = _mm_sub_ps(one, _mm_max_ps(pan, zero));
            __m128 gR = _mm_add_ps(_mm_min_ps(pan, zero), one);
            __m128 L = left;
            __m128 wetL = _mm_mul_ps(gL, L);
            __m128 wetR = _mm_mul_ps(gR, right);
            left = _mm_add_ps(_mm_mul_ps(wetL, m), _mm_mul_ps(oneMinusM, L));
            right = _mm_add_ps(_mm_mul_ps(wetR, m), _mm_mul_ps(oneMinusM, right));
        }
        _mm_storeu_ps(outL + i, left);
        _mm_storeu_ps(outR + i, right);
    }
    tremolo.run.position = tPosition;
    panner.run.position = pPosition;
    return g;
}

template <bool Tremolo, bool Panner>
void VstXSynth::runBlock(const float* inL, const float* inR, float* outL, float* outR,
                         int32_t frames, float tremoloIncrement, float pannerIncrement) {
    RunningOscillator<kTremoloTableSize> tremolo(
        TremoloOscillator{tremoloPhase, tremoloIndex, tremoloIncrement}, Tremolo);
    RunningOscillator<kPannerTableSize> panner(
        PannerOscillator{pannerPhase, pannerIndex, pannerIncrement}, Panner);
    const Shared shared{tremoloDepth, pannerDepth, mix};
    SharedVectors v(shared);

    int32_t i = 0;
    while (i + 4 <= frames) {
        VectorGroups work{inL + i, inR + i, outL + i, outR + i, (frames - i) / 4,
                          v, tremolo, panner};
        i += static_cast<int32_t>(4 * runVectorGroups<Tremolo, Panner>(work));
        if (i + 4 > frames) break;
        // A value changed within these four samples: they take the written
        // steps one at a time with their own reads, and the vectors follow.
        tremolo.handBack();
        panner.handBack();
        for (int32_t k = i; k < i + 4; ++k) {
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
        v.take(shared);
        i += 4;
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
