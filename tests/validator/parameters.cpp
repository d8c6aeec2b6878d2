/*
 * Draws random parameter sets and copies whole sets between an array and an instance, index by
 * index in ascending order.
 */
#include "tests/validator/parameters.h"

namespace validator {

void randomParameters(std::mt19937& rng, float values[kParameters]) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> pick(0, 15);
    for (int i = 0; i < kRateParameter; ++i) {
        // Of sixteen equal draws, 0 gives exactly 0.0 and 1 exactly 1.0, ends that a uniform draw
        // would hardly ever hit.
        int p = pick(rng);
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
