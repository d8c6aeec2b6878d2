// The console report of pulsewane-bench, followed by the figures that
// matter, each the best of its repetitions: ns per stereo frame for each
// edition and case at each block size, the fixed cost of a call and the
// cost of a frame fitted over the block sizes, what a leftover frame past
// the last whole group costs, instance creation and the memory per
// instance.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// The block sizes every processing case runs at: single frames, a block
// shorter than a vector group, whole groups, and 39 = 32 + 7, whose seven
// leftover frames past 32 tell what a leftover frame costs.
inline constexpr int kBenchBlocks[] = {1, 7, 32, 39, 64, 512, 4096};

class RatioReport : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so that a saved report stays plain text.
    RatioReport();

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    // The best figure seen for each benchmark name (and "name#counter" for
    // the memory counters): ns per frame for the processing and the floors,
    // ns per instance for creation, bytes for memory.
    std::map<std::string, double> best_;
};
