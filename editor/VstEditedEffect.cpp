/*
 * Forwards the face's reads and writes to the effect that `synth` points to. Without one,
 * getParameter gives 0 and setParameter does nothing.
 */
#include "editor/VstEditedEffect.h"

#include "core/factory_bank.h"
#include "core/rate.h"
#include "engine/VstXSynth.h"

float VstEditedEffect::getParameter(int32_t index) {
    return synth ? synth->getParameter(index) : 0.0f;
}

void VstEditedEffect::setParameter(int32_t index, float value) {
    if (!synth) return;
    // While this is set, reportToEditor does not send the value back to the face, so it must
    // bracket the call.
    synth->editorUpdating.store(true, std::memory_order_relaxed);
    if (index >= 0 && index < kNumParams) synth->setParameter(index, value);
    synth->editorUpdating.store(false, std::memory_order_relaxed);
}

float VstEditedEffect::rateFactor() {
    float code = getParameter(kSampleRate);
    // Only 7..10 name a rate; any other code, however far off, runs at 1.
    return (code >= 7.0f && code < 11.0f) ? rateFactorForCode(static_cast<int32_t>(code)) : 1.0f;
}

float VstEditedEffect::factoryValue(int32_t index) {
    int32_t program = synth ? synth->getProgram() : 0;
    // Program numbers past the factory table fall back to its first entry.
    if (program < 0 || program >= kNumFactoryPrograms) program = 0;
    return kFactoryPrograms[program].value(index);
}
