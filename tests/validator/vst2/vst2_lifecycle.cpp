// The instance's life as hosts drive it: the entry's answers, the
// descriptor, a thousand create/destroy cycles, the start-up requests in
// every order hosts send them (none of which may change the sound, since
// the sample rate and block size are never read), and 64 instances
// processing at once on 8 threads, each sounding exactly as it does alone.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tests/validator/audio.h"
#include "tests/validator/instance_cycles.h"
#include "tests/validator/side_by_side.h"
#include "tests/validator/vst2/vst2_check.h"
#include "tests/validator/vst2/vst2_parameters.h"

namespace validator {

namespace {

// Answers 0 to every request, so a plug-in that asks for the host's version reads 0.
intptr_t versionZeroHost(AEffect*, int32_t, int32_t, intptr_t, void*, float) { return 0; }

// The two refusals come first because they need no instance. Once an instance exists, a failed
// expectation does not end the function, so one run can report several wrong fields.
void descriptor(Vst2Context& context, Result& result) {
    result.expect(context.module->entry()(versionZeroHost) == nullptr,
                  "the entry creates an effect for a host that answers version 0");
    result.expect(context.module->entry()(nullptr) == nullptr,
                  "the entry creates an effect without a host callback");
    auto instance = Instance::create(context.module->entry());
    if (!result.expect(instance != nullptr, "the entry answered null")) return;
    const AEffect* e = instance->effect();
    // Built by shifts because the value of a four-character literal is left to the implementation;
    // this one is 0x504C5357 everywhere.
    const int32_t plsw = ('P' << 24) | ('L' << 16) | ('S' << 8) | 'W';
    result.expect(e->magic == kEffectMagic, "magic is not 'VstP'");
    result.expect(e->dispatcher && e->processReplacing && e->setParameter && e->getParameter,
                  "a function pointer of the descriptor is null");
    result.expect(e->numPrograms == kPrograms && e->numParams == kParameters && e->numInputs == 2 &&
                      e->numOutputs == 2,
                  "the descriptor does not announce 10 programs, 6 parameters, 2 in, 2 out");
    result.expect(e->flags & effFlagsCanReplacing, "no effFlagsCanReplacing (Ardour rejects the plug-in)");
    // One mask for three claims: a single set bit among them fails the check.
    result.expect(!(e->flags & (effFlagsProgramChunks | effFlagsCanDoubleReplacing | effFlagsIsSynth)),
                  "the descriptor claims chunks, double precision or an instrument");
    result.expect(e->uniqueID == plsw && e->version == 1 && e->initialDelay == 0,
                  "unique id, version or initial delay is not 'PLSW', 1, 0");
    bool futureZero = std::all_of(e->future, e->future + sizeof e->future, [](char c) { return c == 0; });
    result.expect(futureZero, "the descriptor's reserved bytes are not zero");

    // The old accumulating form and the double form do nothing here, and
    // must do it harmlessly if an old host calls them anyway.
    StereoBuffer in(64), out(64);
    std::mt19937 rng(7);
    in.noise(rng, 64);
    // A null pointer is accepted here, unlike the four required above. The guard is checked from
    // frame 0, so even one written sample counts as output.
    if (e->process) {
        instance->effect()->process(instance->effect(), in.channels(), out.channels(), 64);
        result.expect(out.guardIntact(0), "the accumulating process wrote output");
    }
    // The same two arrays serve as input and output. No result is compared; the call only has to
    // return without touching memory it was not given.
    if (e->processDoubleReplacing) {
        double left[64] = {}, right[64] = {};
        double* channels[2] = {left, right};
        instance->effect()->processDoubleReplacing(instance->effect(), channels, channels, 64);
    }
    // Asked last, so that it also covers the processing calls above.
    result.expect(instance->hostFieldsIntact(), "the plug-in wrote into the host's own descriptor fields");
}

// One cycle creates an instance, starts it, processes a block in place, switches it off and
// destroys it when the lambda ends. The buffer and the generator live outside the lambda, so a
// cycle does not create them anew.
CycleMemory createDestroy(Vst2Context& context, Result& result) {
    StereoBuffer io(64);
    std::mt19937 rng(8);
    return repeatCycles(context, result, "create/destroy", [&](int32_t n) {
        auto instance = Instance::create(context.module->entry());
        if (!instance) {
            // Leaves this cycle only; whether further cycles run is up to repeatCycles.
            result.fail("the entry answered null in cycle " + std::to_string(n));
            return;
        }
        instance->startLikeAHost(44100.0f, 64);
        io.noise(rng, 64);
        instance->process(io.channels(), io.channels(), 64);
        instance->dispatch(effMainsChanged, 0, 0);
        result.expect(instance->hostFieldsIntact(), "the plug-in wrote into the host's descriptor fields");
    });
}

// A start-up or shut-down request, as hosts send them.
enum Step { open, rate, block, mainsOn, mainsOff, both, start, stop, precision };

// The number n varies the announced values and must not be negative, since it indexes the rates.
// With the position in the sequence as n, {open, rate, block, mainsOn} announces 48000 Hz (n = 1)
// and 256 frames (64 << 2). The combined request varies only its rate.
void send(Instance& in, Step step, int n) {
    const float rates[] = {44100.0f, 48000.0f, 96000.0f, 22050.0f};
    switch (step) {
    case open: in.dispatch(effOpen); break;
    case rate: in.dispatch(effSetSampleRate, 0, 0, nullptr, rates[n % 4]); break;
    case block: in.dispatch(effSetBlockSize, 0, 64 << (n % 4)); break;
    case mainsOn: in.dispatch(effMainsChanged, 0, 1); break;
    case mainsOff: in.dispatch(effMainsChanged, 0, 0); break;
    case both: in.dispatch(effSetBlockSizeAndSampleRate, 0, 512, nullptr, rates[n % 4]); break;
    case start: in.dispatch(effStartProcess); break;
    case stop: in.dispatch(effStopProcess); break;
    case precision: in.dispatch(effSetProcessPrecision, 0, 0); break;
    }
}

// Compares every order, sample for sample, with an instance that got no set-up request at all. An
// early return leaves the count at the orders compared so far.
void hostOrders(Vst2Context& context, Result& result, int& orders) {
    std::vector<std::vector<Step>> sequences = {
        {open, rate, block, mainsOn},                                      // Ardour
        {rate, block, open, mainsOn},                                      // asks before open
        {open, mainsOff, rate, block, mainsOn, start},                     // Carla, REAPER
        {open, rate, block, precision, mainsOn, start},                    // Carla with precision
        {open, mainsOn, mainsOn, mainsOff, mainsOff, mainsOn},             // doubled requests
        {open, both, mainsOn},                                             // one combined request
        {},                                                                // processes at once
        {mainsOn, rate, block},                                            // rate while running
    };
    std::vector<Step> four = {open, rate, block, mainsOn};
    // next_permutation stops after the last arrangement in sorted order, so starting from an
    // unsorted list would skip some. The 24 arrangements join the 8 above for 32 runs; the first
    // two listed orders occur twice.
    std::sort(four.begin(), four.end());
    do sequences.push_back(four);
    while (std::next_permutation(four.begin(), four.end()));

    constexpr int32_t kFrames = 128;
    constexpr int kBlocks = 6;
    StereoBuffer input(kFrames), reference(kFrames), output(kFrames);
    std::mt19937 rng(9);
    // Recorded once so that each instance hears identical samples: block b has its left channel at
    // 2b and its right at 2b + 1.
    std::vector<std::vector<float>> inputs;
    for (int b = 0; b < kBlocks; ++b) {
        input.noise(rng, kFrames);
        inputs.emplace_back(input.channel(0), input.channel(0) + kFrames);
        inputs.emplace_back(input.channel(1), input.channel(1) + kFrames);
    }
    // Null steps mean the reference run. Each run appends 6 x 2 x 128 = 1536 bit patterns;
    // comparing bits rather than floats lets equal NaNs match and tells -0 from 0.
    auto run = [&](Instance& in, const std::vector<Step>* steps, std::vector<uint32_t>& bits) {
        // Sent before the steps, so a set-up request that resets the program or its state shows up
        // as different output.
        in.dispatch(effSetProgram, 0, 5);  // both stages running
        if (steps)
            for (size_t s = 0; s < steps->size(); ++s) send(in, (*steps)[s], static_cast<int>(s));
        for (int b = 0; b < kBlocks; ++b) {
            // Processing is in place, so the input must be copied in again for each block;
            // otherwise the plug-in would be fed its own previous output.
            std::copy(inputs[2 * b].begin(), inputs[2 * b].end(), output.channel(0));
            std::copy(inputs[2 * b + 1].begin(), inputs[2 * b + 1].end(), output.channel(1));
            // Falls before block 3, leaving three blocks on either side. There b + 1 is 4, which
            // selects 44100 Hz and 64 frames, although the blocks that follow still have 128
            // frames.
            if (steps && b == kBlocks / 2) {
                // Hosts re-send the set-up between blocks: stop, change, start.
                send(in, mainsOff, b);
                send(in, rate, b + 1);
                send(in, block, b + 1);
                send(in, mainsOn, b);
            }
            in.process(output.channels(), output.channels(), kFrames);
            for (int c = 0; c < 2; ++c)
                for (int32_t i = 0; i < kFrames; ++i) bits.push_back(bitsOf(output.channel(c)[i]));
        }
        if (steps) send(in, mainsOff, 0);
    };
    std::vector<uint32_t> want;
    {
        // The inner scope destroys the reference instance before the first order is tried; only
        // its bits are kept.
        auto plain = Instance::create(context.module->entry());
        if (!result.expect(plain != nullptr, "the entry answered null")) return;
        run(*plain, nullptr, want);
    }
    for (const auto& steps : sequences) {
        // A new instance for each order, because state left by an earlier run would change the
        // output by itself.
        auto in = Instance::create(context.module->entry());
        if (!result.expect(in != nullptr, "the entry answered null")) return;
        std::vector<uint32_t> got;
        run(*in, &steps, got);
        ++orders;
        if (got != want) {
            std::string names;
            // Indexed by the value of Step, so the names must follow the order of the enumerators.
            const char* stepNames[] = {"open", "rate", "block", "mainsOn", "mainsOff",
                                       "rate+block", "start", "stop", "precision"};
            for (Step s : steps) names += std::string(stepNames[s]) + " ";
            result.fail("after [" + names + "] the output differs from an instance given no set-up");
        }
    }
}

// The first lambda prepares an instance for a program, the second plays it and returns a digest of
// its output. With a slowdown of 10, each instance gets 200 blocks instead of 2000. The caller
// divides the returned total by 64 to report blocks per instance.
int64_t manyInstances(Vst2Context& context, Result& result) {
    constexpr int32_t kFrames = 64;
    const int kBlocks = static_cast<int>(2000 / context.slowdown);
    return expectSoundsAloneSideBySide<Instance>(
        result, kPrograms, kBlocks,
        [&](int program) {
            auto in = Instance::create(context.module->entry());
            // Hands the null on to the helper rather than dispatching through it.
            if (!result.expect(in != nullptr, "the entry answered null")) return in;
            in->dispatch(effSetProgram, 0, program);
            in->dispatch(effMainsChanged, 0, 1);
            return in;
        },
        [&](Instance& in, int program) {
            // Each call has its own buffer, so instances running at once share no audio memory.
            // The seed depends on the program alone, which gives a program the same noise whether
            // it plays alone or beside others.
            StereoBuffer io(kFrames);
            return noiseDigest(100 + program, kBlocks, kFrames, io, [&](StereoBuffer& block, int32_t frames) {
                in.process(block.channels(), block.channels(), frames);
            });
        });
}

}  // namespace

void checkLifecycle(Vst2Context& context, Result& result) {
    descriptor(context, result);
    int orders = 0;
    const CycleMemory memory = createDestroy(context, result);
    hostOrders(context, result, orders);
    const int64_t blocks = manyInstances(context, result);
    char figures[240];
    // The casts to long long match %lld on platforms where int64_t is a different type; longer
    // text would be cut at the buffer's end.
    std::snprintf(figures, sizeof figures,
                  "%d create/destroy cycles (%s), %d host orders, "
                  "64 instances x %lld blocks on 8 threads%s",
                  memory.cycles, memory.text(context.sanitizer).c_str(), orders,
                  static_cast<long long>(blocks / 64),
                  context.slowdown > 1 ? " (counts divided by --slowdown)" : "");
    result.figures(figures);
}

}  // namespace validator
