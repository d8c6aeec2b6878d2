#include "bench/RatioReport.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

constexpr double kNs = 1e9;

// The editions, each through its own entry, then the core linked in.
const char* const kEditionsOnly[] = {"VST2", "LV2", "CLAP", "VST3"};
const char* const kEditions[] = {"VST2", "LV2", "CLAP", "VST3", "Core", "Core SSE"};
const char* const kCases[] = {"Rotary", "SlowHand"};
// The fit of a call's time over the block sizes: whole groups only, so that
// the leftover frames of 1, 7 and 39 do not bend it.
const int kFitBlocks[] = {32, 64, 512, 4096};

// "Process/LV2/Rotary" and 512 give "Process/LV2/Rotary/512".
std::string withBlock(const std::string& name, int block) {
    return name + '/' + std::to_string(block);
}

// The processor as the system names it, for the record beside the figures.
std::string processorName() {
    std::FILE* info = std::fopen("/proc/cpuinfo", "r");
    if (!info) return "unknown processor";
    char line[512];
    std::string name = "unknown processor";
    while (std::fgets(line, sizeof line, info)) {
        std::string text = line;
        if (text.rfind("model name", 0) == 0) {
            auto colon = text.find(':');
            name = text.substr(colon + 2);
            while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
            break;
        }
    }
    std::fclose(info);
    return name;
}

// A call's time at n frames as fixed + perFrame * n, least squares on the
// time per frame (fixed / n + perFrame), which weighs each block size alike.
struct Fit {
    double fixed = 0, perFrame = 0;
    bool valid = false;
};

// With x = 1 / block the model is the straight line y = fixed * x + perFrame, so the slope is the
// cost of a call. From 10 ns per frame at 32 and 6 at 64, fixed is 4 / (1/32 - 1/64) = 256 ns and
// perFrame is 10 - 256/32 = 2 ns.
Fit fitCalls(const std::map<std::string, double>& best, const std::string& name) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int count = 0;
    for (int block : kFitBlocks) {
        auto found = best.find(withBlock(name, block));
        if (found == best.end()) continue;
        const double x = 1.0 / block, y = found->second;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
        ++count;
    }
    Fit fit;
    const double d = count * sxx - sx * sx;
    // One point gives no slope, so at least two of the fitted block sizes must have run; otherwise
    // valid stays false.
    if (count < 2 || d == 0) return fit;
    fit.fixed = (count * sxy - sx * sy) / d;
    fit.perFrame = (sy - fit.fixed * sx) / count;
    fit.valid = true;
    return fit;
}

}  // namespace

RatioReport::RatioReport()
    : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

void RatioReport::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    auto keep = [this](const std::string& name, double value) {
        auto found = best_.find(name);
        if (found == best_.end() || value < found->second) best_[name] = value;
    };
    for (const Run& run : runs) {
        // Aggregates must stay out: a standard deviation is usually far below the times themselves
        // and would win as the lowest value.
        if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
        // Without the "/iterations:N", "/manual_time" that fixed counts add.
        std::string name = run.benchmark_name();
        // Cuts from the tail to the end of the name: Create/LV2/first/iterations:50/manual_time
        // becomes Create/LV2/first.
        for (const char* tail : {"/manual_time", "/iterations:"}) {
            auto at = name.find(tail);
            if (at != std::string::npos) name.erase(at);
        }
        bool counted = false;
        for (const char* counter : {"per_frame", "per_instance"}) {
            auto found = run.counters.find(counter);
            if (found == run.counters.end()) continue;
            // Inverted rates come in seconds, so 2.5e-9 is kept as 2.5 ns.
            keep(name, found->second.value * kNs);
            counted = true;
        }
        for (const char* counter : {"resident_per_instance", "heap_per_instance"}) {
            auto found = run.counters.find(counter);
            if (found == run.counters.end()) continue;
            // Both memory counters come from one benchmark, and the suffix keeps their entries
            // apart.
            keep(name + '#' + counter, found->second.value);
            counted = true;
        }
        // Runs without these counters, such as Create/CLAP/first, give their real time in the
        // run's own unit: 85 us times 1e9 / 1e6 is 85000 ns.
        if (!counted) {
            keep(name,
                 run.GetAdjustedRealTime() * (kNs / benchmark::GetTimeUnitMultiplier(run.time_unit)));
        }
    }
}

void RatioReport::Finalize() {
    ConsoleReporter::Finalize();
    std::FILE* out = stdout;
    auto lookup = [this](const std::string& name, double& value) {
        auto found = best_.find(name);
        if (found == best_.end()) return false;
        value = found->second;
        return true;
    };

    std::fprintf(out, "\nns per stereo frame by block size, best run (%s)\n", processorName().c_str());
    std::fprintf(out, "%-20s", "case");
    for (int block : kBenchBlocks) std::fprintf(out, " %7d", block);
    std::fprintf(out, " | %9s %9s %9s\n", "ns/call", "ns/frame", "leftover");
    auto row = [&](const std::string& label, const std::string& name, bool fitted) {
        bool any = false;
        std::string line;
        char cell[32];
        for (int block : kBenchBlocks) {
            double value;
            if (lookup(withBlock(name, block), value)) {
                std::snprintf(cell, sizeof cell, " %7.3f", value);
                any = true;
            } else {
                std::snprintf(cell, sizeof cell, " %7s", "-");
            }
            line += cell;
        }
        if (!any) return;
        std::fprintf(out, "%-20s%s", label.c_str(), line.c_str());
        const Fit fit = fitted ? fitCalls(best_, name) : Fit{};
        double at32, at39;
        if (fit.valid && lookup(withBlock(name, 32), at32) && lookup(withBlock(name, 39), at39)) {
            // The seven frames past 32: what each adds to the call.
            const double leftover = (at39 * 39 - at32 * 32) / 7;
            std::fprintf(out, " | %9.1f %9.3f %9.3f", fit.fixed, fit.perFrame, leftover);
        }
        std::fputc('\n', out);
    };
    for (const char* c : kCases) {
        for (const char* edition : kEditions) {
            row(std::string(edition) + " " + c, std::string("Process/") + edition + "/" + c, true);
        }
    }
    row("copy floor", "Floor/Copy", false);
    row("phase floor", "Floor/Phase", false);
    std::fprintf(out,
                 "ns/call: the fixed cost of a call and ns/frame: the cost of each frame, fitted "
                 "over blocks of 32 to 4096; leftover: what each of the 7 frames past 32 adds\n");

    // What an edition's glue (and the host's side of its call) adds to the
    // core's fixed cost: the two fits' difference, and at a block of one
    // frame, where the call is almost all fixed cost, the two times'.
    std::fprintf(out, "\n%-20s %14s %14s\n", "glue per call", "fitted ns", "block 1 ns");
    for (const char* c : kCases) {
        const std::string core = std::string("Process/Core/") + c;
        const Fit coreFit = fitCalls(best_, core);
        double coreOne = 0;
        const bool haveCoreOne = lookup(withBlock(core, 1), coreOne);
        for (const char* edition : kEditionsOnly) {
            const std::string name = std::string("Process/") + edition + "/" + c;
            const Fit fit = fitCalls(best_, name);
            double one = 0;
            if (!fit.valid || !coreFit.valid || !haveCoreOne || !lookup(withBlock(name, 1), one))
                continue;
            std::fprintf(out, "%-20s %14.1f %14.1f\n", (std::string(edition) + " " + c).c_str(),
                         fit.fixed - coreFit.fixed, one - coreOne);
        }
    }

    std::fprintf(out, "\n%-8s %16s %16s %18s %14s\n", "edition", "first instance", "later instance",
                 "resident/instance", "heap/instance");
    for (const char* edition : kEditionsOnly) {
        const std::string e = edition;
        double first = -1, later = -1, resident = -1, heap = -1;
        lookup("Create/" + e + "/first", first);
        lookup("Create/" + e + "/later", later);
        lookup("Memory/" + e + "#resident_per_instance", resident);
        lookup("Memory/" + e + "#heap_per_instance", heap);
        // A figure not measured in this run (a filter left it out) is a dash.
        char cells[4][24];
        const double values[4] = {first / 1e3, later / 1e3, resident / 1024, heap / 1024};
        const bool measured[4] = {first >= 0, later >= 0, resident >= 0, heap >= 0};
        for (int k = 0; k < 4; ++k) {
            if (measured[k])
                std::snprintf(cells[k], sizeof cells[k], "%.2f %s", values[k], k < 2 ? "us" : "kB");
            else
                std::snprintf(cells[k], sizeof cells[k], "-");
        }
        std::fprintf(out, "%-8s %16s %16s %18s %14s\n", edition, cells[0], cells[1], cells[2],
                     cells[3]);
    }
    std::fprintf(out, "(memory: over 64 instances past the first, each run one block)\n");
}
