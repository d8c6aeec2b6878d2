// The instance's life as hosts drive it: ModuleEntry and ModuleExit again
// and again, a thousand create/set-up/process/release cycles, the call
// orders of Ardour (initialize and terminate twice on one object, the state
// handed to the controller at once), of its scanner (deactivated without
// ever being activated) and of Qtractor, none of which may change the sound
// of the activation that follows; and 64 instances processing at once on 8
// threads, each sounding exactly as it does alone.
#include <cstdio>

#include "tests/validator/audio.h"
#include "tests/validator/instance_cycles.h"
#include "tests/validator/side_by_side.h"
#include "tests/validator/vst3/vst3_check.h"

namespace validator::vst3check {

using namespace ::vst3;
using vst3test::MemoryStream;
using vst3test::ParameterChanges;
using vst3test::Vst3Instance;

namespace {

constexpr int32_t kBlock = 256;
// Eight blocks of 256 frames make 2048 frames per channel for each comparison.
constexpr int kBlocks = 8;

// Each entry is paired with an exit, so the module is left as entered as it was found and the
// later checks can go on using it.
void entryCycles(Vst3Context& context, Result& result) {
    auto entry = reinterpret_cast<Vst3ModuleEntry>(context.module->symbol("ModuleEntry"));
    auto exit = reinterpret_cast<Vst3ModuleExit>(context.module->symbol("ModuleExit"));
    auto get = reinterpret_cast<Vst3GetPluginFactory>(context.module->symbol("GetPluginFactory"));
    if (!result.expect(entry && exit && get, "an export is missing")) return;
    for (int n = 0; n < 100; ++n) {
        // The count in the message starts at 2 because the call made when the module was loaded is
        // taken as the first.
        result.expect(entry(nullptr), "ModuleEntry refused on its call " + std::to_string(n + 2));
        IPluginFactory* factory = get();
        result.expect(factory && factory->countClasses() >= 1, "no factory or no class");
        // The exported function hands out a reference, which has to go back before ModuleExit is
        // called.
        if (factory) factory->release();
        result.expect(exit(), "ModuleExit refused");
    }
}

CycleMemory createRelease(Vst3Context& context, Result& result) {
    StereoBuffer io(64);
    std::mt19937 rng(8);
    return repeatCycles(context, result, "create/release", [&](int32_t n) {
        auto instance = startedInstance(context, result, 44100.0, 64);
        if (!instance) return;
        io.noise(rng, 64);
        ParameterChanges changes;
        changes.add(ParamID(n % kKnobs), 10, 0.5);
        instance->process(io.channels(), io.channels(), 64, &changes);
    });
}

// A fresh activation's sound: kBlocks blocks of the same noise at 48 kHz.
std::vector<float> soundOf(Vst3Instance& instance) {
    // The instance must already be started. The generator is seeded anew on every call, so two
    // calls feed identical input and their results can be compared sample by sample. Processing is
    // in place, and each block adds channel 0, then channel 1, 4096 samples in all.
    std::vector<float> out;
    StereoBuffer io(kBlock);
    std::mt19937 rng(21);
    for (int b = 0; b < kBlocks; ++b) {
        io.noise(rng, kBlock);
        instance.process(io.channels(), io.channels(), kBlock, nullptr);
        out.insert(out.end(), io.channel(0), io.channel(0) + kBlock);
        out.insert(out.end(), io.channel(1), io.channel(1) + kBlock);
    }
    return out;
}

// `before` gets an initialised instance that has not been started and must leave it inactive,
// because hostOrders starts it next.
struct HostOrder {
    const char* name;
    void (*before)(Vst3Instance&);  // the host's calls before the activation compared
};

void ardourOrder(Vst3Instance& in) {
    in.controller->initialize(nullptr);  // the same object, initialised as a controller
    MemoryStream state;
    in.component->getState(&state);
    // Saving leaves the stream's position at its end; without the rewind the controller would find
    // nothing to read.
    state.position = 0;
    in.controller->setComponentState(&state);
    in.start(48000.0, 1024);
    StereoBuffer io(kBlock);
    // Some processing before the stop gives the plug-in a running state that the next activation
    // must not inherit.
    for (int b = 0; b < 3; ++b) in.process(io.channels(), io.channels(), kBlock, nullptr);
    in.stop();
    state.position = 0;
    in.component->setState(&state);
    in.controller->setComponentState(&state);
}

void scannerOrder(Vst3Instance& in) {
    in.processor->canProcessSampleSize(kSample32);
    in.processor->setProcessing(0);
    in.component->setActive(0);
}

// The mono request is expected to be refused, and its result is not looked at here. The rate and
// block size differ from those compared later, so anything worked out for 96 kHz and kept would be
// heard at 48 kHz.
void qtractorOrder(Vst3Instance& in) {
    in.component->setActive(1);
    in.component->setActive(0);
    SpeakerArrangement mono = kSpeakerMono;
    in.processor->setBusArrangements(&mono, 1, &mono, 1);
    in.start(96000.0, 4096);
    in.stop();
}

// Switches processing off and on inside an activation as well as between activations, three times
// over.
void repeatedOrder(Vst3Instance& in) {
    for (int i = 0; i < 3; ++i) {
        in.start(44100.0, 512);
        in.processor->setProcessing(0);
        in.processor->setProcessing(1);
        in.stop();
    }
}

const HostOrder kOrders[] = {
    {"Ardour's", ardourOrder}, {"Ardour's scanner's", scannerOrder},
    {"Qtractor's", qtractorOrder}, {"repeated activation", repeatedOrder},
};

void hostOrders(Vst3Context& context, Result& result) {
    auto reference = startedInstance(context, result, 48000.0, kBlock);
    if (!reference) return;
    const std::vector<float> expected = soundOf(*reference);
    for (const HostOrder& order : kOrders) {
        // Every order gets an instance of its own, so one host's calls cannot affect the verdict
        // on another.
        auto in = makeInstance(context, result);
        if (!in) return;
        order.before(*in);
        if (!result.expect(in->start(48000.0, kBlock), std::string("no activation after ") + order.name + " calls"))
            continue;
        // The samples must be equal exactly, with no tolerance: the same code on the same input
        // has no reason to differ, and even a faint remainder of earlier sound shows.
        result.expect(soundOf(*in) == expected,
                      std::string("after ") + order.name + " calls, a new activation sounds unlike a new instance");
    }
}

void manyInstances(Vst3Context& context, Result& result) {
    constexpr int kInstances = 64, kThreads = 8;
    std::vector<std::unique_ptr<Vst3Instance>> instances;
    auto startAll = [&] {
        instances.clear();
        for (int i = 0; i < kInstances; ++i) {
            instances.push_back(startedInstance(context, result, 44100.0, kBlock));
            if (!instances.back()) return false;
        }
        return true;
    };
    // Instance i's own song: its knobs and input, block after block, from
    // a generator seeded by i.
    struct Song {
        explicit Song(int i) : rng(static_cast<uint32_t>(100 + i)), io(kBlock) {}
        void block(Vst3Instance& instance, int b, std::vector<float>& out) {
            float values[kKnobs];
            randomKnobs(rng, values);
            ParameterChanges changes;
            addKnobPoints(changes, values, b * 17 % kBlock);
            io.noise(rng, kBlock);
            instance.process(io.channels(), io.channels(), kBlock, &changes);
            out.insert(out.end(), io.channel(0), io.channel(0) + kBlock);
        }
        std::mt19937 rng;
        StereoBuffer io;
    };
    auto run = [&](int i, std::vector<float>& out) {
        Song song(i);
        for (int b = 0; b < kBlocks; ++b) song.block(*instances[i], b, out);
    };
    if (!startAll()) return;
    std::vector<std::vector<float>> together(kInstances);
    onThreads(kInstances, kThreads, [&](int i) { run(i, together[i]); });
    // The same songs taken in turns on one thread, a block of each at a
    // time: whatever the threads' timing was, instances that share anything
    // hear each other here.
    if (!startAll()) return;
    std::vector<std::vector<float>> inTurns(kInstances);
    std::vector<Song> songs;
    for (int i = 0; i < kInstances; ++i) songs.emplace_back(i);
    for (int b = 0; b < kBlocks; ++b)
        for (int i = 0; i < kInstances; ++i) songs[i].block(*instances[i], b, inTurns[i]);
    for (int i = 0; i < kInstances; ++i) {
        instances[i] = startedInstance(context, result, 44100.0, kBlock);
        if (!instances[i]) return;
        std::vector<float> alone;
        run(i, alone);
        result.expect(alone == together[i] && alone == inTurns[i],
                      "instance " + std::to_string(i) + " sounds unlike itself alone");
    }
}

}  // namespace

void checkVst3Lifecycle(Vst3Context& context, Result& result) {
    entryCycles(context, result);
    const CycleMemory memory = createRelease(context, result);
    hostOrders(context, result);
    manyInstances(context, result);
    char figures[200];
    std::snprintf(figures, sizeof figures,
                  "100 entry/exit cycles, %d create/release cycles (%s), %zu host orders, "
                  "64 instances on 8 threads",
                  memory.cycles, memory.text(context.sanitizer).c_str(), std::size(kOrders));
    result.figures(figures);
}

}  // namespace validator::vst3check
