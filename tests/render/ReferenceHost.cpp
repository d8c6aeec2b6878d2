/*
 * Loads the plug-in module into the test's own process and calls it through the AEffect descriptor
 * that its entry point returns. The constructor either obtains that descriptor or throws, so the
 * calls that follow use it unchecked. It sends the effect no opcodes: whatever setup a test needs
 * goes through dispatch(), setProgram() or setParameter() before process(). The input's sample
 * rate is only copied to the output, not passed to the plug-in.
 */
#include "ReferenceHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// 2400 is how VST 2 writes version 2.4; every other request gets 0. The plug-in may call this
// while VSTPluginMain is still running, so it relies on no host object.
intptr_t hostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

}  // namespace

ReferenceHost::ReferenceHost() {
    // RTLD_NOW resolves the module's functions here, so a missing symbol fails with dlerror's text
    // instead of at some later call.
    module = dlopen(PLUGIN_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!module) throw std::runtime_error(std::string("dlopen: ") + dlerror());
    auto entry = reinterpret_cast<AEffect* (*)(HostCallback)>(dlsym(module, "VSTPluginMain"));
    if (!entry) throw std::runtime_error("no VSTPluginMain in " PLUGIN_MODULE);
    effectPtr = entry(hostCallback);
    if (!effectPtr) throw std::runtime_error("VSTPluginMain returned null");
}

ReferenceHost::~ReferenceHost() {
    if (effectPtr) effectPtr->dispatcher(effectPtr, effClose, 0, 0, nullptr, 0);
    // Never unloaded, as the tool does not unload it: the libraries it
    // brings in keep caches that an unload would strand.
}

void ReferenceHost::setParameter(int32_t index, float value) {
    effectPtr->setParameter(effectPtr, index, value);
}

float ReferenceHost::parameter(int32_t index) { return effectPtr->getParameter(effectPtr, index); }

void ReferenceHost::setProgram(int32_t program) {
    effectPtr->dispatcher(effectPtr, effSetProgram, 0, program, nullptr, 0);
}

intptr_t ReferenceHost::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr) {
    return effectPtr->dispatcher(effectPtr, opcode, index, value, ptr, 0);
}

Audio ReferenceHost::process(const Audio& input, int32_t blockSize) {
    const std::vector<float>& inLeft = input.channels[0];
    const std::vector<float>& inRight = input.channels.size() > 1 ? input.channels[1] : inLeft;
    Audio output;
    output.sampleRate = input.sampleRate;
    output.channels.assign(2, std::vector<float>(input.frames()));
    std::vector<float> blockIn[2] = {std::vector<float>(blockSize), std::vector<float>(blockSize)};
    for (size_t start = 0; start < input.frames(); start += blockSize) {
        // With 1000 frames and a blockSize of 512 the blocks are 512 and 488 frames. blockSize
        // must be positive, as it is also the loop's step.
        auto frames = static_cast<int32_t>(std::min<size_t>(blockSize, input.frames() - start));
        std::copy_n(inLeft.begin() + start, frames, blockIn[0].begin());
        std::copy_n(inRight.begin() + start, frames, blockIn[1].begin());
        float* ins[2] = {blockIn[0].data(), blockIn[1].data()};
        // Input goes through scratch blocks because the plug-in takes non-const pointers; output
        // is written straight to its final place.
        float* outs[2] = {output.channels[0].data() + start, output.channels[1].data() + start};
        effectPtr->processReplacing(effectPtr, ins, outs, frames);
    }
    return output;
}
