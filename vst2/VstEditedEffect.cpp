#include "vst2/VstEditedEffect.h"

#include <cmath>

#include "core/factory_bank.h"
#include "core/rate.h"
#include "vst2/VstXSynth.h"

// The face knows the rate by its code, as its buttons send it; the host
// sees a step in 0..1 instead.
float VstEditedEffect::getParameter(int32_t index) {
    int32_t parameter = parameterOfFaceIndex(index);
    if (!synth || parameter < 0) return 0.0f;
    if (parameter == kSampleRate) return static_cast<float>(synth->getRateCode());
    return synth->getParameter(parameter);
}

void VstEditedEffect::setParameter(int32_t index, float value) {
    int32_t parameter = parameterOfFaceIndex(index);
    if (synth && parameter >= 0) synth->setParameterFromEditor(parameter, value);
}

void VstEditedEffect::knobMoved(int32_t, const std::array<float, kNumKnobParams>& knobs) {
    for (int32_t parameter : {kTremoloDepth, kPannerDepth, kTremoloSpeed, kPannerSpeed, kMix})
        setParameter(parameter, knobs[parameter]);
}

float VstEditedEffect::rateFactor() {
    float code = getParameter(kFaceRateCode);
    // Only 7..10 name a rate; any other code, however far off, runs at 1.
    float factor =
        (code >= 7.0f && code < 11.0f) ? rateFactorForCode(static_cast<int32_t>(code)) : 1.0f;
    // A host that never said its rate, or said nonsense, is taken at 44.1 kHz.
    float rate = synth ? synth->getSampleRate() : 44100.0f;
    if (!(rate > 0.0f) || !std::isfinite(rate)) rate = 44100.0f;
    return static_cast<float>(static_cast<double>(factor) * rate / 44100.0);
}

float VstEditedEffect::factoryValue(int32_t index) {
    int32_t program = synth ? synth->getProgram() : 0;
    if (program < 0 || program >= kNumFactoryPrograms) program = 0;
    return kFactoryPrograms[program].value(index);
}
