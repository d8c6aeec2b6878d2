// pulsewane-demo-signal OUT.wav [SECONDS]: the demo's test signal.
//
// A sustained A major chord in just intonation (4:5:6 over 55.125 Hz, plus
// the octave), each voice with a few soft harmonics, the same on both
// channels, with short fades so that it starts and ends without a click.
// Its own level is steady, so whatever moves in a render's envelope is the
// effect's doing. 44.1 kHz, 32-bit float stereo WAV.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kRoot = 55.125;  // a period of exactly 800 samples
constexpr double kVoices[] = {4, 5, 6, 8};
constexpr double kHarmonics[] = {1.0, 0.35, 0.15, 0.06};
constexpr double kLevel = 0.5;
constexpr double kFadeSeconds = 0.02;
constexpr double kPi = 3.14159265358979323846;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: pulsewane-demo-signal OUT.wav [SECONDS]\n");
        return 2;
    }
    double seconds = argc == 3 ? std::strtod(argv[2], nullptr) : 4.0;
    if (!(seconds > 0 && seconds <= 600)) {
        std::fprintf(stderr, "pulsewane-demo-signal: SECONDS must be from 0 to 600\n");
        return 2;
    }
    auto frames = static_cast<sf_count_t>(seconds * kRate);

    double peak = 0;
    for (double h : kHarmonics) peak += h;
    peak *= std::size(kVoices);

    std::vector<float> samples(static_cast<size_t>(frames) * 2);
    for (sf_count_t i = 0; i < frames; ++i) {
        double t = double(i) / kRate;
        double value = 0;
        for (double voice : kVoices) {
            for (size_t h = 0; h < std::size(kHarmonics); ++h) {
                value += kHarmonics[h] * std::sin(2 * kPi * kRoot * voice * double(h + 1) * t);
            }
        }
        double fade = std::min({1.0, t / kFadeSeconds, (seconds - t) / kFadeSeconds});
        auto sample = static_cast<float>(kLevel * fade * value / peak);
        samples[2 * i] = sample;
        samples[2 * i + 1] = sample;
    }

    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(argv[1], SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "pulsewane-demo-signal: cannot write %s: %s\n", argv[1],
                     sf_strerror(nullptr));
        return 1;
    }
    bool written = sf_writef_float(file, samples.data(), frames) == frames;
    if (sf_close(file) != 0 || !written) {
        std::fprintf(stderr, "pulsewane-demo-signal: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
