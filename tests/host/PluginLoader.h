// A minimal host for tests: loads Pulsewane.so with dlopen, creates
// instances through VSTPluginMain with a callback that answers the version
// query and notes every request the plug-in makes, and speaks to each
// instance only through the descriptor.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "vst2/format/aeffect.h"

class PluginLoader {
public:
    // Loads the plug-in; fails the calling test (and leaves entry() null)
    // when it cannot.
    PluginLoader();
    ~PluginLoader();

    PluginLoader(const PluginLoader&) = delete;
    PluginLoader& operator=(const PluginLoader&) = delete;

    using Entry = AEffect* (*)(HostCallback);
    Entry entry() const { return entryPoint; }

    // A new instance on the recording host (null if the plug-in refused).
    AEffect* create();

    // Requests the plug-in made of the host other than audioMasterVersion.
    static int32_t otherRequests() { return others.load(); }
    static int32_t versionRequests() { return versions.load(); }

    static intptr_t recordingHost(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                  void* ptr, float opt);

private:
    void* handle = nullptr;
    Entry entryPoint = nullptr;
    static std::atomic<int32_t> versions;
    static std::atomic<int32_t> others;
};

// The dispatcher, called as a host calls it.
inline intptr_t dispatch(AEffect* effect, int32_t opcode, int32_t index = 0, intptr_t value = 0,
                         void* ptr = nullptr, float opt = 0.0f) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

inline std::string textOf(AEffect* effect, int32_t opcode, int32_t index = 0, intptr_t value = 0) {
    char text[256];
    for (char& c : text) c = '#';
    text[255] = 0;
    dispatch(effect, opcode, index, value, text);
    return text;
}
