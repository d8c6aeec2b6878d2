// The instance's life as hosts drive it: the entry's init and deinit again
// and again, a thousand create/activate/process/destroy cycles, activation
// and processing requests in the orders hosts send them (none of which may
// change the sound of the activation that follows), and 64 instances
// processing at once on 8 threads, each sounding exactly as it does alone.
#include <cstdio>

#include "tests/validator/audio.h"
#include "tests/validator/clap/clap_check.h"
#include "tests/validator/instance_cycles.h"
#include "tests/validator/side_by_side.h"

namespace validator::clap {

using claptest::EventList;
using claptest::Instance;
using claptest::TestHost;

namespace {

// Repeats init, factory lookup and deinit 100 times on the loaded module's entry. A refused init
// is reported by number from 2 on: the pass with n = 0 is call 2, the one with n = 99 is call 101.
void entryCycles(ClapContext& context, Result& result) {
    const clap_plugin_entry_t* entry = context.module->entry();
    for (int n = 0; n < 100; ++n) {
        result.expect(entry->init(context.modulePath.c_str()), "clap_entry.init refused on its call " +
                                                                  std::to_string(n + 2));
        result.expect(entry->get_factory(CLAP_PLUGIN_FACTORY_ID) != nullptr, "no plug-in factory");
        // Balances this pass's init, so the steps after this one, which create instances from the
        // same module, find the entry as it was before the loop.
        entry->deinit();
    }
}

// repeatCycles decides how many cycles run and calls the lambda with the cycle's number. The
// buffer and the generator live outside the lambda, so no cycle allocates the samples anew and the
// noise runs on from one cycle to the next.
CycleMemory createDestroy(ClapContext& context, Result& result) {
    StereoBuffer io(64);
    std::mt19937 rng(8);
    return repeatCycles(context, result, "create/destroy", [&](int32_t n) {
        // Declared before the instance, so it is destroyed after it: the instance is created with
        // a reference to this host.
        TestHost host;
        auto instance = makeInstance(context, host, result);
        if (!instance) return;
        if (!result.expect(instance->activate(44100.0, 1, 64), "activate refused in cycle " + std::to_string(n)))
            return;
        instance->startProcessing();
        io.noise(rng, 64);
        EventList events;
        // The parameter rotates with the cycle (n = 7 changes parameter 2), and the event falls
        // inside the 64 frames.
        events.paramValue(10, n % kKnobs, 0.5);
        instance->process(io.channels(), io.channels(), 64, events.list());
        // Every other instance goes while still active: destroy must cope.
        if (n % 2) instance->deactivate();
    });
}

enum Step { activate44, activate96, deactivate, start, stop, reset, flush, block };

// Runs each sequence on a new instance, then the same closing activation and noise, and compares
// that closing output bit for bit with the output after no steps at all. `orders` returns how many
// sequences were compared.
void hostOrders(ClapContext& context, Result& result, int& orders) {
    const std::vector<std::vector<Step>> sequences = {
        {},
        {activate44, deactivate},
        {activate96, start, block, stop, deactivate},
        {activate44, start, block, block, reset, stop, deactivate},
        {flush, activate44, flush, deactivate, flush},
        {activate44, start, stop, start, stop, deactivate, activate96, deactivate},
        {activate96, block, deactivate},  // processing without start_processing
        {activate44, start, block, deactivate},  // deactivated while processing
    };
    constexpr uint32_t kFrames = 128;
    constexpr int kBlocks = 6;
    // The input holds all six blocks (768 frames) and is drawn once, so each run hears the same
    // samples. The output holds a single block, which is why its bits are collected before the
    // next one overwrites them.
    StereoBuffer input(kFrames * kBlocks), output(kFrames);
    std::mt19937 rng(9);
    input.noise(rng, kFrames * kBlocks);
    auto run = [&](const std::vector<Step>& steps, std::vector<uint32_t>& bits) {
        TestHost host;
        auto in = makeInstance(context, host, result);
        if (!in) return;
        auto* presets = in->extension<clap_plugin_preset_load_t>(CLAP_EXT_PRESET_LOAD);
        // Loaded before any step, so the compared runs start from the same settings.
        presets->from_location(in->plugin(), CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "5");
        for (Step s : steps) {
            switch (s) {
            case activate44: in->activate(44100.0, 1, kFrames); break;
            case activate96: in->activate(96000.0, 1, kFrames); break;
            case deactivate: in->deactivate(); break;
            case start: in->startProcessing(); break;
            case stop: in->stopProcessing(); break;
            case reset: in->plugin()->reset(in->plugin()); break;
            case flush: in->params()->flush(in->plugin(), nullptr, nullptr); break;
            case block: {
                // Input and output are the same memory, so this block processes whatever the last
                // one left there. That does no harm to the comparison, which takes only the blocks
                // after the closing activation.
                float* io[2] = {output.channel(0), output.channel(1)};
                in->process(io, io, kFrames);
                break;
            }
            }
        }
        // The closing activation has to start from an inactive instance, whatever state the steps
        // ended in.
        in->deactivate();
        // None of the steps activates at 48000, so anything still derived from an earlier 44100 or
        // 96000 would show in the output.
        if (!result.expect(in->activate(48000.0, 1, kFrames) && in->startProcessing(),
                           "activate or start_processing refused after a host's order"))
            return;
        for (int b = 0; b < kBlocks; ++b) {
            float* src[2] = {input.channel(0) + b * kFrames, input.channel(1) + b * kFrames};
            float* dst[2] = {output.channel(0), output.channel(1)};
            in->process(src, dst, kFrames);
            for (int c = 0; c < 2; ++c)
                for (uint32_t i = 0; i < kFrames; ++i) bits.push_back(bitsOf(output.channel(c)[i]));
        }
    };
    // The empty sequence at index 0 gives the reference, so the loop starts at 1 and `orders` ends
    // at 7.
    std::vector<uint32_t> want;
    run({}, want);
    for (size_t s = 1; s < sequences.size(); ++s) {
        std::vector<uint32_t> got;
        run(sequences[s], got);
        ++orders;
        result.expect(got == want, "after host order " + std::to_string(s) +
                                       " the next activation sounds different from a fresh instance's");
    }
}

int64_t manyInstances(ClapContext& context, Result& result) {
    constexpr int kPrograms = 10;
    constexpr uint32_t kFrames = 64;
    // Integer division: a slowdown of 3 gives 666 blocks.
    const int kBlocks = static_cast<int>(2000 / context.slowdown);
    TestHost host;
    // The first lambda makes an instance ready to process for a program, the second turns its
    // output into a digest. The result is a block total over the instances, which the caller
    // divides by 64.
    return expectSoundsAloneSideBySide<Instance>(
        result, kPrograms, kBlocks,
        [&](int program) {
            auto in = makeInstance(context, host, result);
            if (!in) return in;
            auto* presets = in->extension<clap_plugin_preset_load_t>(CLAP_EXT_PRESET_LOAD);
            std::string key = std::to_string(program);
            presets->from_location(in->plugin(), CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, key.c_str());
            in->activate(48000.0, 1, kFrames);
            in->startProcessing();
            return in;
        },
        [&](Instance& in, int program) {
            // A buffer for each call keeps instances on different threads from sharing samples.
            // The seed depends on the program alone, so the same program gets the same noise alone
            // and side by side.
            StereoBuffer io(kFrames);
            return noiseDigest(100 + program, kBlocks, int32_t(kFrames), io, [&](StereoBuffer& block, int32_t frames) {
                in.process(block.channels(), block.channels(), uint32_t(frames));
            });
        });
}

}  // namespace

void checkClapLifecycle(ClapContext& context, Result& result) {
    // Goes first, while this check holds no instance that a deinit could pull the entry away from.
    entryCycles(context, result);
    int orders = 0;
    const CycleMemory memory = createDestroy(context, result);
    hostOrders(context, result, orders);
    const int64_t blocks = manyInstances(context, result);
    char figures[260];
    std::snprintf(figures, sizeof figures,
                  "100 entry init/deinit, %d create/activate/destroy cycles (%s), %d host orders, "
                  "64 instances x %lld blocks on 8 threads%s",
                  memory.cycles, memory.text(context.sanitizer).c_str(), orders, static_cast<long long>(blocks / 64),
                  context.slowdown > 1 ? " (counts divided by --slowdown)" : "");
    result.figures(figures);
}

}  // namespace validator::clap
