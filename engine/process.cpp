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

    bool incrementBelowLength() const { return increment < static_cast<float>(Length); }
};

using TremoloOscillator = Oscillator<VstXSynth::kTremoloTableSize>;
using PannerOscillator = Oscillator<VstXSynth::kPannerTableSize>;

struct Shared {
    const std::atomic<float>& tremoloDepth;
    const std::atomic<float>& pannerDepth;
    const std::atomic<float>& mix;
};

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

// One shared value as the four samples of a step read it, each read on its
// own. Reading the same bits as the last time is the usual case by far, and
// then what was computed from them last time is used again, so a read costs
// a compare. When the bits differ, the four reads are made again and the
// samples use those.
class Watched {
public:
    explicit Watched(const std::atomic<float>& source) : source(source) {
        setSame(source.load(relaxed));
    }

    // True when all four reads gave the last bits.
    bool readFourSame() const {
        return bits(source.load(relaxed)) == sameBits && bits(source.load(relaxed)) == sameBits &&
               bits(source.load(relaxed)) == sameBits && bits(source.load(relaxed)) == sameBits;
    }

    // The four samples' values, read again; the last of them is what the
    // next reads are compared against.
    __m128 readFour() {
        float a = source.load(relaxed);
        float b = source.load(relaxed);
        float c = source.load(relaxed);
        float d = source.load(relaxed);
        setSame(d);
        return _mm_setr_ps(a, b, c, d);
    }

    __m128 same;  // the last bits in all four lanes

private:
    static uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }
    void setSame(float value) {
        sameBits = bits(value);
        same = _mm_set1_ps(value);
    }
    const std::atomic<float>& source;
    uint32_t sameBits;
};

// A depth or mix as the arithmetic wants it: the value and one minus it.
struct WithComplement {
    __m128 value, oneMinus;
    void set(__m128 v) {
        value = v;
        oneMinus = _mm_sub_ps(_mm_set1_ps(1.0f), v);
    }
};

inline WithComplement fourOf(Watched& watched, WithComplement& kept) {
    if (watched.readFourSame()) [[likely]]
        return kept;
    WithComplement now;
    now.set(watched.readFour());
    kept.set(watched.same);
    return now;
}

// The indices that four samples read and the oscillator moved on by four
// steps. Where no wrap can fall within the four steps (the usual case), the
// steps are bare adds; the reach allows generously for rounding.
template <int32_t Length>
inline void stepFour(Oscillator<Length>& o, float reach, int64_t index[4]) {
    index[0] = o.index;
    if (o.phase + reach < static_cast<float>(Length)) [[likely]] {
        float phase = o.phase + o.increment;
        index[1] = static_cast<int64_t>(phase);
        phase = phase + o.increment;
        index[2] = static_cast<int64_t>(phase);
        phase = phase + o.increment;
        index[3] = static_cast<int64_t>(phase);
        phase = phase + o.increment;
        o.phase = phase;
        o.index = static_cast<int32_t>(phase);
    } else {
        o.advance();
        index[1] = o.index;
        o.advance();
        index[2] = o.index;
        o.advance();
        index[3] = o.index;
        o.advance();
    }
}

template <int32_t Length>
inline float reachOfFour(const Oscillator<Length>& o) {
    return o.increment * 4.0f + (o.increment * 0.001f + 0.0625f);
}

template <bool Tremolo, bool Panner>
void runBlock(const float* inL, const float* inR, float* outL, float* outR, int32_t frames,
              const Shared& shared, const float* tremoloTable, const float* pannerTable,
              TremoloOscillator& tremolo, PannerOscillator& panner) {
    TremoloOscillator t = tremolo;
    PannerOscillator p = panner;
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 zero = _mm_setzero_ps();
    Watched tremoloDepth(shared.tremoloDepth), tremoloMix(shared.mix);
    Watched pannerDepth(shared.pannerDepth), pannerMix(shared.mix);
    WithComplement keptD, keptTremoloMix, keptPannerD, keptPannerMix;
    keptD.set(tremoloDepth.same);
    keptTremoloMix.set(tremoloMix.same);
    keptPannerD.set(pannerDepth.same);
    keptPannerMix.set(pannerMix.same);
    const float tremoloReach = reachOfFour(t);
    const float pannerReach = reachOfFour(p);

    int32_t i = 0;
    for (; i + 4 <= frames; i += 4) {
        __m128 left = _mm_loadu_ps(inL + i);
        __m128 right = _mm_loadu_ps(inR + i);
        if constexpr (Tremolo) {
            WithComplement d = fourOf(tremoloDepth, keptD);
            WithComplement m = fourOf(tremoloMix, keptTremoloMix);
            int64_t k[4];
            stepFour(t, tremoloReach, k);
            __m128 entry =
                _mm_setr_ps(tremoloTable[k[0]], tremoloTable[k[1]], tremoloTable[k[2]], tremoloTable[k[3]]);
            // minps answers its second operand unless the first is smaller:
            // 1 for a sum of 1 or more, and for NaN, as the written clamp.
            __m128 g = _mm_min_ps(_mm_add_ps(d.oneMinus, entry), one);
            __m128 L = left;
            __m128 wetL = _mm_mul_ps(L, g);
            __m128 wetR = _mm_mul_ps(g, right);
            left = _mm_add_ps(_mm_mul_ps(wetL, m.value), _mm_mul_ps(m.oneMinus, L));
            right = _mm_add_ps(_mm_mul_ps(wetR, m.value), _mm_mul_ps(m.oneMinus, right));
        }
        if constexpr (Panner) {
            WithComplement D = fourOf(pannerDepth, keptPannerD);
            WithComplement m = fourOf(pannerMix, keptPannerMix);
            int64_t k[4];
            stepFour(p, pannerReach, k);
            __m128 entry =
                _mm_setr_ps(pannerTable[k[0]], pannerTable[k[1]], pannerTable[k[2]], pannerTable[k[3]]);
            __m128 pan = _mm_mul_ps(D.value, entry);
            // maxps and minps answer their second operand (0) for NaN.
            __m128 gL = _mm_sub_ps(one, _mm_max_ps(pan, zero));
            __m128 gR = _mm_add_ps(_mm_min_ps(pan, zero), one);
            __m128 L = left;
            __m128 wetL = _mm_mul_ps(gL, L);
            __m128 wetR = _mm_mul_ps(gR, right);
            left = _mm_add_ps(_mm_mul_ps(wetL, m.value), _mm_mul_ps(m.oneMinus, L));
            right = _mm_add_ps(_mm_mul_ps(wetR, m.value), _mm_mul_ps(m.oneMinus, right));
        }
        _mm_storeu_ps(outL + i, left);
        _mm_storeu_ps(outR + i, right);
    }
    for (; i < frames; ++i) {
        float left = inL[i];
        float right = inR[i];
        runSample<Tremolo, Panner, false>(left, right, shared, tremoloTable, pannerTable, t, p);
        outL[i] = left;
        outR[i] = right;
    }
    tremolo = t;
    panner = p;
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

void VstXSynth::processReplacing(float** inputs, float** outputs, int32_t sampleFrames) {
    if (sampleFrames <= 0) return;

    int32_t code = rateCode.load(relaxed);
    float f = (code >= 7 && code <= 10) ? rateFactors[code - 7] : 1.0f;

    float tSpeed = tremoloSpeed.load(relaxed);
    bool tremoloRuns = tSpeed > 0.0f && tremoloDepth.load(relaxed) > 0.0f;
    float pSpeed = pannerSpeed.load(relaxed);
    bool pannerRuns = pannerDepth.load(relaxed) > 0.0f && pSpeed > 0.0f;

    TremoloOscillator tremolo{tremoloPhase, tremoloIndex, (tSpeed * 10.0f) * f};
    PannerOscillator panner{pannerPhase, pannerIndex, f * (pSpeed * 10.0f)};
    const Shared shared{tremoloDepth, pannerDepth, mix};
    const float* inL = inputs[0];
    const float* inR = inputs[1];
    float* outL = outputs[0];
    float* outR = outputs[1];
    const float* tTable = tremoloTable.get();
    const float* pTable = pannerTable.get();

    bool ordinary = (!tremoloRuns || tremolo.incrementBelowLength()) &&
                    (!pannerRuns || panner.incrementBelowLength());
    if (!ordinary) {
        if (tremoloRuns && pannerRuns)
            runBlockAnyIncrement<true, true>(inL, inR, outL, outR, sampleFrames, shared, tTable,
                                             pTable, tremolo, panner);
        else if (tremoloRuns)
            runBlockAnyIncrement<true, false>(inL, inR, outL, outR, sampleFrames, shared, tTable,
                                              pTable, tremolo, panner);
        else
            runBlockAnyIncrement<false, true>(inL, inR, outL, outR, sampleFrames, shared, tTable,
                                              pTable, tremolo, panner);
    } else if (tremoloRuns && pannerRuns) {
        runBlock<true, true>(inL, inR, outL, outR, sampleFrames, shared, tTable, pTable, tremolo,
                             panner);
    } else if (tremoloRuns) {
        runBlock<true, false>(inL, inR, outL, outR, sampleFrames, shared, tTable, pTable, tremolo,
                              panner);
    } else if (pannerRuns) {
        runBlock<false, true>(inL, inR, outL, outR, sampleFrames, shared, tTable, pTable, tremolo,
                              panner);
    } else {
        for (int32_t i = 0; i < sampleFrames; ++i) {
            outL[i] = inL[i];
            outR[i] = inR[i];
        }
    }

    tremoloPhase = tremolo.phase;
    tremoloIndex = tremolo.index;
    pannerPhase = panner.phase;
    pannerIndex = panner.index;
}
