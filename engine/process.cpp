// The audio: a tremolo and then an auto-panner, in place on the output.
//
// The written order is "copy the block, run the tremolo over it, then the
// panner over the tremolo's result". Each output sample depends only on its
// own input sample and on the two oscillators' positions, so the three passes
// are fused into one loop per sample: the tremolo and panner phase chains are
// independent serial recurrences whose latencies then overlap, and each
// sample is read and written once. Every product and sum is still the one
// the written steps make, in their order, so the output is identical to the
// bit. Depths and mix are read for every sample, speeds, code and factor
// once per block.
#include "engine/VstXSynth.h"

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

// Only reached when an increment of a whole table length or more (a speed
// far above 1, or an infinite one) has left the phase outside its table after
// the single subtraction, or when the phase is NaN. It brings the phase back
// inside with the remainder of a division; what cannot be divided (infinity,
// NaN, beyond 2^62) restarts the oscillator at 0.
float bringBackIntoTable(float phase, float length) {
    if (!(phase >= 0.0f && phase < 4.0e18f)) return 0.0f;
    double position = phase;
    double turns = static_cast<double>(static_cast<int64_t>(position / length));
    position -= turns * length;
    float back = static_cast<float>(position);
    return (back >= 0.0f && back < length) ? back : 0.0f;
}

// One oscillator: its phase and the index it leaves for the next sample.
struct Oscillator {
    float phase;
    int32_t index;
    float increment;

    template <int32_t Length>
    void advance() {
        constexpr float length = static_cast<float>(Length);
        phase = phase + increment;
        if (phase >= length) phase = phase - length;
        if (!(phase < length)) [[unlikely]]
            phase = bringBackIntoTable(phase, length);
        index = static_cast<int32_t>(phase);
    }
};

struct Shared {
    const std::atomic<float>& tremoloDepth;
    const std::atomic<float>& pannerDepth;
    const std::atomic<float>& mix;
};

// The block, with the stages that run this time compiled in.
template <bool Tremolo, bool Panner>
void runBlock(const float* inL, const float* inR, float* outL, float* outR, int32_t frames,
              const Shared& shared, const float* tremoloTable, const float* pannerTable,
              Oscillator& tremolo, Oscillator& panner) {
    Oscillator t = tremolo;
    Oscillator p = panner;
    for (int32_t i = 0; i < frames; ++i) {
        float left = inL[i];
        float right = inR[i];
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
            t.advance<VstXSynth::kTremoloTableSize>();
        }
        if constexpr (Panner) {
            float D = shared.pannerDepth.load(relaxed);
            float m = shared.mix.load(relaxed);
            float pan = D * pannerTable[p.index];
            float gL = pan > 0.0f ? 1.0f - pan : 1.0f;
            float gR = pan < 0.0f ? pan + 1.0f : 1.0f;
            float L = left;
            float wetL = gL * L;
            float wetR = gR * right;
            left = wetL * m + (1.0f - m) * L;
            right = wetR * m + (1.0f - m) * right;
            p.advance<VstXSynth::kPannerTableSize>();
        }
        outL[i] = left;
        outR[i] = right;
    }
    tremolo = t;
    panner = p;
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

    Oscillator tremolo{tremoloPhase, tremoloIndex, (tSpeed * 10.0f) * f};
    Oscillator panner{pannerPhase, pannerIndex, f * (pSpeed * 10.0f)};
    const Shared shared{tremoloDepth, pannerDepth, mix};
    const float* inL = inputs[0];
    const float* inR = inputs[1];
    float* outL = outputs[0];
    float* outR = outputs[1];
    const float* tTable = tremoloTable.get();
    const float* pTable = pannerTable.get();

    if (tremoloRuns && pannerRuns)
        runBlock<true, true>(inL, inR, outL, outR, sampleFrames, shared, tTable, pTable, tremolo,
                             panner);
    else if (tremoloRuns)
        runBlock<true, false>(inL, inR, outL, outR, sampleFrames, shared, tTable, pTable, tremolo,
                              panner);
    else if (pannerRuns)
        runBlock<false, true>(inL, inR, outL, outR, sampleFrames, shared, tTable, pTable, tremolo,
                              panner);
    else
        runBlock<false, false>(inL, inR, outL, outR, sampleFrames, shared, tTable, pTable,
                               tremolo, panner);

    tremoloPhase = tremolo.phase;
    tremoloIndex = tremolo.index;
    pannerPhase = panner.phase;
    pannerIndex = panner.index;
}
