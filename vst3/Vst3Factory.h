// The module's factory: one class, the Pulsewane effect, under a class id
// fixed for good (hosts store sessions under it), from a static object whose
// counts are nominal (Ardour releases it once when it unloads the module).
#pragma once

#include "vst3/format/base.h"

// 50575633-42726E6B-54726D50-616E3031, stored as the Linux order has it.
inline constexpr vst3::Uid kPulsewaneClassId =
    vst3::Uid::fromWords(0x50575633, 0x42726E6B, 0x54726D50, 0x616E3031);

vst3::IPluginFactory3& pulsewaneFactory();
