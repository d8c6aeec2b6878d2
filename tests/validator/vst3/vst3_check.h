// The validator's VST 3 target: the same kind of checks its other targets
// run, against a VST 3 bundle's module loaded through its exports alone
// (the test host of tests/vst3/Vst3Host.h). Results are every target's
// (tests/validator/check.h): failures as sentences, a line of figures.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/validator/check.h"
#include "tests/vst3/Vst3Host.h"

namespace validator::vst3check {

struct Vst3Context : SuiteContext {
    vst3test::Vst3Module* module = nullptr;
};

using Vst3Check = CheckOf<Vst3Context>;

const std::vector<Vst3Check>& allVst3Checks();

constexpr uint32_t kKnobs = 5;

// A new initialised instance, or null with the failure noted.
std::unique_ptr<vst3test::Vst3Instance> makeInstance(Vst3Context& context, Result& result);
// One that is also set up, active and processing at `rate`.
std::unique_ptr<vst3test::Vst3Instance> startedInstance(Vst3Context& context, Result& result, double rate,
                                                        int32_t maxBlock);

// Values 0..1 for the five knobs, both ends now and then.
void randomKnobs(std::mt19937& rng, float values[kKnobs]);
// The five values as points at one offset.
void addKnobPoints(vst3test::ParameterChanges& changes, const float values[kKnobs], int32_t offset = 0);

}  // namespace validator::vst3check
