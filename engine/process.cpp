// The audio: a tremolo and then an auto-panner, in place on the output.
#include "engine/VstXSynth.h"

namespace {
constexpr auto relaxed = std::memory_order_relaxed;
}

void VstXSynth::processReplacing(float** inputs, float** outputs, int32_t sampleFrames) {
    if (sampleFrames <= 0) return;
    const float* inL = inputs[0];
    const float* inR = inputs[1];
    float* outL = outputs[0];
    float* outR = outputs[1];

    int32_t code = rateCode.load(relaxed);
    float f = (code >= 7 && code <= 10) ? rateFactors[code - 7] : 1.0f;

    for (int32_t i = 0; i < sampleFrames; ++i) {
        outL[i] = inL[i];
        outR[i] = inR[i];
    }

    float tSpeed = tremoloSpeed.load(relaxed);
    if (tSpeed > 0.0f && tremoloDepth.load(relaxed) > 0.0f) {
        float increment = (tSpeed * 10.0f) * f;
        float phase = tremoloPhase;
        int32_t index = tremoloIndex;
        const float* table = tremoloTable.get();
        for (int32_t i = 0; i < sampleFrames; ++i) {
            float d = tremoloDepth.load(relaxed);
            float m = mix.load(relaxed);
            float g = (1.0f - d) + table[index];
            if (!(g < 1.0f)) g = 1.0f;
            float L = outL[i];
            float wetL = L * g;
            float wetR = g * outR[i];
            outL[i] = wetL * m + (1.0f - m) * L;
            outR[i] = wetR * m + (1.0f - m) * outR[i];
            phase = phase + increment;
            if (phase >= 18002.0f) phase = phase - 18002.0f;
            index = static_cast<int32_t>(phase);
        }
        tremoloPhase = phase;
        tremoloIndex = index;
    }

    float pSpeed = pannerSpeed.load(relaxed);
    if (pannerDepth.load(relaxed) > 0.0f && pSpeed > 0.0f) {
        float increment = f * (pSpeed * 10.0f);
        float phase = pannerPhase;
        int32_t index = pannerIndex;
        const float* table = pannerTable.get();
        for (int32_t i = 0; i < sampleFrames; ++i) {
            float D = pannerDepth.load(relaxed);
            float m = mix.load(relaxed);
            float pan = D * table[index];
            float gL = 1.0f, gR = 1.0f;
            if (pan > 0.0f)
                gL = 1.0f - pan;
            else if (pan < 0.0f)
                gR = pan + 1.0f;
            float L = outL[i];
            float wetL = gL * L;
            float wetR = gR * outR[i];
            outL[i] = wetL * m + (1.0f - m) * L;
            outR[i] = wetR * m + (1.0f - m) * outR[i];
            phase = phase + increment;
            if (phase >= 36004.0f) phase = phase - 36004.0f;
            index = static_cast<int32_t>(phase);
        }
        pannerPhase = phase;
        pannerIndex = index;
    }
}
