#include "bench/RatioReport.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

constexpr double kNs = 1e9;

struct Target {
    const char* engine;
    double limit;  // times the phase floor; 0: no target
};

// The targets are for the width this processor gets; the SSE rows show what
// processors without AVX get.
const Target kTargets[] = {{"Rotary", 1.3},     {"SlowHand", 1.2},    {"Idle", 0},
                           {"Rotary SSE", 0}, {"SlowHand SSE", 0}};
const int kBlocks[] = {32, 512, 4096};
constexpr double kCreationTargetNs = 1e6;

// "Process/Rotary" and 512 give "Process/Rotary/512".
std::string withBlock(const std::string& name, int block) {
    std::string full = name;
    full += '/';
    full += std::to_string(block);
    return full;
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

}  // namespace

RatioReport::RatioReport()
    : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

void RatioReport::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
        double value = 0;
        auto perFrame = run.counters.find("per_frame");
        if (perFrame != run.counters.end()) {
            value = perFrame->second.value * kNs;
        } else {
            value = run.GetAdjustedRealTime() * (kNs / benchmark::GetTimeUnitMultiplier(run.time_unit));
        }
        std::string name = run.benchmark_name();
        auto found = best_.find(name);
        if (found == best_.end() || value < found->second) best_[name] = value;
    }
}

void RatioReport::Finalize() {
    ConsoleReporter::Finalize();
    std::FILE* out = stdout;
    std::fprintf(out, "\nns per stereo frame, and as a multiple of the phase floor (%s)\n",
                 processorName().c_str());
    std::fprintf(out, "%-12s %7s %10s %8s %8s\n", "case", "block", "ns/frame", "x phase", "target");
    bool first = true;
    for (int block : kBlocks) {
        auto floor = best_.find(withBlock("Floor/Phase", block));
        if (floor == best_.end()) continue;
        if (!first) std::fputc('\n', out);
        first = false;
        auto row = [&](const std::string& label, const std::string& name, double limit) {
            auto found = best_.find(name);
            if (found == best_.end()) return;
            double ratio = found->second / floor->second;
            char target[32] = "";
            if (limit > 0 && block == 512) {
                std::snprintf(target, sizeof target, "%.1f %s", limit, ratio <= limit ? "met" : "MISSED");
            }
            std::fprintf(out, "%-12s %7d %10.3f %8.2f %8s\n", label.c_str(), block, found->second, ratio,
                         target);
        };
        for (const Target& target : kTargets) {
            row(target.engine, withBlock(std::string("Process/") + target.engine, block),
                target.limit);
        }
        row("copy floor", withBlock("Floor/Copy", block), 0);
        row("phase floor", withBlock("Floor/Phase", block), 0);
    }
    auto creation = best_.find("Create");
    if (creation != best_.end()) {
        std::fprintf(out, "\ninstance creation: %.1f us (target under %.0f us: %s)\n",
                     creation->second / 1e3, kCreationTargetNs / 1e3,
                     creation->second < kCreationTargetNs ? "met" : "MISSED");
    }
}
