#include "tests/clap/Vst2Reference.h"

#include <dlfcn.h>

#include <stdexcept>

namespace claptest {

namespace {

intptr_t host(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

}  // namespace

Vst2Reference::Vst2Reference(const std::string& path) {
    // Kept mapped after dlclose, as the CLAP module is (ClapHost.cpp says why).
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) throw std::runtime_error("cannot load " + path);
    auto entry = reinterpret_cast<AEffect* (*)(HostCallback)>(dlsym(handle, "VSTPluginMain"));
    effect = entry ? entry(host) : nullptr;
    if (!effect) {
        dlclose(handle);
        throw std::runtime_error(path + " made no effect");
    }
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
}

Vst2Reference::~Vst2Reference() {
    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    dlclose(handle);
}

}  // namespace claptest
