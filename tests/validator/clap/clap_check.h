// The validator's CLAP target: the same kind of checks its VST 2 target
// runs, against Pulsewane.clap loaded through clap_entry alone (the test
// host of tests/clap/ClapHost.h). Results are every target's
// (tests/validator/check.h): failures as sentences, a line of figures.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/clap/ClapHost.h"
#include "tests/validator/check.h"

namespace validator::clap {

struct ClapContext : SuiteContext {
    claptest::ClapModule* module = nullptr;
};

using ClapCheck = CheckOf<ClapContext>;

const std::vector<ClapCheck>& allClapChecks();

constexpr uint32_t kKnobs = 5;

// A new initialised instance, or null with the failure noted.
std::unique_ptr<claptest::Instance> makeInstance(ClapContext& context, claptest::TestHost& host,
                                                 Result& result);

// Values 0..1 for the five knobs, both ends now and then.
void randomKnobs(std::mt19937& rng, float values[kKnobs]);
// The five values as parameter events at one frame.
void addKnobEvents(claptest::EventList& events, const float values[kKnobs], uint32_t time = 0);

// The child process of the X11 checks (clap_x11.cpp): DISPLAY names the
// server the parent started; findings come back as "fail: ", "figures: "
// lines on standard output.
int runClapX11Child(const std::string& modulePath, const std::string& mode);

}  // namespace validator::clap
