// What pulsewane-render writes is exactly what the plug-in makes of the
// input when a host drives it with the same settings and blocks.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "AudioFixtures.h"
#include "ReferenceHost.h"
#include "RenderComparison.h"
#include "ToolProcess.h"

namespace {

constexpr int32_t kRateParameter = 5;
// Not a multiple of any block size used below, so the last block is short.
constexpr size_t kFrames = 10007;

struct RoundTrip {
    const char* what;
    std::vector<std::string> args;
    int32_t blockSize;  // the one the tool should use
    // The same set-up done directly, after the rate code for 44.1 kHz.
    std::function<void(ReferenceHost&)> setUp;
};

void PrintTo(const RoundTrip& trip, std::ostream* out) { *out << trip.what; }

const RoundTrip kRoundTrips[] = {
    {"defaults", {}, 512, [](ReferenceHost&) {}},
    {"program by name, odd block", {"--program", "Rotary", "--block", "333"}, 333,
     [](ReferenceHost& p) { p.setProgram(9); }},
    {"program name in any case", {"--program", "slowhand"}, 512,
     [](ReferenceHost& p) { p.setProgram(3); }},
    {"one frame a block", {"--program", "9", "--block", "1"}, 1,
     [](ReferenceHost& p) { p.setProgram(9); }},
    {"block longer than the file", {"--program", "Warble", "--block=65536"}, 65536,
     [](ReferenceHost& p) { p.setProgram(2); }},
    // Settings by name and by index, applied after the program wherever
    // they stand on the command line.
    {"settings after the program",
     {"--set", "Tremolo Depth=0.3", "--program", "2", "--set=4=0.75", "--block", "64"}, 64,
     [](ReferenceHost& p) {
         p.setProgram(2);
         p.setParameter(0, 0.3f);
         p.setParameter(4, 0.75f);
     }},
    {"setting overrides the rate code", {"--program", "Rotary", "--set", "Sample Rate=9"}, 512,
     [](ReferenceHost& p) {
         p.setProgram(9);
         p.setParameter(kRateParameter, 9.0f);
     }},
    {"bundle named", {"--plugin", PLUGIN_BUNDLE, "--program", "Waves"}, 512,
     [](ReferenceHost& p) { p.setProgram(1); }},
    {"module named", {"--plugin", PLUGIN_MODULE, "--program", "Ghosts"}, 512,
     [](ReferenceHost& p) { p.setProgram(6); }},
};

class RenderRoundTrip : public ::testing::TestWithParam<RoundTrip> {
protected:
    TempDir dir;
};

TEST_P(RenderRoundTrip, MatchesPluginDrivenDirectly) {
    const RoundTrip& trip = GetParam();
    Audio input = noise(2, 44100, kFrames);
    writeAudio(dir.file("in.wav"), input);
    std::vector<std::string> args = trip.args;
    args.push_back(dir.file("in.wav"));
    args.push_back(dir.file("out.wav"));

    ToolResult result = runTool(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");

    ReferenceHost reference;
    reference.setParameter(kRateParameter, 7.0f);
    trip.setUp(reference);
    Audio expected = reference.process(input, trip.blockSize);

    Audio rendered = readAudio(dir.file("out.wav"));
    EXPECT_EQ(rendered.sampleRate, 44100);
    EXPECT_EQ(rendered.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_TRUE(sameAudio(rendered, expected));
}

std::string caseName(const char* what) {
    std::string name;
    for (const char* c = what; *c; ++c) name += std::isalnum(*c) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, RenderRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return caseName(info.param.what); });

TEST(RenderMono, WritesStereoFromBothInputsFedTheOneChannel) {
    TempDir dir;
    Audio input = noise(1, 44100, kFrames);
    writeAudio(dir.file("mono.wav"), input);

    ToolResult result = runTool({"--program", "Rotary", dir.file("mono.wav"), dir.file("out.wav")});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    ReferenceHost reference;
    reference.setParameter(kRateParameter, 7.0f);
    reference.setProgram(9);
    Audio expected = reference.process(input, 512);
    Audio rendered = readAudio(dir.file("out.wav"));
    ASSERT_EQ(rendered.channels.size(), 2u);
    EXPECT_TRUE(sameAudio(rendered, expected));
    // The panner makes the two sides differ although the input had one.
    EXPECT_NE(rendered.channels[0], rendered.channels[1]);
}

// The rate code follows the file's sample rate; a rate without a code runs
// with code 7 and says what that does to the oscillators.
struct RateCase {
    int sampleRate;
    float code;
    const char* warning;  // empty: stderr stays empty
};

void PrintTo(const RateCase& rate, std::ostream* out) { *out << rate.sampleRate << " Hz"; }

const RateCase kRates[] = {
    {44100, 7, ""},
    {48000, 8, ""},
    {88200, 9, ""},
    {96000, 10, ""},
    {22050, 7, "warning: 22050 Hz has no sample-rate code; using code 7 (44.1 kHz), so the "
               "oscillators run at 0.5 times their nominal speed\n"},
    {32000, 7, "warning: 32000 Hz has no sample-rate code; using code 7 (44.1 kHz), so the "
               "oscillators run at 0.725624 times their nominal speed\n"},
};

class RenderRateCode : public ::testing::TestWithParam<RateCase> {};

TEST_P(RenderRateCode, FollowsTheFileRate) {
    const RateCase& rate = GetParam();
    TempDir dir;
    Audio input = noise(2, rate.sampleRate, kFrames);
    writeAudio(dir.file("in.wav"), input);

    ToolResult result = runTool({"--program", "Rotary", dir.file("in.wav"), dir.file("out.wav")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    if (*rate.warning) {
        EXPECT_EQ(result.err, std::string("pulsewane-render: ") + rate.warning);
    } else {
        EXPECT_EQ(result.err, "");
    }

    ReferenceHost reference;
    reference.setParameter(kRateParameter, rate.code);
    reference.setProgram(9);
    Audio rendered = readAudio(dir.file("out.wav"));
    EXPECT_EQ(rendered.sampleRate, rate.sampleRate);
    EXPECT_TRUE(sameAudio(rendered, reference.process(input, 512)));
}

INSTANTIATE_TEST_SUITE_P(Table, RenderRateCode, ::testing::ValuesIn(kRates),
                         [](const auto& info) { return std::to_string(info.param.sampleRate); });

// Input in any format libsndfile reads; output in the format the extension
// names, integer formats within their last bit of the float render.
struct FormatCase {
    const char* what;
    int inputFormat;
    std::vector<std::string> args;
    const char* outputName;
    int outputFormat;
    float tolerance;  // negative: a lossy format, samples not compared
};

void PrintTo(const FormatCase& format, std::ostream* out) { *out << format.what; }

const FormatCase kFormats[] = {
    {"FLAC in, WAV out", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, {}, "out.wav",
     SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0},
    {"AIFF in, 16-bit WAV", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, {"--bits", "16"}, "out.wav",
     SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2.0f / 32768},
    {"24-bit WAV", SF_FORMAT_WAV | SF_FORMAT_FLOAT, {"--bits", "24"}, "out.WAV",
     SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2.0f / 8388608},
    {"FLAC out", SF_FORMAT_WAV | SF_FORMAT_FLOAT, {}, "out.flac",
     SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2.0f / 8388608},
    {"16-bit FLAC out", SF_FORMAT_WAV | SF_FORMAT_FLOAT, {"--bits=16"}, "out.flac",
     SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2.0f / 32768},
    {"AIFF out", SF_FORMAT_WAV | SF_FORMAT_FLOAT, {}, "out.aif",
     SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 2.0f / 8388608},
    {"OGG in and out", SF_FORMAT_OGG | SF_FORMAT_VORBIS, {}, "out.ogg",
     SF_FORMAT_OGG | SF_FORMAT_VORBIS, -1},
};

class RenderFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(RenderFormats, ReadsAndWritesTheFormat) {
    const FormatCase& format = GetParam();
    TempDir dir;
    writeAudio(dir.file("in.snd"), noise(2, 44100, kFrames), format.inputFormat);
    // The plug-in is given what the tool read: the decoded input.
    Audio input = readAudio(dir.file("in.snd"));
    std::vector<std::string> args = format.args;
    args.insert(args.end(), {"--program", "Rotary", dir.file("in.snd"), dir.file(format.outputName)});

    ToolResult result = runTool(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;

    Audio rendered = readAudio(dir.file(format.outputName));
    EXPECT_EQ(rendered.format, format.outputFormat);
    EXPECT_EQ(rendered.frames(), input.frames());
    if (format.tolerance >= 0) {
        ReferenceHost reference;
        reference.setParameter(kRateParameter, 7.0f);
        reference.setProgram(9);
        EXPECT_TRUE(sameAudio(rendered, reference.process(input, 512), format.tolerance));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RenderFormats, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return caseName(info.param.what); });

}  // namespace
