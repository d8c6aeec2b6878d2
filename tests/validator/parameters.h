// The parameter set as a host sees it: six indices, 0..4 normalised and 5 a
// sample-rate code, plus random sets inside those ranges.
#pragma once

#include <random>

#include "tests/validator/plugin_host.h"

namespace validator {

constexpr int32_t kParameters = 6;
constexpr int32_t kPrograms = 10;
constexpr int32_t kRateParameter = 5;

// Values 0..1 for 0..4 (both ends now and then), a code 7..10 for 5.
void randomParameters(std::mt19937& rng, float values[kParameters]);

void applyParameters(Instance& instance, const float values[kParameters]);
void readParameters(Instance& instance, float values[kParameters]);

}  // namespace validator
