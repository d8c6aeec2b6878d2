// What Ardour exports through the plug-in is what pulsewane-render makes
// of the same input with the same settings, within Ardour's own tolerance.
//
// Both are held to the same frames. Ardour runs the plug-in through a
// lead-in of silence before the first exported frame, and the oscillators
// run freely through it, so the reference is pulsewane-render's output for
// that much silence followed by the input, compared from the lead-in on.
// The lead-in is taken from the recorded input of a witness, the recording
// wrapper on one more track of the same session, processed in the same
// cycles: never from the audio compared. It is printed beside the one
// Ardour's settings give (LeadIn.h), from which a busy Ardour departs now
// and then.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/ardour/ArdourChecks.h"
#include "tests/ardour/Editions.h"
#include "tests/ardour/ReferenceRender.h"
#include "tests/render/RenderComparison.h"

namespace {

struct ExportCase {
    const char* name;
    const char* preset;
    std::vector<ControlSetting> settings;
};

void PrintTo(const ExportCase& test, std::ostream* out) { *out << test.name; }

const ExportCase kCases[] = {
    {"TremoloOnly", "SlowHand", {}},
    {"BothStages", "Waves", {}},
    {"Rotary", "Rotary", {}},
    // Settings through Ardour's parameter interface, after the preset:
    // tremolo depth, panner speed and mix.
    {"SettingsAfterPreset", "Waves", {{0, 0.3f}, {3, 0.8f}, {4, 0.75f}}},
};

const int kRates[] = {44100, 48000};

using Param = std::tuple<const Edition*, int, ExportCase>;

class ArdourExport : public ::testing::TestWithParam<Param> {};

TEST_P(ArdourExport, MatchesPulsewaneRenderAfterTheLeadIn) {
    const auto& [edition, rate, test] = GetParam();
    ArdourHome home;
    ArdourJob job;
    job.edition = edition;
    job.input = ardourInput(rate);
    job.preset = test.preset;
    job.settings = test.settings;
    job.witness = true;
    ArdourResult result = renderInArdour(home, job);
    logRun(result);
    logLeadIn(result.leadIn, rate);
    // The plug-in with its preset and controls, and the witness.
    ASSERT_EQ(result.report.size(), 4u);
    ASSERT_EQ(result.tracks, (std::vector<std::string>{"In", "Witness"}));
    ASSERT_EQ(result.exported.sampleRate, rate);

    Audio exported = excerpt(result.exported, 0, job.input.frames());
    Audio reference = excerpt(
        renderReference(home.path(), job.input, result.leadIn, test.preset, test.settings),
        result.leadIn, job.input.frames());
    std::cout << "largest difference from pulsewane-render: "
              << largestDifference(exported, reference) << "\n";
    EXPECT_TRUE(sameAudio(exported, reference, kExportTolerance));
}

std::string caseName(const ::testing::TestParamInfo<Param>& info) {
    const auto& [edition, rate, test] = info.param;
    return edition->name + "_" + std::to_string(rate) + "_" + test.name;
}

INSTANTIATE_TEST_SUITE_P(Editions, ArdourExport,
                         ::testing::Combine(::testing::ValuesIn(builtEditions()),
                                            ::testing::ValuesIn(kRates),
                                            ::testing::ValuesIn(kCases)),
                         caseName);

}  // namespace
