// The DSP module's one exported symbol: the host asks for descriptors from
// index 0 until it gets null.
#include "lv2/Lv2Descriptor.h"

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    return index == 0 ? pulsewanePluginDescriptor() : nullptr;
}
