// The parameter set as a host sees it: six indices, 0..4 normalised and 5 a
// sample-rate code as a step in 0..1, plus random sets inside those ranges.
#pragma once

#include <random>

#include "tests/validator/vst2/vst2_host.h"

namespace validator {

constexpr int32_t kParameters = 6;
constexpr int32_t kPrograms = 10;
constexpr int32_t kRateParameter = 5;

// Values 0..1 for 0..4 (both ends now and then), a code 7..10 for 5.
void randomParameters(std::mt19937& rng, float values[kParameters]);

// What parameter 5 must read after setParameter(5, value). It reads the
// code as a step in 0..1: 1, 2/3, 1/3, 0 for the codes 7, 8, 9, 10. A code
// (cut toward zero) selects itself; a value in 0..1 the nearest step, by
// thirds rounded half up; anything else code 7.
float expectedRateStep(float value);

void applyParameters(Instance& instance, const float values[kParameters]);
void readParameters(Instance& instance, float values[kParameters]);

}  // namespace validator
