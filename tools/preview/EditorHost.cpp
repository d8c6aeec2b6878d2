/*
 * Drives a VST 2 effect through its dispatcher and function pointers, from start to close. load
 * and adopt both check the descriptor, send effOpen and switch processing on; the destructor
 * undoes this in reverse and unloads the module if load opened one. Requests from loaded effects
 * arrive in hostCallback, which adds them to one list shared by all instances. An adopted effect
 * answers to whatever callback its maker gave it.
 */
#include "tools/preview/EditorHost.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr intptr_t kHostVstVersion = 2400;

std::mutex gRequestsMutex;
// Callers hold gRequestsMutex for as long as they use the returned reference.
std::vector<int32_t>& requests() {
    static std::vector<int32_t> list;
    return list;
}

intptr_t hostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    {
        std::lock_guard lock(gRequestsMutex);
        requests().push_back(opcode);
    }
    // Plug-ins commonly ask for the version inside their entry function and refuse to start on 0.
    // Other requests get 0, which in VST 2 means not supported.
    return opcode == audioMasterVersion ? kHostVstVersion : 0;
}

std::string moduleOf(const std::string& path) {
    std::error_code error;
    // A path that is no directory, or cannot be examined, goes on unchanged, and dlopen then
    // reports what is wrong with it.
    if (!fs::is_directory(path, error)) return path;
    fs::path binaries = fs::path(path) / "Contents" / "x86_64-linux";
    // When the folder cannot be read, the error_code form gives an end iterator, so the loop is
    // skipped and the throw is reached. Of several .so files the first listed wins, and the
    // listing order is unspecified.
    for (const auto& entry : fs::directory_iterator(binaries, error))
        if (entry.path().extension() == ".so") return entry.path().string();
    throw EditorHostError("no plug-in module in bundle " + path);
}

}  // namespace

std::unique_ptr<EditorHost> EditorHost::load(const std::string& path) {
    std::string module = moduleOf(path);
    // dlopen looks for a name without a slash in the library search path, so "a.so" becomes
    // "./a.so" to mean the current folder.
    if (module.find('/') == std::string::npos) module = "./" + module;
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        throw EditorHostError("cannot load " + module + ": " + (why ? why : "unknown error"));
    }
    using Entry = AEffect* (*)(HostCallback);
    auto entry = reinterpret_cast<Entry>(dlsym(handle, "VSTPluginMain"));
    AEffect* effect = entry ? entry(hostCallback) : nullptr;
    if (!effect || effect->magic != kEffectMagic || !effect->dispatcher) {
        dlclose(handle);
        throw EditorHostError(module + " is not a VST 2 plug-in that starts");
    }
    // From here on the destructor closes the effect and unloads the module, also when a later step
    // throws.
    auto host = std::unique_ptr<EditorHost>(new EditorHost(handle, effect));
    host->dispatch(effOpen);
    // Rate and block size are announced while processing is still off, so that the effect can
    // prepare before effMainsChanged starts it.
    host->dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    host->dispatch(effSetBlockSize, 0, 512);
    host->dispatch(effMainsChanged, 0, 1);
    return host;
}

std::unique_ptr<EditorHost> EditorHost::adopt(AEffect* effect) {
    if (!effect || effect->magic != kEffectMagic || !effect->dispatcher)
        throw EditorHostError("not a VST 2 effect");
    // The null module keeps the destructor from calling dlclose. No rate or block size is sent,
    // unlike in load.
    auto host = std::unique_ptr<EditorHost>(new EditorHost(nullptr, effect));
    host->dispatch(effOpen);
    host->dispatch(effMainsChanged, 0, 1);
    return host;
}

EditorHost::EditorHost(void* module, AEffect* effect) : module(module), effectPtr(effect) {}

EditorHost::~EditorHost() {
    // The module goes last, because effClose still runs code inside it.
    dispatch(effMainsChanged, 0, 0);
    dispatch(effClose);
    if (module) dlclose(module);
}

intptr_t EditorHost::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                              float opt) {
    return effectPtr->dispatcher(effectPtr, opcode, index, value, ptr, opt);
}

std::optional<ERect> EditorHost::editorRect() {
    ERect* rect = nullptr;
    if (!dispatch(effEditGetRect, 0, 0, &rect) || !rect) return std::nullopt;
    // The rectangle belongs to the effect, so the caller gets a copy.
    return *rect;
}

intptr_t EditorHost::sendScaleFactor(float factor) {
    return dispatch(effVendorSpecific, fourCharCode('P', 'r', 'e', 'S'),
                    fourCharCode('A', 'e', 'C', 's'), nullptr, factor);
}

std::vector<int32_t> EditorHost::hostRequests() {
    std::lock_guard lock(gRequestsMutex);
    return requests();
}

void EditorHost::clearHostRequests() {
    std::lock_guard lock(gRequestsMutex);
    requests().clear();
}

bool EditorHost::openEditor(void* parent, void* hostDisplay) {
    return dispatch(effEditOpen, 0, reinterpret_cast<intptr_t>(hostDisplay), parent) != 0;
}

void EditorHost::idleEditor() { dispatch(effEditIdle); }

void EditorHost::closeEditor() { dispatch(effEditClose); }

float EditorHost::parameter(int32_t index) { return effectPtr->getParameter(effectPtr, index); }

void EditorHost::setParameter(int32_t index, float value) {
    effectPtr->setParameter(effectPtr, index, value);
}

void EditorHost::processSilence(int32_t frames) {
    // The vectors start zeroed, which makes the input silent; the output is dropped. After load,
    // frames should not exceed the 512 announced there.
    std::vector<float> left(frames), right(frames), outLeft(frames), outRight(frames);
    float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {outLeft.data(), outRight.data()};
    effectPtr->processReplacing(effectPtr, inputs, outputs, frames);
}
