// A VST 2 plug-in that is another one seen through a recorder, so that a
// test can check what the real plug-in computed inside a host.
//
// It loads the module named by PULSEWANE_RECORDER_TARGET, hands the host a
// descriptor of its own whose functions forward every call, and passes the
// plug-in's requests back to the host under the host's own descriptor. When
// PULSEWANE_RECORDER_DIR names a folder, each instance writes two files
// there, named instance-PID-N:
//   .calls  one line per call, in the order the plug-in received them:
//           "dispatcher OPCODE INDEX VALUE OPT PTR" (OPT as the float's bits in
//           hex; PTR "-" for null, "text:HEX" for a text the host hands in,
//           "bytes:HEX" for a chunk, "buffer" for any other pointer),
//           "setParameter INDEX BITS", "processReplacing FRAMES",
//           "process FRAMES", and "host OPCODE INDEX VALUE" for the
//           plug-in's requests;
//   .audio  for each processReplacing, its inputs then its outputs, channel
//           after channel, FRAMES floats each.
// Every line and block is flushed as it is written: Debian's Ardour can
// abort on its way out, after the audio is done.
//
// PULSEWANE_RECORDER_ID, a decimal number, replaces the plug-in's unique id
// in the descriptor the host sees, so that a host can hold the wrapper and
// the plug-in it wraps side by side, each found by its own id.
//
// The wrapper offers no double-precision processing, whatever the plug-in
// does: the host then uses processReplacing, which is what is recorded.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "vst2/format/aeffect.h"

namespace {

struct Instance {
    AEffect outer{};
    AEffect* inner = nullptr;
    HostCallback host = nullptr;
    int32_t uniqueID = 0;  // 0: the plug-in's own
    // Calls from the host's threads are recorded and forwarded one at a time,
    // so the files hold them in the order the plug-in saw them. Recursive: the
    // plug-in may call the host from inside a call.
    std::recursive_mutex lock;
    std::FILE* calls = nullptr;
    std::FILE* audio = nullptr;
};

std::mutex registryLock;
std::vector<Instance*> registry;
// The instance whose plug-in is being created on this thread: it has no
// inner descriptor yet when the plug-in first calls the host.
thread_local Instance* creating = nullptr;
std::atomic<int> instanceCount{0};

Instance* of(AEffect* outer) { return static_cast<Instance*>(outer->object); }

uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void writeLine(Instance& instance, const std::string& line) {
    if (!instance.calls) return;
    std::fputs(line.c_str(), instance.calls);
    std::fputc('\n', instance.calls);
    std::fflush(instance.calls);
}

std::string hex(const void* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// What a pointer argument carries into the plug-in, for the opcodes whose
// pointer is an input.
std::string pointerText(int32_t opcode, intptr_t value, void* ptr) {
    if (!ptr) return "-";
    switch (opcode) {
        case effSetProgramName:
        case effString2Parameter:
        case effCanDo:
            return "text:" + hex(ptr, std::strlen(static_cast<const char*>(ptr)));
        case effSetChunk:
            return "bytes:" + hex(ptr, static_cast<size_t>(value));
        default:
            return "buffer";
    }
}

// The descriptor's fields the plug-in owns, as it has them now.
void copyDescriptor(Instance& instance) {
    const AEffect& inner = *instance.inner;
    AEffect& outer = instance.outer;
    outer.magic = inner.magic;
    outer.numPrograms = inner.numPrograms;
    outer.numParams = inner.numParams;
    outer.numInputs = inner.numInputs;
    outer.numOutputs = inner.numOutputs;
    outer.flags = inner.flags & ~effFlagsCanDoubleReplacing;
    outer.initialDelay = inner.initialDelay;
    outer.ioRatio = inner.ioRatio;
    outer.uniqueID = instance.uniqueID ? instance.uniqueID : inner.uniqueID;
    outer.version = inner.version;
}

intptr_t hostCallback(AEffect* inner, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                      float opt) {
    Instance* instance = nullptr;
    {
        std::lock_guard<std::mutex> hold(registryLock);
        for (Instance* candidate : registry) {
            if (candidate->inner == inner) instance = candidate;
        }
    }
    if (!instance) instance = creating;
    if (!instance) return 0;
    {
        std::lock_guard<std::recursive_mutex> hold(instance->lock);
        writeLine(*instance, "host " + std::to_string(opcode) + " " + std::to_string(index) + " " +
                                 std::to_string(value));
    }
    return instance->host(inner ? &instance->outer : nullptr, opcode, index, value, ptr, opt);
}

void unregister(Instance* instance) {
    std::lock_guard<std::mutex> hold(registryLock);
    for (auto it = registry.begin(); it != registry.end(); ++it) {
        if (*it == instance) {
            registry.erase(it);
            break;
        }
    }
}

intptr_t dispatcher(AEffect* outer, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                    float opt) {
    Instance* instance = of(outer);
    intptr_t result;
    {
        std::lock_guard<std::recursive_mutex> hold(instance->lock);
        char head[128];
        std::snprintf(head, sizeof head, "dispatcher %d %d %lld %08x ", opcode, index,
                      static_cast<long long>(value), bitsOf(opt));
        writeLine(*instance, head + pointerText(opcode, value, ptr));
        result = instance->inner->dispatcher(instance->inner, opcode, index, value, ptr, opt);
        if (opcode != effClose) {
            copyDescriptor(*instance);
            return result;
        }
        if (instance->calls) std::fclose(instance->calls);
        if (instance->audio) std::fclose(instance->audio);
        instance->calls = instance->audio = nullptr;
    }
    unregister(instance);
    delete instance;
    return result;
}

void setParameter(AEffect* outer, int32_t index, float value) {
    Instance* instance = of(outer);
    std::lock_guard<std::recursive_mutex> hold(instance->lock);
    char line[64];
    std::snprintf(line, sizeof line, "setParameter %d %08x", index, bitsOf(value));
    writeLine(*instance, line);
    instance->inner->setParameter(instance->inner, index, value);
}

float getParameter(AEffect* outer, int32_t index) {
    Instance* instance = of(outer);
    std::lock_guard<std::recursive_mutex> hold(instance->lock);
    return instance->inner->getParameter(instance->inner, index);
}

void writeChannels(Instance& instance, float** channels, int32_t count, int32_t frames) {
    for (int32_t c = 0; c < count; ++c) {
        std::fwrite(channels[c], sizeof(float), static_cast<size_t>(frames), instance.audio);
    }
}

void processReplacing(AEffect* outer, float** inputs, float** outputs, int32_t frames) {
    Instance* instance = of(outer);
    std::lock_guard<std::recursive_mutex> hold(instance->lock);
    if (!instance->calls || frames <= 0) {
        instance->inner->processReplacing(instance->inner, inputs, outputs, frames);
        return;
    }
    writeLine(*instance, "processReplacing " + std::to_string(frames));
    // Kept before the call: a host may hand the same buffers for both.
    int32_t ins = instance->inner->numInputs;
    std::vector<float> copy(static_cast<size_t>(ins) * static_cast<size_t>(frames));
    std::vector<float*> copied(static_cast<size_t>(ins));
    for (int32_t c = 0; c < ins; ++c) {
        copied[c] = copy.data() + static_cast<size_t>(c) * static_cast<size_t>(frames);
        std::memcpy(copied[c], inputs[c], sizeof(float) * static_cast<size_t>(frames));
    }
    instance->inner->processReplacing(instance->inner, inputs, outputs, frames);
    writeChannels(*instance, copied.data(), ins, frames);
    writeChannels(*instance, outputs, instance->inner->numOutputs, frames);
    std::fflush(instance->audio);
}

// The accumulating form is forwarded and noted; its audio is not recorded.
void process(AEffect* outer, float** inputs, float** outputs, int32_t frames) {
    Instance* instance = of(outer);
    std::lock_guard<std::recursive_mutex> hold(instance->lock);
    writeLine(*instance, "process " + std::to_string(frames));
    instance->inner->process(instance->inner, inputs, outputs, frames);
}

using Entry = AEffect* (*)(HostCallback);

Entry targetEntry() {
    static Entry entry = [] () -> Entry {
        const char* path = std::getenv("PULSEWANE_RECORDER_TARGET");
        if (!path || !*path) {
            std::fprintf(stderr, "recording wrapper: PULSEWANE_RECORDER_TARGET is not set\n");
            return nullptr;
        }
        // Kept loaded for the life of the process, as a host keeps a module.
        void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!module) {
            std::fprintf(stderr, "recording wrapper: %s\n", dlerror());
            return nullptr;
        }
        auto found = reinterpret_cast<Entry>(dlsym(module, "VSTPluginMain"));
        if (!found) std::fprintf(stderr, "recording wrapper: no VSTPluginMain in %s\n", path);
        return found;
    }();
    return entry;
}

void openFiles(Instance& instance) {
    const char* folder = std::getenv("PULSEWANE_RECORDER_DIR");
    if (!folder || !*folder) return;
    std::string base = std::string(folder) + "/instance-" + std::to_string(getpid()) + "-" +
                       std::to_string(instanceCount.fetch_add(1));
    instance.calls = std::fopen((base + ".calls").c_str(), "w");
    instance.audio = std::fopen((base + ".audio").c_str(), "wb");
    if (instance.calls && instance.audio) return;
    std::fprintf(stderr, "recording wrapper: cannot write %s\n", base.c_str());
    if (instance.calls) std::fclose(instance.calls);
    if (instance.audio) std::fclose(instance.audio);
    instance.calls = instance.audio = nullptr;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(HostCallback host) {
    Entry entry = targetEntry();
    if (!entry || !host) return nullptr;
    auto* instance = new Instance;
    instance->host = host;
    if (const char* id = std::getenv("PULSEWANE_RECORDER_ID"))
        instance->uniqueID = static_cast<int32_t>(std::strtoll(id, nullptr, 10));
    openFiles(*instance);
    creating = instance;
    AEffect* inner = entry(hostCallback);
    creating = nullptr;
    if (!inner) {
        if (instance->calls) std::fclose(instance->calls);
        if (instance->audio) std::fclose(instance->audio);
        delete instance;
        return nullptr;
    }
    instance->inner = inner;
    AEffect& outer = instance->outer;
    outer.dispatcher = dispatcher;
    outer.process = process;
    outer.setParameter = setParameter;
    outer.getParameter = getParameter;
    outer.processReplacing = processReplacing;
    outer.processDoubleReplacing = nullptr;
    outer.object = instance;
    copyDescriptor(*instance);
    {
        std::lock_guard<std::mutex> hold(registryLock);
        registry.push_back(instance);
    }
    return &outer;
}
