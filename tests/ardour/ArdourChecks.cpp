/*
 * Makes the Ardour tests' shared input, measures how far two renders differ, and prints what a run
 * did. The logging functions only report: they judge nothing and fail no test.
 */
#include "tests/ardour/ArdourChecks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>

#include "tests/ardour/LeadIn.h"

Audio ardourInput(int sampleRate) {
    // As many frames as the rate has per second, so one second at any rate.
    return noise(2, sampleRate, static_cast<size_t>(sampleRate), 12);
}

float largestDifference(const Audio& a, const Audio& b) {
    float largest = 0;
    // Only the channels and frames both renders have are compared, so an empty render gives 0 and
    // lengths need their own check.
    for (size_t c = 0; c < std::min(a.channels.size(), b.channels.size()); ++c) {
        for (size_t i = 0; i < std::min(a.frames(), b.frames()); ++i)
            largest = std::max(largest, std::fabs(a.channels[c][i] - b.channels[c][i]));
    }
    return largest;
}

void logRun(const ArdourResult& result) {
    for (const auto& line : result.report) std::cout << "Ardour made: " << line << "\n";
    for (const auto& line : result.loaded) std::cout << "Ardour reloaded: " << line << "\n";
    for (const ArdourRun* run : {&result.session, &result.exportRun, &result.inspection}) {
        // No attempts means this program was not run, so there is nothing to tell.
        if (run->attempts == 0) continue;
        std::cout << run->describe() << ", " << run->seconds << " s\n";
    }
    std::cout.flush();
}

void logLeadIn(int64_t leadIn, int sampleRate) {
    // A difference is printed with its sign: 103 frames against an expected 100 shows (3), and 97
    // shows (-3).
    int64_t expected = ardourLeadIn(sampleRate);
    std::cout << "lead-in " << leadIn << " frames";
    if (leadIn == expected)
        std::cout << ", as Ardour's settings give\n";
    else
        std::cout << "; Ardour's settings give " << expected << " (" << leadIn - expected
                  << ")\n";
    std::cout.flush();
}
