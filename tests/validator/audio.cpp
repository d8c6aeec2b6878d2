/*
 * Judges a processed stereo block sample by sample and supplies random knob settings and readable
 * text for failure messages. The caller must copy the input before processing, since outputFault
 * compares each output sample with the input sample at the same place. It stops at the first fault
 * and returns it as text.
 */
#include "tests/validator/audio.h"

#include <cstdio>

namespace validator {

// Each stage computes wet x m + (1 - m) x dry with gains in 0..1: a few
// single-precision roundings, each within 2^-24 of the exact value.
static constexpr float kRounding = 1.0f + 1.0e-6f;

std::string outputFault(StereoBuffer& inputCopy, StereoBuffer& output, int32_t frames,
                        bool checkBound) {
    char text[200];
    for (int c = 0; c < 2; ++c) {
        const float* in = inputCopy.channel(c);
        const float* out = output.channel(c);
        for (int32_t i = 0; i < frames; ++i) {
            float o = out[i];
            const char* what = nullptr;
            // NaN needs its own test, because it compares false with everything and would pass the
            // loudness test. With input 0.5 that limit is about 0.5000005.
            if (std::isnan(o)) what = "NaN";
            else if (std::isinf(o)) what = "infinity";
            else if (isSubnormal(o)) what = "subnormal";
            else if (checkBound && std::fabs(o) > std::fabs(in[i]) * kRounding) what = "louder than input";
            if (what) {
                std::snprintf(text, sizeof text, "%s at frame %d of %d, channel %d: in %.9g out %.9g",
                              what, i, frames, c, in[i], o);
                return text;
            }
        }
    }
    return {};
}

std::string describeParameters(const float v[6]) {
    char text[160];
    std::snprintf(text, sizeof text, "depth %.6g speed %.6g pan %.6g pan speed %.6g mix %.6g rate %.6g",
                  v[0], v[1], v[2], v[3], v[4], v[5]);
    return text;
}

void randomKnobValues(std::mt19937& rng, float values[5]) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> pick(0, 15);
    for (int i = 0; i < 5; ++i) {
        int p = pick(rng);
        // Two of the sixteen picks give an exact end, so each end comes up about once in sixteen
        // values.
        values[i] = p == 0 ? 0.0f : p == 1 ? 1.0f : unit(rng);
    }
}

}  // namespace validator
