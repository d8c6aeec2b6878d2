// What an open editor at rest costs its host: the plug-in module loaded as a
// host loads it, its editor open in a host window on a private Xvfb, nothing
// moving, and the host idling it at 25 Hz. The knob redraws itself and the
// face at every pass, so each idle runs a full display pass; the figure that
// matters is the share of one core the process spends on it (the X server's
// own work is another process and not counted).
//
//   IdleAt25Hz       one iteration = one second of idling at 25 Hz; the time
//                    reported is the CPU time of that second, and the
//                    counter core_percent its share of a core (target < 1
//                    at 1x; at 2x the pass has four times the pixels).
//   IdleBackToBack   one iteration = one idle, nothing in between: the cost
//                    of one pump with its display pass.
// Each at the face's scale 1 and 2 (the argument), told by the host as
// Carla tells it.
#include "tests/x11/XServer.h"
#include "tools/preview/EditorHost.h"
#include "tools/preview/HostWindow.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <thread>

namespace {

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One X server for the whole program, tall enough for the face at 2x.
XServer& server() {
    static XServer instance(1024, 1024);
    return instance;
}

// One editor open in a host window at a scale, for the whole program.
struct OpenEditor {
    explicit OpenEditor(int scale)
        : host(EditorHost::load(PULSEWANE_PLUGIN_PATH)),
          window(std::make_unique<HostWindow>(0, 0, 300, 200, "host")) {
        host->sendScaleFactor(static_cast<float>(scale));
        host->openEditor(window->handle(), window->display());
        // The first passes decode and scale the images: not the resting cost.
        for (int i = 0; i < 10; ++i) {
            host->idleEditor();
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
    }
    ~OpenEditor() { host->closeEditor(); }

    std::unique_ptr<EditorHost> host;
    std::unique_ptr<HostWindow> window;
};

// Only one open at a time: an idle pumps every face of the module.
OpenEditor& editor(int scale) {
    server();  // first: DISPLAY must name it before anything connects
    static std::unique_ptr<OpenEditor> open;
    static int openScale = 0;
    if (openScale != scale) {
        open.reset();
        open = std::make_unique<OpenEditor>(scale);
        openScale = scale;
    }
    return *open;
}

void IdleAt25Hz(benchmark::State& state) {
    auto& open = editor(static_cast<int>(state.range(0)));
    constexpr auto kPeriod = std::chrono::milliseconds(40);
    double cpuTotal = 0, wallTotal = 0;
    for (auto _ : state) {
        double cpu0 = processCpuSeconds();
        auto wall0 = std::chrono::steady_clock::now();
        auto next = wall0;
        for (int i = 0; i < 25; ++i) {
            open.host->idleEditor();
            next += kPeriod;
            std::this_thread::sleep_until(next);
        }
        double cpu = processCpuSeconds() - cpu0;
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        state.SetIterationTime(cpu);
        cpuTotal += cpu;
        wallTotal += wall;
    }
    state.counters["core_percent"] = wallTotal > 0 ? 100.0 * cpuTotal / wallTotal : 0;
}
BENCHMARK(IdleAt25Hz)->Arg(1)->Arg(2)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void IdleBackToBack(benchmark::State& state) {
    auto& open = editor(static_cast<int>(state.range(0)));
    for (auto _ : state) open.host->idleEditor();
}
BENCHMARK(IdleBackToBack)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
