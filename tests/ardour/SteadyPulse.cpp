/*
 * Makes a steady test signal and measures, beat by beat, how far the quietest left-channel frame
 * lies from where it is expected.
 */
#include "tests/ardour/SteadyPulse.h"

#include <cmath>

Audio steadyInput(int64_t frames) {
    constexpr int kRate = 48000;
    Audio input;
    input.sampleRate = kRate;
    input.channels.assign(2, std::vector<float>(frames));
    for (int64_t i = 0; i < frames; ++i) {
        input.channels[0][i] = 0.5f;
        input.channels[1][i] = float(0.5 * std::sin(2.0 * M_PI * 1000.0 * double(i) / kRate));
    }
    return input;
}

int64_t lowestIn(const Audio& audio, int64_t from, int64_t to) {
    const std::vector<float>& left = audio.channels[0];
    int64_t best = from;
    // Of equally low frames the earliest wins; a range starting past the audio's end gives back
    // `from`.
    for (int64_t i = from; i < to && i < int64_t(left.size()); ++i)
        if (std::fabs(left[i]) < std::fabs(left[best])) best = i;
    return best;
}

std::vector<int64_t> offsetsFromBeats(const Audio& audio, const std::vector<int64_t>& beats) {
    std::vector<int64_t> offsets;
    for (size_t k = 0; k < beats.size(); ++k) {
        // Nothing before the first beat is searched, so its offset cannot be negative. With beats
        // at 0, 16000 and 32000, the second searches 8000 up to, not including, 24000.
        const int64_t before = k > 0 ? (beats[k] - beats[k - 1]) / 2 : 0;
        const int64_t after = k + 1 < beats.size() ? (beats[k + 1] - beats[k]) / 2 : 12000;
        offsets.push_back(lowestIn(audio, beats[k] - before, beats[k] + after) - beats[k]);
    }
    return offsets;
}
