// Under load: one session of 64 tracks, each carrying its own instance of
// the plug-in with the same preset and input, rendered by Ardour's export
// on its process threads. Every track's output is the single-instance
// reference: to the bit as the recording wrapper saw it (VST 2), and within
// Ardour's tolerance in the export, where each track has two master
// channels of its own.
//
// The lead-in is read from the recorded input: each VST 2 instance's own
// (all must agree: the tracks are processed in the same cycles), or for the
// LV2 edition a witness track's.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tests/ardour/ArdourChecks.h"
#include "tests/ardour/Editions.h"
#include "tests/ardour/ReferenceRender.h"
#include "tests/render/RenderComparison.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTracks = 64;
constexpr int kRate = 44100;
const char* kPreset = "Rotary";

// The VST 2 edition through the recorder, and the LV2 edition where built.
std::vector<const Edition*> loadEditions() {
    std::vector<const Edition*> editions = builtEditions();
    editions[0] = &recorderEdition();
    return editions;
}

class ArdourLoad : public ::testing::TestWithParam<const Edition*> {};

TEST_P(ArdourLoad, EveryTrackIsTheSingleInstanceReference) {
    const Edition& edition = *GetParam();
    const bool recorded = &edition == &recorderEdition();
    ArdourHome home;
    const std::string folder = home.file("recordings");
    ArdourJob job;
    job.edition = &edition;
    job.input = ardourInput(kRate);
    job.preset = kPreset;
    job.tracks = kTracks;
    job.inspect = true;
    job.witness = !recorded;
    if (recorded) {
        job.exportEnvironment = {{"PULSEWANE_RECORDER_DIR", folder}};
        job.beforeExport = [&folder] {
            fs::remove_all(folder);
            fs::create_directory(folder);
        };
    }
    ArdourResult result = renderInArdour(home, job);
    logRun(result);
    size_t plugins = 0;
    for (const auto& line : result.loaded) plugins += line.rfind("In ", 0) == 0;
    EXPECT_EQ(plugins, static_cast<size_t>(kTracks)) << result.inspection.log;

    std::vector<Recording> recordings;
    int64_t leadIn = result.leadIn;
    if (recorded) {
        recordings = processingInstances(folder);
        ASSERT_EQ(recordings.size(), static_cast<size_t>(kTracks))
            << "instances that processed audio";
        leadIn = leadInOf(recordings[0]);
    }
    logLeadIn(leadIn, kRate);
    Audio whole = renderReference(home.path(), job.input, leadIn, kPreset, {});
    Audio reference = excerpt(whole, leadIn, job.input.frames());

    ASSERT_GE(result.exported.channels.size(), 2u * kTracks);
    for (int track = 0; track < kTracks; ++track) {
        EXPECT_TRUE(sameAudio(excerpt(result.exported, 0, job.input.frames(), 2 * track),
                              reference, kExportTolerance))
            << "track " << track + 1 << " in the export";
    }

    for (const Recording& recording : recordings) {
        SCOPED_TRACE(recording.name);
        EXPECT_TRUE(fedLeadInThenInput(recording, job.input, leadIn));
        EXPECT_TRUE(replaysTheSame(recording));
        Audio inArdour;
        inArdour.sampleRate = kRate;
        inArdour.channels = recording.output;
        EXPECT_TRUE(sameAudio(excerpt(inArdour, 0, whole.frames()), whole));
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, ArdourLoad, ::testing::ValuesIn(loadEditions()),
                         [](const auto& info) { return info.param->name; });

}  // namespace
