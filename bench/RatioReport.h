// The console report of pulsewane-bench, followed by the figures that
// matter: each engine case's time per frame as a multiple of the phase
// floor at the same block size, and instance creation, each beside its
// target.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReport : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so that a saved report stays plain text.
    RatioReport();

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    // The best figure seen for each benchmark name: ns per frame for the
    // processing and the floors, ns per call for creation.
    std::map<std::string, double> best_;
};
