/*
 * Maps the sample-rate codes 7..10 to evenly spaced parameter values and back, falling back to
 * code 7 for unusable input.
 */
#include "vst2/rate_parameter.h"

#include <cmath>

namespace {

constexpr int32_t kFirstCode = 7;
constexpr int32_t kLastCode = 10;
constexpr int32_t kSteps = kLastCode - kFirstCode;  // 3 intervals between 4 values

}  // namespace

float rateParameterForCode(int32_t code) {
    if (code < kFirstCode || code > kLastCode) code = kFirstCode;
    return static_cast<float>(kLastCode - code) / static_cast<float>(kSteps);
}

int32_t rateCodeForParameter(float value) {
    if (value >= 0.0f && value <= 1.0f)
        return kLastCode - static_cast<int32_t>(std::lround(value * static_cast<float>(kSteps)));
    // The bound is exclusive at 11, so 10.9 still truncates to 10; NaN fails both range tests and
    // falls through.
    if (value >= static_cast<float>(kFirstCode) && value < static_cast<float>(kLastCode + 1))
        return static_cast<int32_t>(value);
    return kFirstCode;
}
