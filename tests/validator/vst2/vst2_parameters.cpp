/*
 * Models how the rate parameter reads back, and draws, writes and reads whole parameter sets in
 * index order for the checks.
 */
#include "tests/validator/vst2/vst2_parameters.h"

#include <cmath>

namespace validator {

float expectedRateStep(float value) {
    const float steps[] = {1.0f, 2.0f / 3.0f, 1.0f / 3.0f, 0.0f};  // codes 7..10
    // Truncation makes 9.99 code 9, which reads 1/3.
    if (value >= 7.0f && value < 11.0f) return steps[static_cast<int>(value) - 7];
    if (value >= 0.0f && value <= 1.0f) {
        // Rounds halves up: 0.5 becomes 2 thirds and reads 2/3. NaN fails both range tests and
        // gets 1.
        const double thirds = std::floor(static_cast<double>(value * 3.0f) + 0.5);
        return steps[3 - static_cast<int>(thirds)];
    }
    return steps[0];
}

void randomParameters(std::mt19937& rng, float values[kParameters]) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> pick(0, 15);
    for (int i = 0; i < kRateParameter; ++i) {
        int p = pick(rng);
        // Each end of the range gets one draw in 16.
        values[i] = p == 0 ? 0.0f : p == 1 ? 1.0f : unit(rng);
    }
    values[kRateParameter] = static_cast<float>(7 + pick(rng) % 4);
}

void applyParameters(Instance& instance, const float values[kParameters]) {
    for (int32_t i = 0; i < kParameters; ++i) instance.setParameter(i, values[i]);
}

void readParameters(Instance& instance, float values[kParameters]) {
    for (int32_t i = 0; i < kParameters; ++i) values[i] = instance.getParameter(i);
}

}  // namespace validator
