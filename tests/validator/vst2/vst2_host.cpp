/*
 * Loads a plug-in module, calls its entry with a counting callback and wraps the descriptor it
 * answers, which is then the way to reach that instance. PluginModule owns the dlopen handle;
 * Instance owns one descriptor and sends it effClose once. The descriptor's functions live in the
 * module, so an Instance must be gone before its PluginModule is. The callback's counts go to one
 * HostRequests shared by the whole process.
 */
#include "tests/validator/vst2/vst2_host.h"

#include <dlfcn.h>

namespace validator {

HostRequests& hostRequests() {
    static HostRequests requests;
    return requests;
}

// Relaxed order is enough: the counters are read as plain numbers and guard no other data.
intptr_t validatorHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    if (opcode == audioMasterVersion) {
        hostRequests().version.fetch_add(1, std::memory_order_relaxed);
        return 2400;
    }
    hostRequests().other.fetch_add(1, std::memory_order_relaxed);
    hostRequests().lastOtherOpcode.store(opcode, std::memory_order_relaxed);
    return 0;
}

std::unique_ptr<PluginModule> PluginModule::load(const std::string& path, std::string& error, bool keepMapped) {
    // RTLD_NOW makes an unresolved function fail here, with a message, and not at its first call
    // in the middle of a check.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | (keepMapped ? RTLD_NODELETE : 0));
    if (!handle) {
        const char* why = dlerror();
        error = why ? why : "dlopen failed";
        return nullptr;
    }
    auto entry = reinterpret_cast<EntryProc>(dlsym(handle, "VSTPluginMain"));
    if (!entry) {
        error = "no VSTPluginMain in " + path;
        dlclose(handle);
        return nullptr;
    }
    std::unique_ptr<PluginModule> module(new PluginModule);
    module->handle = handle;
    module->entryProc = entry;
    module->modulePath = path;
    return module;
}

PluginModule::~PluginModule() {
    if (handle) dlclose(handle);
}

// Values a host would keep in its own fields, so that a write by the plug-in
// shows.
static constexpr intptr_t kReserved1 = 0x5eed0001;
static constexpr intptr_t kReserved2 = 0x5eed0002;

// Runs after the entry has returned, so hostFieldsIntact() sees only writes made later. The copies
// stay in this object, out of the descriptor.
Instance::Instance(AEffect* e) : aeffect(e) {
    aeffect->hostReserved1 = kReserved1;
    aeffect->hostReserved2 = kReserved2;
    aeffect->user = this;
    reserved1 = kReserved1;
    reserved2 = kReserved2;
    user = this;
}

std::unique_ptr<Instance> Instance::create(EntryProc entry, HostCallback host) {
    AEffect* e = entry(host);
    if (!e) return nullptr;
    return std::unique_ptr<Instance>(new Instance(e));
}

Instance::~Instance() {
    if (aeffect) aeffect->dispatcher(aeffect, effClose, 0, 0, nullptr, 0.0f);
}

intptr_t Instance::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    return aeffect->dispatcher(aeffect, opcode, index, value, ptr, opt);
}

void Instance::startLikeAHost(float sampleRate, int32_t blockSize) {
    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch(effSetBlockSize, 0, blockSize);
    dispatch(effMainsChanged, 0, 1);
}

// Forgets the descriptor before closing it, so the destructor sends no second effClose. No other
// method may be called on this Instance afterwards, since they all go through the descriptor.
void Instance::closeWith(int32_t index, intptr_t value, void* ptr, float opt) {
    AEffect* e = aeffect;
    aeffect = nullptr;
    e->dispatcher(e, effClose, index, value, ptr, opt);
}

bool Instance::hostFieldsIntact() const {
    return aeffect->hostReserved1 == reserved1 && aeffect->hostReserved2 == reserved2 &&
           aeffect->user == user;
}

}  // namespace validator
