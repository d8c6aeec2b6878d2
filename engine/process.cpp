// The audio: a tremolo and then an auto-panner, in place on the output.
//
// The written order is "copy the block, run the tremolo over it, then the
// panner over the tremolo's result". Each output sample depends only on its
// own input sample and on the two oscillators' positions, so the passes are
// fused into one loop: the two phase chains (serial recurrences of one add
// each) run side by side so that their latencies overlap, and the arithmetic
// of four samples at a time goes through SSE registers. Every product and sum
// is still the one the written steps make, in their order and in single
// precision, so the output is identical to the bit. Depths and mix are read
// for every sample, speeds, code and factor once per block.
#include <emmintrin.h>

#include <bit>
#include <cstdint>

#include "engine/VstXSynth.h"

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

// Only reached when an increment of a whole table length or more (a speed far
// above 1, or an infinite one) has left the phase outside its table after the
// single subtraction. It brings the phase back inside with the remainder of a
// division; what cannot be divided (infinity, beyond 2^62) restarts the
// oscillator at 0.
float bringBackIntoTable(float phase, float length) {
    if (!(phase >= 0.0f && phase < 4.0e18f)) return 0.0f;
    double position = phase;
    double turns = static_cast<double>(static_cast<int64_t>(position / length));
    position -= turns * length;
    float back = static_cast<float>(position);
    return (back >= 0.0f && back < length) ? back : 0.0f;
}

// One oscillator: its phase and the index it leaves for the next sample.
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
            phase = bringBackIntoTable(phase, length);
        index = static_cast<int32_t>(phase);
    }

    // The same step for an increment below the table length, with the phase
    // inside the table: the sum then stays below twice the length, so one
    // subtraction (exact there) is enough, and since the length is a whole
    // number the truncated sum tells whether it is due. The test runs on the
    // integer side and the chain from one phase to the next is one add.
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

using TremoloOscillator = Oscillator<VstXSynth::kTremoloTableSize>;
using PannerOscillator = Oscillator<VstXSynth::kPannerTableSize>;

struct Shared {
    const std::atomic<float>& tremoloDepth;
    const std::atomic<float>& pannerDepth;
    const std::atomic<float>& mix;
};

inline uint32_t bitsOf(float value) { return std::bit_cast<uint32_t>(value); }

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

// The indices that four samples read and the oscillator moved on by four
// steps. Where no wrap can fall within the four steps (the usual case), the
// steps are bare adds. Two tests tell that case, each exact for it:
// - on the last of the four phases (`PhaseTest`): the phases only grow, so
//   they are all below the length when the last one is. The branch waits
//   for nothing but the chain itself, which pays when one stage runs.
// - on the integer index: the phase is below index + 1, and four steps add
//   at most four increments and a little rounding, which `reach` (whole
//   steps) more than covers. It keeps the compare off the add pipes, which
//   two stages fill.
template <bool PhaseTest, int32_t Length>
inline void stepFour(Oscillator<Length>& o, int32_t reach, int64_t index[4]) {
    index[0] = o.index;
    if constexpr (PhaseTest) {
        float p1 = o.phase + o.increment;
        float p2 = p1 + o.increment;
        float p3 = p2 + o.increment;
        float p4 = p3 + o.increment;
        if (p4 < static_cast<float>(Length)) [[likely]] {
            index[1] = static_cast<int64_t>(p1);
            index[2] = static_cast<int64_t>(p2);
            index[3] = static_cast<int64_t>(p3);
            o.phase = p4;
            o.index = static_cast<int32_t>(p4);
            return;
        }
    } else if (o.index + reach < Length) [[likely]] {
        float phase = o.phase + o.increment;
        index[1] = static_cast<int64_t>(phase);
        phase = phase + o.increment;
        index[2] = static_cast<int64_t>(phase);
        phase = phase + o.increment;
        index[3] = static_cast<int64_t>(phase);
        phase = phase + o.increment;
        o.phase = phase;
        o.index = static_cast<int32_t>(phase);
        return;
    }
    o.advance();
    index[1] = o.index;
    o.advance();
    index[2] = o.index;
    o.advance();
    index[3] = o.index;
    o.advance();
}

// For an increment below the table length.
template <int32_t Length>
inline int32_t reachOfFour(const Oscillator<Length>& o) {
    return static_cast<int32_t>(o.increment * 4.0f) + 3;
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

template <bool Tremolo, bool Panner>
inline bool fourSamplesReadTheSame(const Shared& shared, const SharedVectors& v) {
    if constexpr (Tremolo) {
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
            if (bitsOf(shared.tremoloDepth.load(relaxed)) != v.tremoloDepthBits ||
                bitsOf(shared.mix.load(relaxed)) != v.mixBits)
                return false;
    }
    if constexpr (Panner) {
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
            if (bitsOf(shared.pannerDepth.load(relaxed)) != v.pannerDepthBits ||
                bitsOf(shared.mix.load(relaxed)) != v.mixBits)
                return false;
    }
    return true;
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

template <bool Tremolo, bool Panner>
void VstXSynth::runBlock(const float* inL, const float* inR, float* outL, float* outR,
                         int32_t frames, float tremoloIncrement, float pannerIncrement) {
    TremoloOscillator t{tremoloPhase, tremoloIndex, tremoloIncrement};
    PannerOscillator p{pannerPhase, pannerIndex, pannerIncrement};
    const float* tTable = tremoloTable.get();
    const float* pTable = pannerTable.get();
    const Shared shared{tremoloDepth, pannerDepth, mix};
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 zero = _mm_setzero_ps();
    SharedVectors v(shared);
    // A stage that does not run may hold any increment (an infinite speed
    // behind a depth of 0): only a running stage's reach is computed.
    const int32_t tremoloReach = Tremolo ? reachOfFour(t) : 0;
    const int32_t pannerReach = Panner ? reachOfFour(p) : 0;
    constexpr bool phaseTest = Tremolo != Panner;

    int32_t i = 0;
    for (; i + 4 <= frames; i += 4) {
        if (!fourSamplesReadTheSame<Tremolo, Panner>(shared, v)) [[unlikely]] {
            // A value changed within these four samples: they take their
            // own reads one at a time, and the vectors follow the change.
            for (int32_t k = i; k < i + 4; ++k) {
                float left = inL[k];
                float right = inR[k];
                runSample<Tremolo, Panner, false>(left, right, shared, tTable, pTable, t, p);
                outL[k] = left;
                outR[k] = right;
            }
            v.take(shared);
            continue;
        }
        __m128 left = _mm_loadu_ps(inL + i);
        __m128 right = _mm_loadu_ps(inR + i);
        if constexpr (Tremolo) {
            int64_t k[4];
            stepFour<phaseTest>(t, tremoloReach, k);
            __m128 entry = _mm_setr_ps(tTable[k[0]], tTable[k[1]], tTable[k[2]], tTable[k[3]]);
            // minps answers its second operand unless the first is smaller:
            // 1 for a sum of 1 or more, and for NaN, as the written clamp.
            __m128 g = _mm_min_ps(_mm_add_ps(v.oneMinusD, entry), one);
            __m128 L = left;
            __m128 wetL = _mm_mul_ps(L, g);
            __m128 wetR = _mm_mul_ps(g, right);
            left = _mm_add_ps(_mm_mul_ps(wetL, v.m), _mm_mul_ps(v.oneMinusM, L));
            right = _mm_add_ps(_mm_mul_ps(wetR, v.m), _mm_mul_ps(v.oneMinusM, right));
        }
        if constexpr (Panner) {
            int64_t k[4];
            stepFour<phaseTest>(p, pannerReach, k);
            __m128 entry = _mm_setr_ps(pTable[k[0]], pTable[k[1]], pTable[k[2]], pTable[k[3]]);
            __m128 pan = _mm_mul_ps(v.D, entry);
            // maxps and minps answer their second operand (0) for NaN.
            __m128 gL = _mm_sub_ps(one, _mm_max_ps(pan, zero));
            __m128 gR = _mm_add_ps(_mm_min_ps(pan, zero), one);
            __m128 L = left;
            __m128 wetL = _mm_mul_ps(gL, L);
            __m128 wetR = _mm_mul_ps(gR, right);
            left = _mm_add_ps(_mm_mul_ps(wetL, v.m), _mm_mul_ps(v.oneMinusM, L));
            right = _mm_add_ps(_mm_mul_ps(wetR, v.m), _mm_mul_ps(v.oneMinusM, right));
        }
        _mm_storeu_ps(outL + i, left);
        _mm_storeu_ps(outR + i, right);
    }
    for (; i < frames; ++i) {
        float left = inL[i];
        float right = inR[i];
        runSample<Tremolo, Panner, false>(left, right, shared, tTable, pTable, t, p);
        outL[i] = left;
        outR[i] = right;
    }
    tremoloPhase = t.phase;
    tremoloIndex = t.index;
    pannerPhase = p.phase;
    pannerIndex = p.index;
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
        const float* tTable = tremoloTable.get();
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
