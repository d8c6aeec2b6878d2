// Real-time safety: process (which a host runs on its audio thread) must
// never allocate, free, lock a mutex, sleep, enter the kernel or print,
// with any points, any program and any block size, output changes asked
// for or not. The preloaded interposer counts such calls on the calling
// thread between begin and end, and, in the plain build, a seccomp watch
// counts what reaches the kernel.
#include <cmath>
#include <cstdio>
#include <vector>

#include "tests/validator/audio.h"
#include "tests/validator/kernel_calls.h"
#include "tests/validator/rt_probe.h"
#include "tests/validator/vst3/vst3_check.h"

namespace validator::vst3check {

using namespace ::vst3;
using vst3test::ParameterChanges;

namespace {

// The id the program selector has, where the plug-in has one: found in
// its parameter list, so that a plug-in without one is checked as well.
ParamID programParameter(vst3test::Vst3Instance& in) {
    for (int32_t i = 0; i < in.controller->getParameterCount(); ++i) {
        ParameterInfo info{};
        if (in.controller->getParameterInfo(i, info) == kResultOk && (info.flags & ParameterInfo::kIsProgramChange))
            return info.id;
    }
    return kNoParamId;
}

// Every parameter's id, for the host's list of what the plug-in tells it.
std::vector<ParamID> parameterIds(vst3test::Vst3Instance& in) {
    std::vector<ParamID> ids;
    for (int32_t i = 0; i < in.controller->getParameterCount(); ++i) {
        ParameterInfo info{};
        if (in.controller->getParameterInfo(i, info) == kResultOk) ids.push_back(info.id);
    }
    return ids;
}

// A transport of random flags and values, some of them nonsense.
ProcessContext wildContext(std::mt19937& rng) {
    const double odd[] = {std::nan(""), INFINITY, -1.0, 0.0, 1e12, 120.0, 33.5};
    ProcessContext c{};
    c.state = uint32_t(rng()) & (ProcessContext::kPlaying | ProcessContext::kProjectTimeMusicValid |
                                 ProcessContext::kTempoValid | ProcessContext::kBarPositionValid);
    c.projectTimeMusic = odd[rng() % std::size(odd)];
    c.tempo = odd[rng() % std::size(odd)];
    c.barPositionMusic = odd[rng() % std::size(odd)];
    return c;
}

// Points of every kind the plug-in meets, some at or past the block's end.
void wildPoints(ParameterChanges& changes, std::mt19937& rng, int32_t frames, ParamID program,
                const std::vector<ParamID>& ids) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double odd[] = {std::nan(""), INFINITY, -1.0, 7.0};
    for (uint32_t k = 0; k < 14; ++k) {
        int32_t offset = frames ? int32_t(rng() % (frames + frames / 4 + 1)) : 0;
        ParamID id = k < 10   ? ParamID(k % kKnobs)
                     : k == 10 ? program
                     : k < 13 && !ids.empty() ? ids[rng() % ids.size()]
                                               : ParamID(50 + k);
        changes.add(id, offset, k % 4 == 3 ? odd[k % 4] : unit(rng));
    }
}

}  // namespace

void checkVst3Realtime(Vst3Context& context, Result& result) {
    RtProbe probe;
    if (!realtimeProbeReady(probe, context.requireRealtimeProbe, result)) return;

    const int32_t sizes[] = {1, 32, 37, 64, 512, 4096, 8192, 0};
    StereoBuffer io(8192), out(8192);
    std::mt19937 rng(static_cast<uint32_t>(context.seed) + 6);
    int64_t calls = 0;
    for (int program = 0; program < 10 && result.failureTotal() < 20; ++program) {
        auto in = startedInstance(context, result, 44100.0, 8192);
        if (!in) return;
        const ParamID selector = programParameter(*in);
        const std::vector<ParamID> ids = parameterIds(*in);
        if (selector != kNoParamId) in->controller->setParamNormalized(selector, program / 9.0);
        for (int round = 0; round < 4; ++round)
            for (int32_t frames : sizes) {
                // The host's lists are made before the window: their
                // allocations are not the plug-in's.
                ParameterChanges changes, told;
                if (round % 2) wildPoints(changes, rng, frames, selector, ids);
                ProcessContext transport = wildContext(rng);
                changes.queues.reserve(16);
                told.queues.reserve(16);
                for (ParamID id : ids) {
                    int32_t index = 0;
                    told.addParameterData(id, index);
                }
                for (auto& q : told.queues) q->points.reserve(16);
                io.noise(rng, frames);
                probe.clear();
                probe.begin();
                in->process(io.channels(), round < 2 ? io.channels() : out.channels(), frames, &changes,
                            round == 3 ? nullptr : &told, kRealtime, round % 2 ? &transport : nullptr);
                probe.end();
                ++calls;
                if (probe.total())
                    result.fail("process made forbidden calls (" + probe.describe() + "), program " +
                                std::to_string(program) + ", " + std::to_string(frames) + " frames" +
                                (round % 2 ? ", with points" : ""));
            }
    }

    std::string kernelFigure = "kernel-level count only in the plain build";
    if (context.sanitizer == Sanitizer::none) {
        auto watched = startedInstance(context, result, 48000.0, 8192);
        if (!watched) return;
        const ParamID selector = programParameter(*watched);
        const std::vector<ParamID> ids = parameterIds(*watched);
        std::vector<std::unique_ptr<ParameterChanges>> lists;
        for (int32_t frames : sizes) {
            lists.push_back(std::make_unique<ParameterChanges>());
            wildPoints(*lists.back(), rng, frames, selector, ids);
        }
        kernelFigure = countKernelCalls(result, "process", "calls", [&](SyscallWatch& watch) {
            int64_t watchedCalls = 0;
            StereoBuffer local(8192);
            std::mt19937 noise(12);
            for (int repeat = 0; repeat < 10; ++repeat)
                for (size_t s = 0; s < std::size(sizes); ++s) {
                    local.noise(noise, sizes[s]);
                    watch.begin();
                    watched->process(local.channels(), local.channels(), sizes[s], lists[s].get());
                    watch.end();
                    ++watchedCalls;
                }
            return watchedCalls;
        });
    }
    char figures[300];
    std::snprintf(figures, sizeof figures, "%lld process calls, %s forbidden calls (heap counted by %s); %s",
                  static_cast<long long>(calls), result.failed() ? "with" : "0",
                  probe.sanitizerMode() ? "the sanitizer's hooks" : "interposed malloc/new", kernelFigure.c_str());
    result.figures(figures);
}

}  // namespace validator::vst3check
