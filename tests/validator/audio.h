// Audio helpers the checks share: deterministic noise, stereo buffers with a
// guard zone behind the frames a call may write, and the float classes the
// output must avoid.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace validator {

// A NaN with a pattern no arithmetic produces: a guard value that shows any
// write.
inline float guardValue() {
    uint32_t bits = 0x7fa5a5a5u;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

inline uint32_t bitsOf(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

inline float floatOf(uint32_t b) {
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

// Same value, NaNs counting as equal to each other.
inline bool sameValue(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || bitsOf(a) == bitsOf(b);
}

inline bool isSubnormal(float f) { return std::fpclassify(f) == FP_SUBNORMAL; }

// Two channels of `frames` floats, each followed by a guard zone.
class StereoBuffer {
public:
    static constexpr int32_t kGuard = 64;

    explicit StereoBuffer(int32_t capacity)
        : capacity(capacity), left(capacity + kGuard), right(capacity + kGuard) {
        fillGuard();
    }
    float** channels() {
        ptrs[0] = left.data();
        ptrs[1] = right.data();
        return ptrs;
    }
    float* channel(int c) { return c == 0 ? left.data() : right.data(); }
    void fillGuard() {
        for (auto* ch : {&left, &right})
            for (auto& s : *ch) s = guardValue();
    }
    // The cheaper pair for hot loops: the frames up to `frames` and the
    // guard zone right behind them.
    void fillGuardZone(int32_t frames) {
        size_t end = static_cast<size_t>(frames < 0 ? 0 : frames) + kGuard;
        for (auto* ch : {&left, &right})
            for (size_t i = 0; i < end && i < ch->size(); ++i) (*ch)[i] = guardValue();
    }
    bool guardZoneIntact(int32_t frames) const {
        size_t from = static_cast<size_t>(frames < 0 ? 0 : frames);
        for (auto* ch : {&left, &right})
            for (size_t i = from; i < from + kGuard && i < ch->size(); ++i)
                if (bitsOf((*ch)[i]) != bitsOf(guardValue())) return false;
        return true;
    }
    // False when anything from frame `from` on was written.
    bool guardIntact(int32_t from) const {
        for (auto* ch : {&left, &right})
            for (size_t i = static_cast<size_t>(from < 0 ? 0 : from); i < ch->size(); ++i)
                if (bitsOf((*ch)[i]) != bitsOf(guardValue())) return false;
        return true;
    }
    void noise(std::mt19937& rng, int32_t frames) {
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        for (int32_t i = 0; i < frames; ++i) {
            left[i] = d(rng);
            right[i] = d(rng);
        }
    }
    void copyFrom(StereoBuffer& other, int32_t frames) {
        std::memcpy(left.data(), other.left.data(), sizeof(float) * frames);
        std::memcpy(right.data(), other.right.data(), sizeof(float) * frames);
    }
    int32_t size() const { return capacity; }

private:
    int32_t capacity;
    std::vector<float> left, right;
    float* ptrs[2] = {nullptr, nullptr};
};

// First problem of the output: NaN, infinity, a subnormal or a sample louder
// than its input sample (no stage can raise a level); empty when there is
// none. `input` may be the same buffer as `output` only when `inputCopy`
// holds the input as it was.
std::string outputFault(StereoBuffer& inputCopy, StereoBuffer& output, int32_t frames,
                        bool checkBound);

// Values 0..1 for the five knobs, both ends now and then (a check's random
// settings, in every target).
void randomKnobValues(std::mt19937& rng, float values[5]);

// A short readable description of a parameter set, for failure messages.
std::string describeParameters(const float values[6]);

}  // namespace validator
