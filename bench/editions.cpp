/*
 * Puts four plugin formats behind one pair of interfaces, so that a benchmark can open an instance
 * and run blocks without knowing the format. loadEdition picks the module class by kind and its
 * load opens the built file; open then brings an instance to the processing state with a factory
 * program set, and process hands it a block. Instances call into the loaded code, even while being
 * destroyed, so they have to go before the module that opened them. editionLoaded asks, by the
 * same paths, whether a file is already in the process.
 */
#include "bench/editions.h"

#include <dlfcn.h>
#include <lv2/core/lv2.h>

#include "core/factory_bank.h"
#include "core/parameters.h"
#include "tests/clap/ClapHost.h"
#include "tests/vst3/Vst3Host.h"
#include "vst2/format/aeffect.h"
#include "vst3/Vst3Parameters.h"

namespace {

// ------------------------------------------------------------------ VST 2

// The VST 2 edition's parameter 5, the sample-rate code (vst2/VstParameters.h),
// which takes the raw codes 7 to 10.
constexpr int32_t kRateCodeParameter = 5;

// Answers the version query with 2400, which is VST 2.4, and every other opcode with 0. The plugin
// gets this callback when it is created, before any opening call reaches it.
intptr_t vst2Host(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

class Vst2Instance : public EditionInstance {
public:
    explicit Vst2Instance(AEffect* effect) : effect(effect) {}
    // Undoes the opening in reverse: processing stops, the mains go off, then effClose. The effect
    // pointer must not be used after effClose.
    ~Vst2Instance() override {
        effect->dispatcher(effect, effStopProcess, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
    void process(float* const in[2], float* const out[2], int32_t frames) override {
        effect->processReplacing(effect, const_cast<float**>(in), const_cast<float**>(out), frames);
    }

private:
    AEffect* effect;
};

class Vst2Module : public EditionModule {
public:
    ~Vst2Module() override { dlclose(handle); }
    static std::unique_ptr<EditionModule> load(std::string& error) {
        void* handle = dlopen(PULSEWANE_SO, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            error = dlerror();
            return nullptr;
        }
        // The entry is looked up by name, so a file that loads but lacks it is told apart from one
        // that does not load. Here the handle has to be closed by hand, since no module object
        // owns it yet.
        auto main = reinterpret_cast<AEffect* (*)(HostCallback)>(dlsym(handle, "VSTPluginMain"));
        if (!main) {
            error = "no VSTPluginMain";
            dlclose(handle);
            return nullptr;
        }
        // Plain new, because std::make_unique cannot reach the private constructor. From here the
        // module owns the handle and its destructor closes it.
        return std::unique_ptr<EditionModule>(new Vst2Module(handle, main));
    }
    // The calls a host makes before its first block.
    std::unique_ptr<EditionInstance> open(int32_t program) override {
        AEffect* effect = main(vst2Host);
        if (!effect) return nullptr;
        effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
        // The rate travels in the float argument, the block size below in the pointer-sized value.
        // Both are set while the mains are still off.
        effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, float(kBenchSampleRate));
        // 4096 is the largest entry of kBenchBlocks; a larger block size added there has to be
        // raised here and in the CLAP and VST 3 openings too.
        effect->dispatcher(effect, effSetBlockSize, 0, 4096, nullptr, 0.0f);
        effect->dispatcher(effect, effSetProgram, 0, program, nullptr, 0.0f);
        // Set after the program, so that this code stands whatever the program brought with it. It
        // is a raw code, not a value scaled to 0 to 1.
        effect->setParameter(effect, kRateCodeParameter, 8.0f);  // the code of 48 kHz
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
        effect->dispatcher(effect, effStartProcess, 0, 0, nullptr, 0.0f);
        return std::make_unique<Vst2Instance>(effect);
    }

private:
    Vst2Module(void* handle, AEffect* (*main)(HostCallback)) : handle(handle), main(main) {}
    void* handle;
    AEffect* (*main)(HostCallback);
};

// ------------------------------------------------------------------ LV2

class Lv2Instance : public EditionInstance {
public:
    // Connects the control ports before activate. Ports 0 to 3 are audio, the knobs start at 4 and
    // the rate code follows the last knob. `program` indexes kFactoryPrograms directly and must be
    // in its range.
    Lv2Instance(const LV2_Descriptor* descriptor, LV2_Handle handle, int32_t program)
        : descriptor(descriptor), handle(handle) {
        for (int32_t k = 0; k < kNumKnobParams; ++k) {
            knobs[k] = kFactoryPrograms[program].value(k);
            // The plugin keeps this address and reads the value through it when it runs, so the
            // object must stay where it is while the handle lives. Holding it by unique_ptr sees
            // to that.
            descriptor->connect_port(handle, 4 + k, &knobs[k]);
        }
        descriptor->connect_port(handle, 4 + kNumKnobParams, &rateCode);
        descriptor->activate(handle);
    }
    ~Lv2Instance() override {
        descriptor->deactivate(handle);
        descriptor->cleanup(handle);
    }
    // The ports connected where the buffers are, as a host connects them
    // when they move.
    void process(float* const in[2], float* const out[2], int32_t frames) override {
        // `connected` starts as nulls, so the first block connects the audio ports. The benchmarks
        // keep the same buffers for a whole run, so later blocks pay for four comparisons and the
        // run call. If one pointer moves, all four ports are connected again.
        if (in[0] != connected[0] || in[1] != connected[1] || out[0] != connected[2] ||
            out[1] != connected[3]) {
            connected[0] = in[0];
            connected[1] = in[1];
            connected[2] = out[0];
            connected[3] = out[1];
            for (uint32_t port = 0; port < 4; ++port)
                descriptor->connect_port(handle, port, connected[port]);
        }
        descriptor->run(handle, static_cast<uint32_t>(frames));
    }

private:
    const LV2_Descriptor* descriptor;
    LV2_Handle handle;
    float knobs[kNumKnobParams] = {};
    float rateCode = 0.0f;
    float* connected[4] = {};
};

class Lv2Module : public EditionModule {
public:
    ~Lv2Module() override { dlclose(handle); }
    static std::unique_ptr<EditionModule> load(std::string& error) {
        void* handle = dlopen(PULSEWANE_LV2_DSP, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            error = dlerror();
            return nullptr;
        }
        auto entry = reinterpret_cast<LV2_Descriptor_Function>(dlsym(handle, "lv2_descriptor"));
        // A missing symbol and an entry that returns null for index 0 both end as a null
        // descriptor, hence the one error text for two causes.
        const LV2_Descriptor* descriptor = entry ? entry(0) : nullptr;
        if (!descriptor) {
            error = "no lv2_descriptor or no descriptor 0";
            dlclose(handle);
            return nullptr;
        }
        return std::unique_ptr<EditionModule>(new Lv2Module(handle, descriptor));
    }
    std::unique_ptr<EditionInstance> open(int32_t program) override {
        // The feature list ends with a null, so this one is empty: the plugin is offered no host
        // features.
        const LV2_Feature* const features[] = {nullptr};
        LV2_Handle instance =
            descriptor->instantiate(descriptor, kBenchSampleRate, PULSEWANE_LV2_BUNDLE, features);
        if (!instance) return nullptr;
        return std::make_unique<Lv2Instance>(descriptor, instance, program);
    }

private:
    Lv2Module(void* handle, const LV2_Descriptor* descriptor)
        : handle(handle), descriptor(descriptor) {}
    void* handle;
    const LV2_Descriptor* descriptor;
};

// ------------------------------------------------------------------ CLAP

class ClapInstance : public EditionInstance {
public:
    // The parameter hides the member of the same name and is empty once moved from, which is why
    // the call below goes through `this->instance`.
    ClapInstance(std::unique_ptr<claptest::Instance> instance, int32_t program)
        : instance(std::move(instance)) {
        // The program's values as parameter events at the first frame of a
        // first block of one frame.
        claptest::EventList values;
        for (int32_t k = 0; k < kNumKnobParams; ++k)
            values.paramValue(0, static_cast<clap_id>(k), kFactoryPrograms[program].value(k));
        // One frame for each of four channels: two silent inputs and two outputs that are thrown
        // away. This block goes through the test host and not through `block`, so steady_time is
        // still 0 at the first timed block.
        float scratch[4] = {};
        float* in[2] = {&scratch[0], &scratch[1]};
        float* out[2] = {&scratch[2], &scratch[3]};
        this->instance->process(in, out, 1, values.list());
    }
    // As Qtractor's host calls: its block record and the two buffer records
    // are kept from block to block, and each block sets only the channels
    // and the frame count (the test host builds all three for every block,
    // which a host on the audio thread need not).
    void process(float* const in[2], float* const out[2], int32_t frames) override {
        input.data32 = const_cast<float**>(in);
        output.data32 = const_cast<float**>(out);
        block.frames_count = static_cast<uint32_t>(frames);
        record->process(record, &block);
        // Counts the frames given so far: after two blocks of 512 it stands at 1024.
        block.steady_time += frames;
    }

private:
    std::unique_ptr<claptest::Instance> instance;
    // Members are initialised in the order of declaration. `record` needs `instance` above it, and
    // `block` takes the addresses of the buffer records and the event lists, so it has to stay
    // last.
    const clap_plugin_t* record = instance->plugin();
    claptest::EventList none;
    claptest::OutputEvents discard;
    clap_audio_buffer_t input{nullptr, nullptr, 2, 0, 0};
    clap_audio_buffer_t output{nullptr, nullptr, 2, 0, 0};
    // The null is the transport, so the plugin gets no tempo or song position. One input and one
    // output port follow, then the event lists.
    clap_process_t block{0, 0, nullptr, &input, &output, 1, 1, none.list(), discard.list()};
};

class ClapModule : public EditionModule {
public:
    static std::unique_ptr<EditionModule> load(std::string& error) {
        auto module = claptest::ClapModule::load(PULSEWANE_CLAP, error);
        if (!module) return nullptr;
        return std::unique_ptr<EditionModule>(new ClapModule(std::move(module)));
    }
    std::unique_ptr<EditionInstance> open(int32_t program) override {
        std::string why;
        auto instance = claptest::Instance::create(*module, host, &why);
        // The steps run in this order and the first failure ends the opening, with the unique_ptr
        // releasing the instance. The smallest block has to be 1, since ClapInstance sends the
        // program in a block of one frame.
        if (!instance || !instance->activate(kBenchSampleRate, 1, 4096) ||
            !instance->startProcessing())
            return nullptr;
        return std::make_unique<ClapInstance>(std::move(instance), program);
    }

private:
    explicit ClapModule(std::unique_ptr<claptest::ClapModule> module) : module(std::move(module)) {}
    std::unique_ptr<claptest::ClapModule> module;
    claptest::TestHost host;
};

// ------------------------------------------------------------------ VST 3

// The host's side of a block as Ardour gives it: a list of parameter
// changes (empty here) in, one to write to out, no events of ours.
class Vst3Instance : public EditionInstance {
public:
    explicit Vst3Instance(std::unique_ptr<vst3test::Vst3Instance> instance)
        : instance(std::move(instance)) {}
    void process(float* const in[2], float* const out[2], int32_t frames) override {
        // Drops what the plugin wrote in the previous block; otherwise the queues would carry over
        // from block to block. `inChanges` is never filled, so it needs no clearing.
        if (!outChanges.queues.empty()) outChanges.queues.clear();
        instance->process(const_cast<float**>(in), const_cast<float**>(out), frames, &inChanges,
                          &outChanges);
    }

private:
    std::unique_ptr<vst3test::Vst3Instance> instance;
    vst3test::ParameterChanges inChanges;
    vst3test::ParameterChanges outChanges;
};

class Vst3Module : public EditionModule {
public:
    static std::unique_ptr<EditionModule> load(std::string& error) {
        auto module = vst3test::Vst3Module::load(PULSEWANE_VST3, error);
        if (!module) return nullptr;
        return std::unique_ptr<EditionModule>(new Vst3Module(std::move(module)));
    }
    // createInstance and initialize (Vst3Instance::create), the program
    // chosen through its selector as Ardour's preset menu chooses it, then
    // setupProcessing, setActive and setProcessing (start).
    std::unique_ptr<EditionInstance> open(int32_t program) override {
        std::string why;
        auto instance = vst3test::Vst3Instance::create(*module, why);
        if (!instance) return nullptr;
        // Spreads the program numbers over 0 to 1: with 16 programs, number 9 would give 9 / 15 =
        // 0.6. The casts matter, as integer division would give 0 for every program but the last.
        const double selector = double(program) / double(kNumFactoryPrograms - 1);
        if (instance->controller->setParamNormalized(kProgramParamId, selector) != vst3::kResultOk ||
            !instance->start(kBenchSampleRate, 4096))
            return nullptr;
        return std::make_unique<Vst3Instance>(std::move(instance));
    }

private:
    explicit Vst3Module(std::unique_ptr<vst3test::Vst3Module> module) : module(std::move(module)) {}
    std::unique_ptr<vst3test::Vst3Module> module;
};

}  // namespace

// These strings become part of the benchmark names, as in "Process/LV2/Rotary", and RatioReport
// finds its figures by the same spelling. A name changed here alone leaves that edition out of the
// tables or shows it as dashes.
const char* editionName(EditionKind kind) {
    switch (kind) {
        case EditionKind::Vst2: return "VST2";
        case EditionKind::Lv2: return "LV2";
        case EditionKind::Clap: return "CLAP";
        case EditionKind::Vst3: return "VST3";
    }
    return "?";
}

namespace {

// Has to name the same files as the load functions above, or editionLoaded would ask about a file
// that is never opened. For LV2 that is the binary, not the bundle directory.
const char* pathOf(EditionKind kind) {
    switch (kind) {
        case EditionKind::Vst2: return PULSEWANE_SO;
        case EditionKind::Lv2: return PULSEWANE_LV2_DSP;
        case EditionKind::Clap: return PULSEWANE_CLAP;
        case EditionKind::Vst3: return PULSEWANE_VST3;
    }
    return "";
}

}  // namespace

bool editionLoaded(EditionKind kind) {
    // RTLD_NOLOAD returns a handle only if the file is already in the process and never loads it.
    // A handle that comes back counts as one more reference, so it is closed at once; kept, it
    // would hold the module in the process.
    void* handle = dlopen(pathOf(kind), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

// The caller owns the module. On failure the result is null and the reason is in `error`.
std::unique_ptr<EditionModule> loadEdition(EditionKind kind, std::string& error) {
    switch (kind) {
        case EditionKind::Vst2: return Vst2Module::load(error);
        case EditionKind::Lv2: return Lv2Module::load(error);
        case EditionKind::Clap: return ClapModule::load(error);
        case EditionKind::Vst3: return Vst3Module::load(error);
    }
    error = "no such edition";
    return nullptr;
}
