// The VST 2 edition as the reference the CLAP edition's sound is held
// against: Pulsewane.so loaded with dlopen and driven through VSTPluginMain
// and its descriptor, blocks cut wherever the test says.
#pragma once

#include <cstdint>
#include <string>

#include "vst2/format/aeffect.h"

namespace claptest {

class Vst2Reference {
public:
    // Throws std::runtime_error when the module or its entry is missing.
    explicit Vst2Reference(const std::string& path);
    ~Vst2Reference();
    Vst2Reference(const Vst2Reference&) = delete;
    Vst2Reference& operator=(const Vst2Reference&) = delete;

    void setParameter(int32_t index, float value) { effect->setParameter(effect, index, value); }
    float parameter(int32_t index) { return effect->getParameter(effect, index); }
    void process(float** in, float** out, int32_t frames) { effect->processReplacing(effect, in, out, frames); }

private:
    void* handle = nullptr;
    AEffect* effect = nullptr;
};

}  // namespace claptest
