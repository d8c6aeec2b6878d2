/*
 * Slides a window over both signals and fits one gain to each position; a wet signal of half the
 * dry one gives 0.5.
 */
#include "tools/demo/Envelope.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Below this mean square the window is silence (a fade's first samples):
// a ratio there says nothing.
constexpr double kSilence = 1e-8;

}  // namespace

std::vector<EnvelopePoint> gainEnvelope(const std::vector<float>& dry,
                                        const std::vector<float>& wet, int sampleRate, int window,
                                        int hop) {
    std::vector<EnvelopePoint> points;
    size_t length = std::min(dry.size(), wet.size());
    // Only whole windows count: 200 samples with window 128 and hop 64 give two points, at starts
    // 0 and 64. The hop must be positive or the loop never advances.
    for (size_t start = 0; start + window <= length; start += hop) {
        double cross = 0, energy = 0;
        for (size_t i = start; i < start + window; ++i) {
            cross += double(wet[i]) * dry[i];
            energy += double(dry[i]) * dry[i];
        }
        double gain = energy > kSilence * window ? cross / energy
                                                 : std::numeric_limits<double>::quiet_NaN();
        points.push_back({(start + window / 2.0) / sampleRate, gain});
    }
    return points;
}
