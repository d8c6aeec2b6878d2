/*
 * Loads a VST 2 module, checks the descriptor its entry point returns, and wraps the resulting
 * instance so that queries, parameter changes and audio go through that descriptor. A path becomes
 * a module file, then an effect, and is owned by a PluginHost only once the checks have passed.
 * Most requests funnel through dispatch(), while parameter values and audio use the descriptor's
 * own function pointers. Audio needs start(), then process() per block, then stop(); destruction
 * stops a running effect before closing it.
 */
#include "tools/render/PluginHost.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <vector>

#include "tools/render/Numbers.h"

namespace fs = std::filesystem;

namespace {

// Must not be 0: VSTPluginMain may ask for the version while it runs and give up on a zero answer.
constexpr intptr_t kHostVstVersion = 2400;
// Hosts give plug-ins more room than the traditional limits; so does this
// one, and it terminates the buffer itself.
constexpr size_t kTextBuffer = 256;

// Can be called before VSTPluginMain has returned, possibly with a null effect, so it uses none of
// its arguments but the opcode.
intptr_t hostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? kHostVstVersion : 0;
}

// The size test comes first because std::equal walks b for the length of a and would run past a
// shorter b. The bytes are taken as unsigned char since std::tolower is undefined for negative
// values other than EOF.
bool equalIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// A bundle folder holds its module under Contents/x86_64-linux/, named as
// the bundle; any single .so there will do when the names differ.
std::string moduleInBundle(const fs::path& bundle) {
    fs::path binaries = bundle / "Contents" / "x86_64-linux";
    // For "Pulsewane.vst" the stem is "Pulsewane", and += appends ".so" without a separator,
    // giving Contents/x86_64-linux/Pulsewane.so.
    fs::path named = binaries / bundle.stem();
    named += ".so";
    if (fs::is_regular_file(named)) return named.string();
    std::error_code error;
    std::vector<fs::path> found;
    // With the error argument a missing folder yields an empty range instead of an exception, so
    // it ends in the ToolError below, as do two or more candidates.
    for (const auto& entry : fs::directory_iterator(binaries, error)) {
        if (entry.path().extension() == ".so") found.push_back(entry.path());
    }
    if (found.size() == 1) return found[0].string();
    throw ToolError("no plug-in module in bundle " + bundle.string() +
                      " (looked for Contents/x86_64-linux/*.so)");
}

// Text that parses as an integer is only ever an index: with a count of 10, "9" gives 9 and "10"
// gives -1 without trying the names. Otherwise the exact pass finishes before the case-blind one
// starts, so with the names "mix" and "Mix", "Mix" finds 1 and "MIX" finds 0. Among equal names
// the lowest index wins.
template <typename Pick>
int32_t findByText(const std::string& text, int32_t count, Pick nameOf) {
    if (auto number = parseInteger(text)) {
        return (*number >= 0 && *number < count) ? static_cast<int32_t>(*number) : -1;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (nameOf(i) == text) return i;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (equalIgnoringCase(nameOf(i), text)) return i;
    }
    return -1;
}

}  // namespace

std::string PluginHost::defaultPluginPath() {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    // Without the executable's own location the bundle is looked for relative to the working
    // directory.
    if (error) return "Pulsewane.vst";
    return (self.parent_path() / "Pulsewane.vst").string();
}

std::unique_ptr<PluginHost> PluginHost::load(const std::string& path) {
    std::error_code error;
    if (!fs::exists(path, error)) throw ToolError("plug-in " + path + " does not exist");
    std::string module = fs::is_directory(path, error) ? moduleInBundle(path) : path;
    // dlopen searches the library path for a name without a slash; a user
    // means the file they named.
    std::string openName = module.find('/') == std::string::npos ? "./" + module : module;

    // RTLD_NOW makes unresolved symbols fail here, where they can be reported, rather than at a
    // first call during the render. RTLD_LOCAL keeps the module's symbols from resolving those of
    // libraries loaded later.
    void* handle = dlopen(openName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        throw ToolError("cannot load plug-in " + module + ": " + (why ? why : "unknown error"));
    }
    using Entry = AEffect* (*)(HostCallback);
    auto entry = reinterpret_cast<Entry>(dlsym(handle, "VSTPluginMain"));
    if (!entry) {
        throw ToolError("plug-in " + module + " has no VSTPluginMain entry");
    }
    AEffect* effect = entry(hostCallback);
    if (!effect) {
        throw ToolError("plug-in " + module + " refused to start (VSTPluginMain returned null)");
    }
    // Always throws, so the code after each check can rely on it. The instance has no owner yet
    // and is closed here, but only when the magic matches and a dispatcher exists; otherwise the
    // structure may not be an AEffect at all.
    auto fail = [&](const std::string& why) {
        if (effect->magic == kEffectMagic && effect->dispatcher) {
            effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
        }
        throw ToolError("plug-in " + module + " " + why);
    };
    if (effect->magic != kEffectMagic || !effect->dispatcher) fail("is not a VST 2 effect");
    if (!(effect->flags & effFlagsCanReplacing) || !effect->processReplacing) {
        fail("cannot process in place (no processReplacing)");
    }
    if (effect->numInputs != 2 || effect->numOutputs != 2) {
        fail("has " + std::to_string(effect->numInputs) + " inputs and " +
             std::to_string(effect->numOutputs) + " outputs; this tool hosts stereo effects only");
    }

    // From here the destructor sends effClose. The constructor is private, which rules out
    // std::make_unique.
    auto host = std::unique_ptr<PluginHost>(new PluginHost(effect, module));
    host->dispatch(effOpen);
    return host;
}

PluginHost::PluginHost(AEffect* effect, std::string modulePath)
    : effect(effect), modulePathString(std::move(modulePath)) {}

// The effect may delete itself on effClose, so nothing may touch the descriptor afterwards.
PluginHost::~PluginHost() {
    if (running) stop();
    dispatch(effClose);
    // The module stays loaded: the libraries it brought in (X11, cairo,
    // fontconfig) keep process-wide caches that an unload would strand.
}

intptr_t PluginHost::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                              float opt) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

// The buffer starts zeroed, so an opcode the plug-in ignores reads as empty text. The last byte is
// overwritten, which limits the result to 255 characters.
std::string PluginHost::text(int32_t opcode, int32_t index) {
    char buffer[kTextBuffer] = {};
    dispatch(opcode, index, 0, buffer);
    buffer[kTextBuffer - 1] = 0;
    return buffer;
}

std::string PluginHost::effectName() { return text(effGetEffectName); }
std::string PluginHost::vendor() { return text(effGetVendorString); }
std::string PluginHost::product() { return text(effGetProductString); }
int32_t PluginHost::vendorVersion() { return static_cast<int32_t>(dispatch(effGetVendorVersion)); }
int32_t PluginHost::category() { return static_cast<int32_t>(dispatch(effGetPlugCategory)); }

std::string PluginHost::outputLabel(int32_t pin) {
    VstPinProperties properties{};
    // A zero answer means the plug-in did not describe the pin, so the structure is not read.
    if (!dispatch(effGetOutputProperties, pin, 0, &properties)) return {};
    properties.label[sizeof properties.label - 1] = 0;
    return properties.label;
}

std::string PluginHost::parameterName(int32_t index) { return text(effGetParamName, index); }
std::string PluginHost::parameterLabel(int32_t index) { return text(effGetParamLabel, index); }
std::string PluginHost::parameterDisplay(int32_t index) { return text(effGetParamDisplay, index); }
float PluginHost::parameter(int32_t index) { return effect->getParameter(effect, index); }
void PluginHost::setParameter(int32_t index, float value) {
    effect->setParameter(effect, index, value);
}

int32_t PluginHost::findParameter(const std::string& name) {
    return findByText(name, numParameters(), [this](int32_t i) { return parameterName(i); });
}

int32_t PluginHost::program() { return static_cast<int32_t>(dispatch(effGetProgram)); }

std::string PluginHost::programName(int32_t index) {
    char buffer[kTextBuffer] = {};
    dispatch(effGetProgramNameIndexed, index, 0, buffer);
    buffer[kTextBuffer - 1] = 0;
    return buffer;
}

// The begin and end requests bracket the change. The program number travels in the value argument,
// not in index.
void PluginHost::setProgram(int32_t index) {
    dispatch(effBeginSetProgram);
    dispatch(effSetProgram, 0, index);
    dispatch(effEndSetProgram);
}

int32_t PluginHost::findProgram(const std::string& name) {
    return findByText(name, numPrograms(), [this](int32_t i) { return programName(i); });
}

// Rate and block size are sent while the effect is still switched off, so it can prepare for them
// before effMainsChanged turns it on. The rate goes in opt, the block size in value.
void PluginHost::start(float sampleRate, int32_t maxBlockSize) {
    dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch(effSetBlockSize, 0, maxBlockSize);
    dispatch(effMainsChanged, 0, 1);
    dispatch(effStartProcess);
    running = true;
}

// Both arrays must hold two channel pointers, as load() accepts only stereo effects, and frames
// should not exceed the maxBlockSize given to start().
void PluginHost::process(float** inputs, float** outputs, int32_t frames) {
    effect->processReplacing(effect, inputs, outputs, frames);
}

// Undoes start() in reverse order. Clearing running keeps the destructor from stopping the effect
// a second time.
void PluginHost::stop() {
    dispatch(effStopProcess);
    dispatch(effMainsChanged, 0, 0);
    running = false;
}
