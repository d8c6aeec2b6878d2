#include "editor/VstEditedEffect.h"

#include "engine/VstXSynth.h"

float VstEditedEffect::getParameter(int32_t index) {
    return synth ? synth->getParameter(index) : 0.0f;
}

void VstEditedEffect::setParameter(int32_t index, float value) {
    if (!synth) return;
    synth->editorUpdating.store(true, std::memory_order_relaxed);
    if (index >= 0 && index < kNumParams) synth->setParameter(index, value);
    synth->editorUpdating.store(false, std::memory_order_relaxed);
}
