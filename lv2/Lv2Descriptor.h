// The LV2 descriptor of the plug-in: LV2's C entry points, each handing the
// call to its Lv2Plugin. The module's lv2_descriptor answers it for index 0.
#pragma once

#include <lv2/core/lv2.h>

const LV2_Descriptor* pulsewanePluginDescriptor();
