// Real-time safety: processReplacing (and setParameter on the audio thread,
// where automation playback sends it) must never allocate, free, lock a
// mutex, sleep, enter the kernel or print. The preloaded interposer counts
// such calls on the calling thread between begin and end; the probe first
// proves it sees them.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tests/validator/audio.h"
#include "tests/validator/kernel_calls.h"
#include "tests/validator/rt_probe.h"
#include "tests/validator/sanitizer_probe.h"
#include "tests/validator/vst2/vst2_check.h"
#include "tests/validator/vst2/vst2_parameters.h"

namespace validator {

void checkRealtime(Vst2Context& context, Result& result) {
    RtProbe probe;
    if (!realtimeProbeReady(probe, context.requireRealtimeProbe, result)) return;

    const int32_t sizes[] = {1, 32, 37, 64, 512, 4096, 8192, 0, -1};
    StereoBuffer input(8192), output(8192);
    std::mt19937 rng(static_cast<uint32_t>(context.seed) + 6);
    int64_t calls = 0;
    auto counted = [&](Instance& in, int32_t frames, bool inPlace, const std::string& where) {
        input.noise(rng, frames > 0 ? frames : 0);
        probe.clear();
        probe.begin();
        in.process(input.channels(), inPlace ? input.channels() : output.channels(), frames);
        probe.end();
        ++calls;
        if (probe.total())
            result.fail("processReplacing made forbidden calls (" + probe.describe() + "), " + where);
    };

    // Every program from the very first block on, then random settings,
    // then wild ones that send the oscillators through their fallbacks.
    for (int32_t p = 0; p < kPrograms && result.failureTotal() < 20; ++p) {
        auto in = Instance::create(context.module->entry());
        if (!result.expect(in != nullptr, "the entry answered null")) return;
        in->dispatch(effSetProgram, 0, p);
        in->dispatch(effMainsChanged, 0, 1);
        for (int round = 0; round < 4; ++round)
            for (int32_t frames : sizes)
                counted(*in, frames, round % 2, "program " + std::to_string(p) + ", " +
                                                    std::to_string(frames) + " frames");
        float values[kParameters];
        for (int round = 0; round < 20; ++round) {
            randomParameters(rng, values);
            if (round % 5 == 0) values[kRateParameter] = 0.5f;
            applyParameters(*in, values);
            counted(*in, 256, round % 2, describeParameters(values));
        }
        const float wild[] = {1e30f, INFINITY, std::nanf(""), -5.0f, 3000.0f};
        for (float w : wild) {
            for (int32_t i = 0; i < kRateParameter; ++i) in->setParameter(i, w);
            in->setParameter(kRateParameter, w);
            counted(*in, 256, true, "every parameter " + std::to_string(w));
        }
    }

    // What reaches the kernel, by any path, from processReplacing. Only in
    // the plain build: a sanitizer's runtime makes system calls of its own
    // on the calling thread (shadow memory, reports).
    std::string kernelFigure = "kernel-level count only in the plain build";
    if (context.sanitizer == Sanitizer::none) {
        auto watched = Instance::create(context.module->entry());
        if (!result.expect(watched != nullptr, "the entry answered null")) return;
        kernelFigure = countKernelCalls(result, "processReplacing", "calls", [&](SyscallWatch& watch) {
            int64_t watchedCalls = 0;
            StereoBuffer io(8192);
            std::mt19937 local(12);
            for (int32_t p = 0; p < kPrograms; ++p) {
                watched->dispatch(effSetProgram, 0, p);
                for (int32_t frames : sizes) {
                    io.noise(local, frames > 0 ? frames : 0);
                    watch.begin();
                    watched->process(io.channels(), io.channels(), frames);
                    watch.end();
                    ++watchedCalls;
                }
            }
            return watchedCalls;
        });
    }

    // setParameter as automation playback sends it: on the audio thread,
    // while (when there is one) the editor is open on this thread.
    auto in = Instance::create(context.module->entry());
    if (!result.expect(in != nullptr, "the entry answered null")) return;
    const bool editor = in->effect()->flags & effFlagsHasEditor;
    if (editor) in->dispatch(effEditOpen, 0, 0, nullptr);
    int64_t parameterCalls = 0;
    std::string audioFault;
    std::thread audio([&] {
        StereoBuffer io(64);
        std::mt19937 local(11);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int n = 0; n < 2000; ++n) {
            io.noise(local, 64);
            int32_t index = n % kParameters;
            float value = index == kRateParameter ? float(7 + n % 4) : unit(local);
            probe.clear();
            probe.begin();
            in->setParameter(index, value);
            in->process(io.channels(), io.channels(), 64);
            probe.end();
            ++parameterCalls;
            if (probe.total() && audioFault.empty())
                audioFault = "setParameter(" + std::to_string(index) + ") and processReplacing on the "
                             "audio thread made forbidden calls (" + probe.describe() + ")" +
                             (editor ? " with the editor open" : "");
        }
    });
    audio.join();
    if (editor) {
        in->dispatch(effEditIdle);
        in->dispatch(effEditClose);
    }
    result.expect(audioFault.empty(), audioFault);

    char figures[400];
    std::snprintf(figures, sizeof figures,
                  "%lld processReplacing calls and %lld audio-thread setParameter+process pairs, "
                  "%s forbidden calls (heap counted by %s); %s",
                  static_cast<long long>(calls), static_cast<long long>(parameterCalls),
                  result.failed() ? "with" : "0",
                  probe.sanitizerMode() ? "the sanitizer's hooks" : "interposed malloc/new",
                  kernelFigure.c_str());
    result.figures(figures);
}

}  // namespace validator
