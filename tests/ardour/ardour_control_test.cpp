// The controls of the Ardour tests themselves: a session without the
// plug-in exports its input exactly, on each track's own master channels
// (the export tests' sessions have two tracks: the plug-in's and the
// witness's), so a plug-in that Ardour failed to load (it passes audio
// through in its place, and says nothing) cannot pass for one that works;
// and a session with the plug-in, reloaded, shows Ardour's own account of
// the plug-in it loaded.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ardour/ArdourChecks.h"
#include "tests/ardour/ArdourRender.h"
#include "tests/ardour/Editions.h"
#include "tests/ardour/ReferenceRender.h"
#include "tests/render/RenderComparison.h"

namespace {

TEST(ArdourControl, SessionWithoutThePluginExportsItsInput) {
    for (int rate : {44100, 48000}) {
        SCOPED_TRACE(rate);
        ArdourHome home;
        ArdourJob job;
        job.input = ardourInput(rate);
        job.tracks = 2;
        ArdourResult result = renderInArdour(home, job);
        logRun(result);
        EXPECT_TRUE(result.report.empty());
        ASSERT_EQ(result.exported.channels.size(), 4u);
        for (size_t track = 0; track < 2; ++track) {
            EXPECT_TRUE(sameAudio(excerpt(result.exported, 0, job.input.frames(), 2 * track),
                                  job.input))
                << "track " << track + 1;
        }
    }
}

class ArdourLoads : public ::testing::TestWithParam<const Edition*> {};

TEST_P(ArdourLoads, ThePluginItWasGiven) {
    const Edition& edition = *GetParam();
    ArdourHome home;
    ArdourJob job;
    job.edition = &edition;
    job.input = ardourInput(48000);
    job.preset = "Rotary";
    job.settings = {{4, 0.25f}};
    job.inspect = true;
    ArdourResult result = renderInArdour(home, job);
    logRun(result);

    // The saved session, reloaded, holds the plug-in itself, with the
    // preset and the setting.
    ASSERT_EQ(result.loaded.size(), 1u) << result.inspection.log;
    std::smatch fields;
    ASSERT_TRUE(std::regex_match(result.loaded[0], fields,
                                 std::regex("In: ([^|]*)\\|([^|]*)\\|([^|]*)\\|([^|]*)\\|(.*)")))
        << result.loaded[0];
    EXPECT_NE(fields[1].str().find("Pulsewane"), std::string::npos);
    EXPECT_EQ(fields[2].str(), edition.pluginId);
    EXPECT_EQ(fields[3].str(), "Brennick Music");
    EXPECT_EQ(fields[4].str(), "Rotary");
    // Rotary's tremolo depth, tremolo speed, panner depth, panner speed,
    // and the mix as set.
    EXPECT_EQ(fields[5].str().rfind("0.834999025 0.634989977 1 0.639989972 0.25", 0), 0u)
        << fields[5].str();

    if (edition.rateCodeControl >= 0) {
        // The rate code (48 kHz's, set through Ardour's control as the raw
        // code) as Ardour saved it into the session file and as it reads
        // after the reload: a value a host that keeps 0..1 can hold, the
        // same both times. (The export tests hear that it is 48 kHz's.)
        std::ifstream file(sessionFolder(home) + "/" + kSessionName + ".ardour");
        const std::string xml{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        std::smatch saved;
        const std::string attribute = "param-" + std::to_string(edition.rateCodeControl);
        ASSERT_TRUE(std::regex_search(xml, saved, std::regex(attribute + "=\"([^\"]*)\"")))
            << "no " << attribute << " in the saved session";
        std::cout << "saved " << attribute << "=\"" << saved[1] << "\"\n";
        const double stored = std::stod(saved[1].str());
        EXPECT_GE(stored, 0.0);
        EXPECT_LE(stored, 1.0);
        std::istringstream reloaded(fields[5].str());
        std::vector<double> values{std::istream_iterator<double>(reloaded), {}};
        ASSERT_GT(values.size(), size_t(edition.rateCodeControl));
        EXPECT_EQ(float(values[edition.rateCodeControl]), float(stored)) << fields[5].str();
    }

    // And it did its work: Rotary at a quarter mix is far from the input.
    EXPECT_GT(largestDifference(result.exported, job.input), 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Editions, ArdourLoads, ::testing::ValuesIn(builtEditions()),
                         [](const auto& info) { return info.param->name; });

}  // namespace
