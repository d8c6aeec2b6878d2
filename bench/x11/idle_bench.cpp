// What an open editor at rest costs its host: the plug-in module loaded as a
// host loads it, its editor open in a host window on a private Xvfb, nothing
// moving, and the host idling it at 25 Hz. The knob redraws itself and the
// face at every pass, so each idle runs a full display pass; the figure that
// matters is the share of one core the process spends on it (the X server's
// own work is another process and not counted).
//
//   IdleAt25Hz       one iteration = one second of idling at 25 Hz; the time
//                    reported is the CPU time of that second, and the
//                    counter core_percent its share of a core (target < 1).
//   IdleBackToBack   one iteration = one idle, nothing in between: the cost
//                    of one pump with its display pass.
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

// One editor open in a host window for the whole program.
struct OpenEditor {
    OpenEditor()
        : host(EditorHost::load(PULSEWANE_PLUGIN_PATH)),
          window(std::make_unique<HostWindow>(0, 0, 300, 200, "host")) {
        host->openEditor(window->handle(), window->display());
        // The first passes decode and scale the images: not the resting cost.
        for (int i = 0; i < 10; ++i) {
            host->idleEditor();
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
    }
    ~OpenEditor() { host->closeEditor(); }

    XServer server;  // first: DISPLAY must name it before anything connects
    std::unique_ptr<EditorHost> host;
    std::unique_ptr<HostWindow> window;
};

OpenEditor& editor() {
    static OpenEditor open;
    return open;
}

void IdleAt25Hz(benchmark::State& state) {
    auto& open = editor();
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
BENCHMARK(IdleAt25Hz)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void IdleBackToBack(benchmark::State& state) {
    auto& open = editor();
    for (auto _ : state) open.host->idleEditor();
}
BENCHMARK(IdleBackToBack)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
