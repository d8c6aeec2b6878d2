// Real-time safety of the LV2 audio class: the plug-in declares
// lv2:hardRTCapable, so run and connect_port (which Ardour calls before
// every run, on its process threads, for every port, both outputs
// included) must never allocate, free, lock a mutex, sleep, enter the
// kernel or print, from the first run after activate on, at any rate, with
// any knob values and any tempo reported. The preloaded interposer
// counts such calls in a window around each of the two; in the plain build
// the seccomp watch counts every system call that reaches the kernel.
#include <cmath>
#include <cstdio>
#include <random>

#include "core/factory_bank.h"
#include "tests/validator/audio.h"
#include "tests/validator/kernel_calls.h"
#include "tests/validator/lv2/lv2_check.h"
#include "tests/validator/lv2/lv2_player.h"
#include "tests/validator/lv2/lv2_transport.h"
#include "tests/validator/rt_probe.h"
#include "tests/validator/vst2/vst2_parameters.h"

namespace validator {

namespace {

const uint32_t kSizes[] = {1, 32, 37, 64, 512, 4096, 8192, 0};

void setProgram(Lv2Player& player, int program) {
    for (int32_t k = 0; k < kKnobs; ++k) player.setKnob(k, kFactoryPrograms[program].value(k));
}

}  // namespace

void checkLv2Realtime(Lv2Context& context, Result& result) {
    RtProbe probe;
    if (!realtimeProbeReady(probe, context.requireRealtimeProbe, result)) return;

    const double rates[] = {44100.0, 48000.0, 192000.0, 1.0, 1000000.0};
    StereoBuffer input(8192), output(8192);
    std::mt19937 rng(static_cast<uint32_t>(context.seed) + 6);
    int64_t runs = 0;
    auto counted = [&](Lv2Player& player, uint32_t frames, bool inPlace, const std::string& where) {
        input.noise(rng, static_cast<int32_t>(frames));
        float* out0 = inPlace ? input.channel(0) : output.channel(0);
        float* out1 = inPlace ? input.channel(1) : output.channel(1);
        probe.clear();
        probe.begin();
        player.connectPorts(input.channel(0), input.channel(1), out0, out1);
        probe.end();
        if (probe.total())
            result.fail("connect_port made forbidden calls (" + probe.describe() + "), " + where);
        probe.clear();
        probe.begin();
        player.runConnected(frames);
        probe.end();
        ++runs;
        if (probe.total()) result.fail("run made forbidden calls (" + probe.describe() + "), " + where);
    };

    // Every program from the very first run on, then random settings, then
    // wild ones that send the oscillators through their fallbacks.
    for (double rate : rates) {
        for (int p = 0; p < kNumFactoryPrograms && result.failureTotal() < 20; ++p) {
            auto player = Lv2Player::create(*context.module, rate);
            if (!result.expect(player != nullptr, "instantiate answered null")) return;
            setProgram(*player, p);
            const std::string at = std::to_string(rate) + " Hz, program " + std::to_string(p);
            for (int round = 0; round < 4; ++round)
                for (uint32_t frames : kSizes)
                    counted(*player, frames, round % 2, at + ", " + std::to_string(frames) + " frames");
            float values[kParameters];
            for (int round = 0; round < 20; ++round) {
                randomParameters(rng, values);
                player->setKnobs(values);
                counted(*player, 256, round % 2, std::to_string(rate) + " Hz, random knobs");
            }
            for (float wild : {1e30f, INFINITY, std::nanf(""), -5.0f, 3000.0f}) {
                for (int32_t k = 0; k < kKnobs; ++k) player->setKnob(k, wild);
                counted(*player, 256, true,
                        std::to_string(rate) + " Hz, every knob " + std::to_string(wild));
            }
        }
    }

    // Both oscillators synced, following a transport that rolls, moves
    // inside blocks, changes tempo, stops, and sends malformed positions.
    HostUridMap uris;
    TransportBuffer transport(uris);
    for (double rate : rates) {
        auto player = Lv2Player::create(*context.module, rate, Lv2Player::Connect::everyRun,
                                        uris.features());
        if (!result.expect(player != nullptr, "instantiate answered null")) return;
        setProgram(*player, 9);
        player->setSync(0, 8.0f);
        player->setSync(1, 12.0f);
        player->setTransport(transport.sequence());
        double quarters = -0.5;
        for (int round = 0; round < 24; ++round) {
            const uint32_t frames = kSizes[round % 8];
            transport.clear();
            PositionFields f;
            f.quarters = quarters;
            // Now and then a tempo the plug-in must refuse, the clock going
            // on at the one before.
            const float tempo = round % 5 == 4 ? 90.0f : 120.0f;
            f.bpm = round % 6 == 5 ? std::nanf("") : round % 9 == 8 ? 1000.0f : tempo;
            f.rolling = round % 7 != 6;
            f.mistyped = round % 11 == 10;
            transport.addPosition(0, f);
            f.quarters += 3.0;  // a locate half way through
            f.withBar = round % 3 != 0;
            transport.addPosition(frames / 2, f);
            counted(*player, frames, round % 2,
                    std::to_string(rate) + " Hz, synced, " + std::to_string(frames) + " frames");
            quarters = f.quarters + double(frames / 2) * tempo / (60.0 * rate);
        }
    }

    // What reaches the kernel, by any path. Only in the plain build: a
    // sanitizer's runtime makes system calls of its own on the calling
    // thread (shadow memory, reports).
    std::string kernelFigure = "kernel-level count only in the plain build";
    if (context.sanitizer == Sanitizer::none) {
        auto watched = Lv2Player::create(*context.module, 48000.0);
        if (!result.expect(watched != nullptr, "instantiate answered null")) return;
        kernelFigure = countKernelCalls(result, "connect_port and run", "connect+run", [&](SyscallWatch& watch) {
            int64_t watchedRuns = 0;
            StereoBuffer io(8192);
            std::mt19937 local(12);
            for (int p = 0; p < kNumFactoryPrograms; ++p) {
                setProgram(*watched, p);
                for (uint32_t frames : kSizes) {
                    io.noise(local, static_cast<int32_t>(frames));
                    watch.begin();
                    watched->connectPorts(io.channel(0), io.channel(1), io.channel(0), io.channel(1));
                    watched->runConnected(frames);
                    watch.end();
                    ++watchedRuns;
                }
            }
            return watchedRuns;
        });
    }

    char figures[400];
    std::snprintf(
        figures, sizeof figures,
        "%lld connect_port rounds and runs at %zu rates, %s forbidden calls (heap counted by %s); %s",
        static_cast<long long>(runs), sizeof rates / sizeof rates[0], result.failed() ? "with" : "0",
        probe.sanitizerMode() ? "the sanitizer's hooks" : "interposed malloc/new", kernelFigure.c_str());
    result.figures(figures);
}

}  // namespace validator
