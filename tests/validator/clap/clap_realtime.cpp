// Real-time safety: process and flush (which a host runs on its audio
// thread) must never allocate, free, lock a mutex, sleep, enter the kernel
// or print, with any events and any settings. The preloaded interposer
// counts such calls on the calling thread between begin and end, and, in the
// plain build, a seccomp watch counts what reaches the kernel.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "tests/validator/audio.h"
#include "tests/validator/clap/clap_check.h"
#include "tests/validator/kernel_calls.h"
#include "tests/validator/rt_probe.h"

namespace validator::clap {

using claptest::EventList;
using claptest::Instance;
using claptest::OutputEvents;
using claptest::TestHost;

namespace {

// Events of every kind the plug-in meets, some at frames past the block.
void wildEvents(EventList& events, std::mt19937& rng, uint32_t frames) {
    // Times are drawn without sorting, so the list may run backwards as well as past the block.
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double odd[] = {std::nan(""), INFINITY, -1.0, 7.0};
    for (uint32_t k = 0; k < 12; ++k) {
        // Up to a quarter of the block beyond its end: with 64 frames, 0 to 80. An empty block
        // puts these events at 0.
        uint32_t time = frames ? uint32_t(rng() % (frames + frames / 4 + 1)) : 0;
        // The first ten events go round the knobs; the last two carry ids 60 and 61.
        clap_id id = k < 10 ? clap_id(k % kKnobs) : clap_id(50 + k);
        events.paramValue(time, id, k % 4 == 3 ? odd[k % 4] : unit(rng));
    }
    // The gesture opens at frame 0 and closes one frame past the last, and both are appended after
    // events that may have later times.
    events.gesture(0, 1, true);
    events.gesture(frames, 1, false);
    // Both oscillators synced, and the transport moving inside the block.
    events.paramValue(0, 5, double(rng() % 17));
    events.paramValue(0, 6, double(rng() % 17));
    // Any mix of the eight lowest transport flags, with a tempo from 60 to 259, takes effect at
    // the middle of the block.
    events.transport(claptest::transportAt(double(rng() % 1000) / 7.0, 60.0 + rng() % 200,
                                           uint32_t(rng() % 256), frames / 2));
}

}  // namespace

// Counts twice: through the probe, for ten programs with and without events, and then, in the
// plain build, through the kernel watch. If the probe is not ready, realtimeProbeReady has the say
// on the result and nothing is run.
void checkClapRealtime(ClapContext& context, Result& result) {
    RtProbe probe;
    if (!realtimeProbeReady(probe, context.requireRealtimeProbe, result)) return;

    const uint32_t sizes[] = {1, 32, 37, 64, 512, 4096, 8192, 0};
    StereoBuffer io(8192), out(8192);
    std::mt19937 rng(static_cast<uint32_t>(context.seed) + 6);
    int64_t calls = 0;
    TestHost host;
    for (int program = 0; program < 10 && result.failureTotal() < 20; ++program) {
        auto in = makeInstance(context, host, result);
        if (!in) return;
        auto* presets = in->extension<clap_plugin_preset_load_t>(CLAP_EXT_PRESET_LOAD);
        std::string key = std::to_string(program);
        if (presets)
            presets->from_location(in->plugin(), CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, key.c_str());
        if (!result.expect(in->activate(44100.0, 1, 8192) && in->startProcessing(), "activate refused")) return;
        // Round 0 is plain and in place, round 1 adds events and a transport, and rounds 2 and 3
        // repeat the two with separate buffers.
        for (int round = 0; round < 4; ++round)
            for (uint32_t frames : sizes) {
                // The lists and the noise are made before begin, so that the test's own
                // allocations are not held against the plug-in.
                EventList events;
                if (round % 2) wildEvents(events, rng, frames);
                OutputEvents sent;
                io.noise(rng, int32_t(frames));
                // Cleared for each block, so that a failure names the program and block size that
                // caused it and not an earlier one.
                probe.clear();
                probe.begin();
                const clap_event_transport_t transport =
                    claptest::transportAt(round * 3.25, 120.0 + round, CLAP_TRANSPORT_IS_PLAYING |
                                                                          CLAP_TRANSPORT_HAS_TEMPO |
                                                                          CLAP_TRANSPORT_HAS_BEATS_TIMELINE);
                in->process(io.channels(), round < 2 ? io.channels() : out.channels(), frames, events.list(),
                            sent.list(), round % 2 ? &transport : nullptr);
                // The same events again, now through flush on the same thread: the other way a
                // host may deliver them.
                in->params()->flush(in->plugin(), events.list(), sent.list());
                // The count ends before the failure text is put together, since building strings
                // allocates.
                probe.end();
                // Ten programs, four rounds and eight sizes make 640 calls when nothing stops the
                // loop early.
                calls += 2;
                if (probe.total())
                    result.fail("process and flush made forbidden calls (" + probe.describe() + "), program " +
                                key + ", " + std::to_string(frames) + " frames" +
                                (round % 2 ? ", with events" : ""));
            }
    }

    std::string kernelFigure = "kernel-level count only in the plain build";
    // A sanitizer's runtime makes system calls of its own, which would be counted as the
    // plug-in's.
    if (context.sanitizer == Sanitizer::none) {
        auto watched = makeInstance(context, host, result);
        if (!watched || !watched->activate(48000.0, 1, 8192) || !watched->startProcessing()) return;
        // Event lists are made before the watch: the host's allocations are
        // not the plug-in's.
        std::vector<std::unique_ptr<EventList>> lists;
        // One list for each size and in the same order: lists[s] has its event times laid out for
        // sizes[s] and must be used with that block.
        for (uint32_t frames : sizes) {
            lists.push_back(std::make_unique<EventList>());
            wildEvents(*lists.back(), rng, frames);
        }
        kernelFigure = countKernelCalls(result, "process and flush", "calls", [&](SyscallWatch& watch) {
            int64_t watchedCalls = 0;
            StereoBuffer local(8192);
            std::mt19937 noise(12);
            for (int repeat = 0; repeat < 10; ++repeat)
                for (size_t s = 0; s < std::size(sizes); ++s) {
                    // The noise is made outside the watch, which is open for the two plug-in calls
                    // alone.
                    local.noise(noise, int32_t(sizes[s]));
                    watch.begin();
                    watched->process(local.channels(), local.channels(), sizes[s], lists[s]->list());
                    // Flush gets no output list here, so no host code that stores events can run
                    // inside the watch.
                    watched->params()->flush(watched->plugin(), lists[s]->list(), nullptr);
                    watch.end();
                    watchedCalls += 2;
                }
            return watchedCalls;
        });
    }
    char figures[300];
    std::snprintf(figures, sizeof figures, "%lld process and flush calls, %s forbidden calls (heap counted by %s); %s",
                  static_cast<long long>(calls), result.failed() ? "with" : "0",
                  probe.sanitizerMode() ? "the sanitizer's hooks" : "interposed malloc/new", kernelFigure.c_str());
    result.figures(figures);
}

}  // namespace validator::clap
