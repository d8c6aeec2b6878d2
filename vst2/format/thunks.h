// The C functions a host calls through the AEffect descriptor. Each finds its
// AudioEffect through the descriptor's object field and calls the virtual
// operation; the dispatcher thunk also deletes the instance after the close
// request, since nothing may touch it afterwards.
#pragma once

#include "vst2/format/aeffect.h"

namespace vst2thunks {

intptr_t dispatcher(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                    float opt);
void process(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames);
void processReplacing(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames);
void processDoubleReplacing(AEffect* effect, double** inputs, double** outputs,
                            int32_t sampleFrames);
void setParameter(AEffect* effect, int32_t index, float value);
float getParameter(AEffect* effect, int32_t index);

}  // namespace vst2thunks
