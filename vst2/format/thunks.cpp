/*
 * Carries a host's plain C calls over to the C++ instance; with a null descriptor or object, a
 * call does nothing or answers zero. The audio thunks also check the channel pointers against the
 * descriptor's own pin counts. The descriptor is a member of the instance, so the close request
 * frees both and has to be the last call made with that pointer.
 */
#include "vst2/format/thunks.h"

#include "vst2/format/AudioEffect.h"

namespace vst2thunks {
namespace {

// The cast from void* adjusts nothing, so object must have been stored as an AudioEffect*, not as
// a pointer to some other base.
AudioEffect* instanceOf(AEffect* effect) {
    return effect ? static_cast<AudioEffect*>(effect->object) : nullptr;
}

// A host that hands no buffer arrays, or a null channel among the pins it
// announced, gets nothing written: the alternative is a write through null.
template <typename Sample>
bool buffersPresent(const AEffect* effect, Sample** inputs, Sample** outputs) {
    if (!inputs || !outputs) return false;
    // A count of 0 skips its loop; with 2 pins, entries 0 and 1 are read and nothing beyond.
    for (int32_t i = 0; i < effect->numInputs; ++i)
        if (!inputs[i]) return false;
    for (int32_t i = 0; i < effect->numOutputs; ++i)
        if (!outputs[i]) return false;
    return true;
}

}  // namespace

intptr_t dispatcher(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                    float opt) {
    AudioEffect* instance = instanceOf(effect);
    if (!instance) return 0;
    // The effect handles the request first, so it is still whole when it sees effClose.
    intptr_t answer = instance->dispatcher(opcode, index, value, ptr, opt);
    if (opcode == effClose) {
        // The virtual destructor runs the subclass's clean-up too. No lock guards this, so no
        // other call may be running in the instance.
        delete instance;
        return 1;
    }
    return answer;
}

void process(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames) {
    AudioEffect* instance = instanceOf(effect);
    if (instance && buffersPresent(effect, inputs, outputs))
        instance->process(inputs, outputs, sampleFrames);
}

void processReplacing(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames) {
    AudioEffect* instance = instanceOf(effect);
    if (instance && buffersPresent(effect, inputs, outputs))
        instance->processReplacing(inputs, outputs, sampleFrames);
}

void processDoubleReplacing(AEffect* effect, double** inputs, double** outputs,
                            int32_t sampleFrames) {
    AudioEffect* instance = instanceOf(effect);
    if (instance && buffersPresent(effect, inputs, outputs))
        instance->processDoubleReplacing(inputs, outputs, sampleFrames);
}

// index and value arrive as the host sent them; range checks belong to the override.
void setParameter(AEffect* effect, int32_t index, float value) {
    if (AudioEffect* instance = instanceOf(effect)) instance->setParameter(index, value);
}

float getParameter(AEffect* effect, int32_t index) {
    AudioEffect* instance = instanceOf(effect);
    return instance ? instance->getParameter(index) : 0.0f;
}

}  // namespace vst2thunks
