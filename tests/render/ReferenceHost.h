// The plug-in driven directly, for comparison with what the tool rendered:
// dlopen of the module, VSTPluginMain, and the descriptor's own function
// pointers, with none of the tool's code in between.
#pragma once

#include <cstdint>
#include <vector>

#include "AudioFixtures.h"
#include "vst2/format/aeffect.h"

class ReferenceHost {
public:
    ReferenceHost();  // loads PLUGIN_MODULE; fails the test if it cannot
    ~ReferenceHost();
    ReferenceHost(const ReferenceHost&) = delete;
    ReferenceHost& operator=(const ReferenceHost&) = delete;

    AEffect* effect() const { return effectPtr; }
    void setParameter(int32_t index, float value);
    float parameter(int32_t index);
    void setProgram(int32_t program);
    intptr_t dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr);

    // Runs stereo audio (a mono file's channel fed to both inputs) through
    // the plug-in in blocks of `blockSize`, the last one shorter.
    Audio process(const Audio& input, int32_t blockSize);

private:
    void* module = nullptr;
    AEffect* effectPtr = nullptr;
};
