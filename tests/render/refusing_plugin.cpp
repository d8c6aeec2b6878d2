// A plug-in that declines to start, as one does when its host is too old
// or its memory cannot be had: VSTPluginMain answers null.
#include "vst2/format/aeffect.h"

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(HostCallback) {
    return nullptr;
}
