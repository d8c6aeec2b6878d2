// pulsewane-bench: what each edition costs a host, through its own entry
// (bench/editions.h): ns per stereo frame at blocks from 1 to 4096 frames for
// the tremolo alone ("SlowHand") and both stages ("Rotary"), from which the
// report fits the fixed cost of a call; the time to create an instance, the
// first one of a freshly loaded module (the sine table with it) and later
// ones; and the memory each further instance holds. Beside them, the core
// on its own at both vector widths and the two floors.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "bench/RatioReport.h"
#include "bench/editions.h"
#include "bench/floors.h"
#include "core/TremoloPanner.h"
#include "core/factory_bank.h"
#include "core/parameters.h"
#include "core/rate.h"
#include "vst2/VstXSynth.h"
#include "core/TransportFollower.h"
#include "core/vector_width.h"

namespace {

// Stereo noise, away from denormals, and room for the output. The four
// channels lie in one arena, each on a page of its own and a quarter page
// past the one before, as the same aligned buffers at every run: where the
// heap put four vectors (after whatever ran before) moved a call's time at
// 32 frames by a tenth from one run to another.
struct Buffers {
    explicit Buffers(int32_t frames) {
        const size_t stride =
            (static_cast<size_t>(frames) * sizeof(float) + 4095) / 4096 * 4096 + 1024;
        arena.reset(static_cast<char*>(std::aligned_alloc(4096, 4 * stride)));
        float* channel[4];
        for (int k = 0; k < 4; ++k) {
            channel[k] = reinterpret_cast<float*>(arena.get() + k * stride);
            std::fill(channel[k], channel[k] + frames, 0.0f);
        }
        inL = {channel[0], static_cast<size_t>(frames)};
        inR = {channel[1], static_cast<size_t>(frames)};
        outL = {channel[2], static_cast<size_t>(frames)};
        outR = {channel[3], static_cast<size_t>(frames)};
        std::mt19937 random(7);
        std::uniform_real_distribution<float> sample(-0.5f, 0.5f);
        for (int32_t i = 0; i < frames; ++i) {
            inL[i] = sample(random);
            inR[i] = sample(random);
        }
        in[0] = inL.data();
        in[1] = inR.data();
        out[0] = outL.data();
        out[1] = outR.data();
    }
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    std::unique_ptr<char, Free> arena;
    std::span<float> inL, inR, outL, outR;
    float* in[2];
    float* out[2];
};

void perFrame(benchmark::State& state, int32_t frames) {
    state.counters["per_frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * frames,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

constexpr int32_t kRotary = 9;    // both stages
constexpr int32_t kSlowHand = 3;  // the tremolo alone

// The modules stay loaded for the processing benchmarks: loading is not
// what they measure.
std::unique_ptr<EditionModule> loaded[4];

EditionModule* moduleOf(benchmark::State& state, EditionKind kind) {
    auto& module = loaded[static_cast<int>(kind)];
    if (!module) {
        std::string error;
        module = loadEdition(kind, error);
        if (!module) state.SkipWithError(error.c_str());
    }
    return module.get();
}

void processEdition(benchmark::State& state, EditionKind kind, int32_t program) {
    const auto frames = static_cast<int32_t>(state.range(0));
    EditionModule* module = moduleOf(state, kind);
    if (!module) return;
    std::unique_ptr<EditionInstance> instance = module->open(program);
    if (!instance) {
        state.SkipWithError("the instance could not be opened");
        return;
    }
    Buffers buffers(frames);
    for (auto _ : state) {
        instance->process(buffers.in, buffers.out, frames);
        benchmark::DoNotOptimize(buffers.out[0]);
        benchmark::ClobberMemory();
    }
    perFrame(state, frames);
}

// The core linked in, at the width the processor gets (`lanes` 0) or at four
// lanes, the path of processors without AVX.
void processCore(benchmark::State& state, int32_t program, int32_t lanes) {
    const auto frames = static_cast<int32_t>(state.range(0));
    const int32_t usual = processingLanes();
    if (lanes != 0) setProcessingLanes(lanes);
    TremoloPanner sound;
    for (int32_t k = 0; k < kNumKnobParams; ++k)
        sound.setValue(k, kFactoryPrograms[program].value(k));
    const float factor = rateFactorForSampleRate(kBenchSampleRate);
    Buffers buffers(frames);
    for (auto _ : state) {
        sound.process(buffers.in[0], buffers.in[1], buffers.out[0], buffers.out[1], frames,
                      factor);
        benchmark::DoNotOptimize(buffers.out[0]);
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

// The first instance of a module loaded afresh, the sine table with it: each
// in a child process of its own that loads the module (untimed), times the
// opening and hands the time back through a pipe, so that no "first"
// instance finds what an earlier one left (a module may stay in a process
// after dlclose). The benchmarks that run before these must not have loaded
// the module into this process.
double firstOpenSeconds(EditionKind kind, std::string& error) {
    int channel[2];
    if (pipe(channel) != 0) {
        error = "no pipe";
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        double seconds = -1;
        std::string why;
        if (!editionLoaded(kind)) {
            if (std::unique_ptr<EditionModule> module = loadEdition(kind, why)) {
                const auto start = std::chrono::steady_clock::now();
                std::unique_ptr<EditionInstance> instance = module->open(kRotary);
                const auto end = std::chrono::steady_clock::now();
                if (instance) seconds = std::chrono::duration<double>(end - start).count();
                benchmark::DoNotOptimize(instance.get());
            }
        }
        if (write(channel[1], &seconds, sizeof seconds) != sizeof seconds) _exit(1);
        _exit(0);
    }
    close(channel[1]);
    double seconds = -1;
    if (child < 0 || read(channel[0], &seconds, sizeof seconds) != sizeof seconds) seconds = -1;
    close(channel[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    if (seconds < 0) error = "the child could not load the module afresh or open an instance";
    return seconds;
}

void createFirst(benchmark::State& state, EditionKind kind) {
    for (auto _ : state) {
        std::string error;
        const double seconds = firstOpenSeconds(kind, error);
        if (seconds < 0) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.SetIterationTime(seconds);
    }
}

// Further instances while one is alive: batches of kBatch, destroyed
// untimed.
constexpr int kBatch = 16;

void createLater(benchmark::State& state, EditionKind kind) {
    EditionModule* module = moduleOf(state, kind);
    if (!module) return;
    std::unique_ptr<EditionInstance> first = module->open(kRotary);
    std::vector<std::unique_ptr<EditionInstance>> batch(kBatch);
    for (auto _ : state) {
        for (auto& instance : batch) instance = module->open(kRotary);
        state.PauseTiming();
        for (auto& instance : batch) instance.reset();
        state.ResumeTiming();
    }
    state.counters["per_instance"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBatch,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

size_t residentBytes() {
    long pages = 0, resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
    return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

size_t heapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// What each instance past the first adds: 64 opened and run one block each
// (so that every page they hold is touched), resident memory and heap before
// and after. Not a time: one pass, its figures as counters.
constexpr int kInstances = 64;

void memoryPerInstance(benchmark::State& state, EditionKind kind) {
    EditionModule* module = moduleOf(state, kind);
    if (!module) return;
    Buffers buffers(512);
    std::unique_ptr<EditionInstance> first = module->open(kRotary);
    first->process(buffers.in, buffers.out, 512);
    std::vector<std::unique_ptr<EditionInstance>> more(kInstances);
    double resident = 0, heap = 0;
    for (auto _ : state) {
        // Free pages back to the system first, so that what the instances
        // take shows as resident memory rather than reusing what earlier
        // benchmarks left.
        malloc_trim(0);
        const size_t residentBefore = residentBytes();
        const size_t heapBefore = heapBytes();
        for (auto& instance : more) {
            instance = module->open(kRotary);
            instance->process(buffers.in, buffers.out, 512);
        }
        resident = double(residentBytes() - residentBefore) / kInstances;
        heap = double(heapBytes() - heapBefore) / kInstances;
        for (auto& instance : more) instance.reset();
    }
    state.counters["resident_per_instance"] = resident;
    state.counters["heap_per_instance"] = heap;
}

}  // namespace

int main(int argc, char** argv) {
    const EditionKind editions[] = {EditionKind::Vst2, EditionKind::Lv2, EditionKind::Clap,
                                    EditionKind::Vst3};
    struct Case {
        const char* name;
        int32_t program;
    };
    const Case cases[] = {{"Rotary", kRotary}, {"SlowHand", kSlowHand}};
    // First, while no module is loaded into this process.
    for (EditionKind kind : editions) {
        std::string first = std::string("Create/") + editionName(kind) + "/first";
        benchmark::RegisterBenchmark(first.c_str(), createFirst, kind)
            ->UseManualTime()
            ->Iterations(50)
            ->Unit(benchmark::kMicrosecond);
    }
    for (int block : kBenchBlocks) {
        // Registered per block, so that each size runs its cases side by
        // side; Arg adds the "/block" to each name.
        for (const Case& c : cases) {
            for (EditionKind kind : editions) {
                std::string name = std::string("Process/") + editionName(kind) + "/" + c.name;
                benchmark::RegisterBenchmark(name.c_str(), processEdition, kind, c.program)
                    ->Arg(block);
            }
            std::string core = std::string("Process/Core/") + c.name;
            benchmark::RegisterBenchmark(core.c_str(), processCore, c.program, 0)->Arg(block);
            std::string sse = std::string("Process/Core SSE/") + c.name;
            benchmark::RegisterBenchmark(sse.c_str(), processCore, c.program, 4)->Arg(block);
        }
        benchmark::RegisterBenchmark("Process/Rotary synced", processSyncedBlock)->Arg(block);
        benchmark::RegisterBenchmark("Floor/Copy", copyFloorBlock)->Arg(block);
        benchmark::RegisterBenchmark("Floor/Phase", phaseFloorBlock)->Arg(block);
    }
    for (EditionKind kind : editions) {
        std::string later = std::string("Create/") + editionName(kind) + "/later";
        benchmark::RegisterBenchmark(later.c_str(), createLater, kind)
            ->Unit(benchmark::kMicrosecond);
        std::string memory = std::string("Memory/") + editionName(kind);
        benchmark::RegisterBenchmark(memory.c_str(), memoryPerInstance, kind)->Iterations(1);
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReport report;
    benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();
    for (auto& module : loaded) module.reset();
    return 0;
}
