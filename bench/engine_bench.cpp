// pulsewane-bench: the engine's processReplacing in ns per stereo frame
// against the two floors, at three block sizes, and the cost of creating an
// instance. The instance is created directly, as the entry creates it.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/RatioReport.h"
#include "bench/floors.h"
#include "vst2/VstXSynth.h"
#include "core/TransportFollower.h"
#include "core/TremoloPanner.h"
#include "core/factory_bank.h"
#include "core/parameters.h"
#include "core/vector_width.h"

namespace {

intptr_t hostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// Stereo noise, away from denormals, and room for the output.
struct Buffers {
    explicit Buffers(int32_t frames) : inL(frames), inR(frames), outL(frames), outR(frames) {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> sample(-0.5f, 0.5f);
        for (int32_t i = 0; i < frames; ++i) {
            inL[i] = sample(random);
            inR[i] = sample(random);
        }
    }
    std::vector<float> inL, inR, outL, outR;
};

void perFrame(benchmark::State& state, int32_t frames) {
    state.counters["per_frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * frames,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

enum class Engine { Rotary, SlowHand, Idle };

// `lanes` 0 keeps the width the processor gets; 4 measures the SSE path that
// processors without AVX take.
void processBlock(benchmark::State& state, Engine engine, int32_t lanes) {
    const auto frames = static_cast<int32_t>(state.range(0));
    const int32_t usual = processingLanes();
    if (lanes != 0) setProcessingLanes(lanes);
    auto effect = std::make_unique<VstXSynth>(hostCallback);
    switch (engine) {
        case Engine::Rotary: effect->setProgram(9); break;     // both stages
        case Engine::SlowHand: effect->setProgram(3); break;   // tremolo only
        case Engine::Idle:                                     // neither: a copy
            effect->setProgram(0);
            effect->setParameter(kTremoloDepth, 0.0f);
            break;
    }
    Buffers buffers(frames);
    float* inputs[2] = {buffers.inL.data(), buffers.inR.data()};
    float* outputs[2] = {buffers.outL.data(), buffers.outR.data()};
    for (auto _ : state) {
        effect->processReplacing(inputs, outputs, frames);
        benchmark::DoNotOptimize(outputs[0]);
        benchmark::ClobberMemory();
    }
    perFrame(state, frames);
    setProcessingLanes(usual);
}

// The LV2 and CLAP editions' processing with both oscillators synced
// ("Rotary" at 1/4 and 1/8 T, 120 BPM at 48 kHz): every table index from
// its frame's song position.
void processSyncedBlock(benchmark::State& state) {
    const auto frames = static_cast<int32_t>(state.range(0));
    TremoloPanner sound;
    for (int32_t k = 0; k < kNumKnobParams; ++k) sound.setValue(k, kFactoryPrograms[9].value(k));
    sound.setSync(TremoloPanner::kTremoloStage, 8);
    sound.setSync(TremoloPanner::kPannerStage, 12);
    TransportFollower follower;
    follower.take(HostTransport{true, true, 0.0, true, 120.0});
    Buffers buffers(frames);
    for (auto _ : state) {
        sound.process(buffers.inL.data(), buffers.inR.data(), buffers.outL.data(),
                      buffers.outR.data(), frames, 0.91875f, follower.clock());
        follower.advance(frames);
        benchmark::DoNotOptimize(buffers.outL.data());
        benchmark::ClobberMemory();
    }
    perFrame(state, frames);
}

void copyFloorBlock(benchmark::State& state) {
    const auto frames = static_cast<int32_t>(state.range(0));
    Buffers buffers(frames);
    for (auto _ : state) {
        copyFloor(buffers.inL.data(), buffers.inR.data(), buffers.outL.data(),
                  buffers.outR.data(), frames);
        benchmark::DoNotOptimize(buffers.outL.data());
        benchmark::ClobberMemory();
    }
    perFrame(state, frames);
}

void phaseFloorBlock(benchmark::State& state) {
    const auto frames = static_cast<int32_t>(state.range(0));
    std::vector<int32_t> indices(frames);
    // The Rotary tremolo's increment at code 7: speed 0.63499 times 10.
    PhaseFloorState phase{0.0f, 0.63499f * 10.0f};
    for (auto _ : state) {
        phaseFloor(phase, indices.data(), frames);
        benchmark::DoNotOptimize(indices.data());
        benchmark::ClobberMemory();
    }
    perFrame(state, frames);
}

void createInstance(benchmark::State& state) {
    for (auto _ : state) {
        auto effect = std::make_unique<VstXSynth>(hostCallback);
        benchmark::DoNotOptimize(effect.get());
    }
}
}  // namespace

int main(int argc, char** argv) {
    struct Case {
        const char* name;
        Engine engine;
        int32_t lanes;
    };
    const Case engines[] = {{"Rotary", Engine::Rotary, 0},
                            {"SlowHand", Engine::SlowHand, 0},
                            {"Idle", Engine::Idle, 0},
                            {"Rotary SSE", Engine::Rotary, 4},
                            {"SlowHand SSE", Engine::SlowHand, 4}};
    for (int block : {32, 512, 4096}) {
        // Registered per block, so that each size runs its cases side by
        // side; Arg adds the "/block" to each name.
        for (const Case& c : engines) {
            std::string process = std::string("Process/") + c.name;
            benchmark::RegisterBenchmark(process.c_str(), processBlock, c.engine, c.lanes)
                ->Arg(block);
        }
        benchmark::RegisterBenchmark("Process/Rotary synced", processSyncedBlock)->Arg(block);
        benchmark::RegisterBenchmark("Floor/Copy", copyFloorBlock)->Arg(block);
        benchmark::RegisterBenchmark("Floor/Phase", phaseFloorBlock)->Arg(block);
    }
    benchmark::RegisterBenchmark("Create", createInstance)->Unit(benchmark::kMicrosecond);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReport report;
    benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();
    return 0;
}
