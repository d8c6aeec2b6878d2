// The audio: the rate code picks the factor once per block, and the
// processing does the rest (core/TremoloPannerProcess.cpp).
#include "vst2/VstXSynth.h"

#include "core/rate.h"

void VstXSynth::processReplacing(float** inputs, float** outputs, int32_t sampleFrames) {
    if (sampleFrames <= 0) return;
    int32_t code = rateCode.load(std::memory_order_relaxed);
    float f = rateFactorForCode(code);
    sound.process(inputs[0], inputs[1], outputs[0], outputs[1], sampleFrames, f);
}
