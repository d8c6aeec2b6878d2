// Inside Ardour the plug-in computes, to the bit, what a fresh instance
// computes from the same input and the same calls.
//
// The VST 2 edition is loaded through the recording wrapper, which writes
// every call Ardour makes and every block's input and output. The lead-in
// is read from the recorded input (where the session's audio first reached
// the plug-in), and the whole recorded input is held to it: silence, then
// the input, exactly. The test replays the calls on a fresh instance,
// holds the recorded output to pulsewane-render's for the same settings
// and lead-in, and the export to the recorded output within Ardour's
// tolerance.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ardour/ArdourChecks.h"
#include "tests/ardour/ReferenceRender.h"
#include "tests/render/RenderComparison.h"

namespace fs = std::filesystem;

namespace {

struct RecordingCase {
    const char* name;
    int rate;
    const char* preset;
    std::vector<ControlSetting> settings;
};

void PrintTo(const RecordingCase& test, std::ostream* out) { *out << test.name; }

const RecordingCase kCases[] = {
    {"SlowHand_44100", 44100, "SlowHand", {}},
    {"WavesWithSettings_48000", 48000, "Waves", {{0, 0.3f}, {3, 0.8f}, {4, 0.75f}}},
};

// The calls of a recording, its blocks counted rather than listed.
std::string callsWithoutBlocks(const Recording& recording) {
    std::istringstream in(recording.calls);
    std::ostringstream out;
    size_t blocks = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("processReplacing", 0) == 0) {
            ++blocks;
            continue;
        }
        if (blocks) out << "  (" << blocks << " blocks)\n";
        blocks = 0;
        out << "  " << line << "\n";
    }
    if (blocks) out << "  (" << blocks << " blocks)\n";
    return out.str();
}

class ArdourRecording : public ::testing::TestWithParam<RecordingCase> {};

TEST_P(ArdourRecording, PluginComputesWhatAFreshInstanceComputes) {
    const RecordingCase& test = GetParam();
    ArdourHome home;
    const std::string folder = home.file("recordings");
    ArdourJob job;
    job.edition = &recorderEdition();
    job.input = ardourInput(test.rate);
    job.preset = test.preset;
    job.settings = test.settings;
    job.exportEnvironment = {{"PULSEWANE_RECORDER_DIR", folder}};
    job.beforeExport = [&folder] {
        fs::remove_all(folder);
        fs::create_directory(folder);
    };
    ArdourResult result = renderInArdour(home, job);
    logRun(result);

    std::vector<Recording> recordings = processingInstances(folder);
    ASSERT_EQ(recordings.size(), 1u) << "instances that processed audio";
    const Recording& recording = recordings[0];
    std::cout << "Ardour's calls to " << recording.name << ":\n" << callsWithoutBlocks(recording);

    const int64_t leadIn = leadInOf(recording);
    logLeadIn(leadIn, test.rate);
    ASSERT_TRUE(fedLeadInThenInput(recording, job.input, leadIn));
    EXPECT_TRUE(replaysTheSame(recording));

    Audio recorded;
    recorded.sampleRate = test.rate;
    recorded.channels = recording.output;
    Audio inArdour = excerpt(recorded, leadIn, job.input.frames());
    Audio reference = excerpt(
        renderReference(home.path(), job.input, leadIn, test.preset, test.settings), leadIn,
        job.input.frames());
    EXPECT_TRUE(sameAudio(inArdour, reference));
    std::cout << "export against the plug-in's own output: largest difference "
              << largestDifference(result.exported, inArdour) << "\n";
    EXPECT_TRUE(sameAudio(result.exported, inArdour, kExportTolerance));
}

INSTANTIATE_TEST_SUITE_P(Vst2, ArdourRecording, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
