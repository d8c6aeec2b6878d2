// Audio through the LV2 edition as lilv's lv2apply runs it (one frame per
// run, at the file's rate, the values set on the command line) against
// pulsewane-render through the VST 2 edition with the code of the file's
// rate: the same to the bit. The presets' values are taken from presets.ttl
// as sordi reads it, so a value the file gets wrong shows here. At a rate
// no code names, the oscillators keep their nominal frequencies.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/TremoloPanner.h"
#include "core/factory_bank.h"
#include "core/parameters.h"
#include "core/sync_parameters.h"
#include "lv2/Lv2Uris.h"
#include "tests/lv2/Command.h"
#include "tests/lv2/Triples.h"
#include "tests/render/AudioFixtures.h"
#include "tests/render/RenderComparison.h"

namespace {

const std::string kLv2 = "http://lv2plug.in/ns/lv2core#";
const std::string kPset = "http://lv2plug.in/ns/ext/presets#";

CommandResult run(const std::vector<std::string>& args) {
    CommandResult result = runCommand(args, {"LV2_PATH=" BUILD_DIR});
    EXPECT_TRUE(result.started) << args[0] << " is not installed (build.sh PACKAGES)";
    return result;
}

// "-c SYMBOL VALUE" for each knob and sync a preset of presets.ttl sets, its
// value as the file writes it.
std::vector<std::string> presetSettings(int32_t program) {
    CommandResult parsed = run({"sordi", "-o", "ntriples", PULSEWANE_LV2_BUNDLE "/presets.ttl"});
    std::vector<Triple> triples = readNTriples(parsed.out);
    std::string preset = "<" PULSEWANE_LV2_PRESET_URI_PREFIX + std::to_string(program + 1) + ">";
    std::vector<std::string> settings;
    for (const std::string& port : objectsOf(triples, preset, "<" + kLv2 + "port>")) {
        auto symbol = objectsOf(triples, port, "<" + kLv2 + "symbol>");
        auto value = objectsOf(triples, port, "<" + kPset + "value>");
        if (symbol.size() != 1 || value.size() != 1) continue;
        settings.insert(settings.end(), {"-c", literalText(symbol[0]), literalText(value[0])});
    }
    EXPECT_EQ(settings.size(), 3u * (kNumKnobParams + kNumSyncParams)) << "preset " << preset << " in\n" << parsed.out;
    return settings;
}

Audio lv2apply(const std::string& in, const std::string& out, std::vector<std::string> settings) {
    std::vector<std::string> args = {"lv2apply", "-i", in, "-o", out};
    args.insert(args.end(), settings.begin(), settings.end());
    args.push_back(PULSEWANE_LV2_URI);
    CommandResult result = run(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return readAudio(out);
}

struct Case {
    int sampleRate;
    int32_t program;  // -1: no values given, the ports' defaults
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.sampleRate << " Hz, "
         << (c.program < 0 ? "defaults" : kFactoryPrograms[c.program].name);
}

class Lv2Apply : public ::testing::TestWithParam<Case> {
protected:
    TempDir dir;
};

TEST_P(Lv2Apply, MatchesTheVst2EditionToTheBit) {
    const Case& c = GetParam();
    // Long enough for several periods of every oscillator the presets run.
    writeAudio(dir.file("in.wav"), noise(2, c.sampleRate, 40009, 21));
    std::vector<std::string> settings = c.program < 0 ? std::vector<std::string>{}
                                                      : presetSettings(c.program);
    Audio lv2 = lv2apply(dir.file("in.wav"), dir.file("lv2.wav"), settings);

    std::vector<std::string> args = {RENDER_TOOL};
    if (c.program >= 0) args.insert(args.end(), {"--program", std::to_string(c.program)});
    args.insert(args.end(), {dir.file("in.wav"), dir.file("vst2.wav")});
    CommandResult rendered = run(args);
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err;

    EXPECT_TRUE(sameAudio(lv2, readAudio(dir.file("vst2.wav"))));
}

INSTANTIATE_TEST_SUITE_P(Presets, Lv2Apply,
                         ::testing::Values(Case{44100, -1}, Case{48000, -1}, Case{44100, 1},
                                           Case{48000, 2}, Case{44100, 4}, Case{48000, 6},
                                           Case{44100, 9}, Case{48000, 9}));

// A constant through one stage at full depth: its output falls through half
// the input's level once per period. The frequency measured from the first
// to the last such fall is the stage's nominal one, speed x 10 table entries
// per sample at 44.1 kHz, whatever the rate.
struct Stage {
    const char* what;
    float knobs[kNumKnobParams];  // one stage at full depth, mix 1
    int32_t speedParameter;
    int channel;  // the one the stage moves down
    int32_t tableSize;
};

void PrintTo(const Stage& s, std::ostream* out) { *out << s.what; }

class Lv2ApplyRate : public ::testing::TestWithParam<Stage> {
protected:
    TempDir dir;
};

TEST_P(Lv2ApplyRate, OscillatorKeepsItsNominalFrequencyAt192kHz) {
    const Stage& stage = GetParam();
    constexpr int kRate = 192000;
    constexpr float kLevel = 0.5f;
    Audio constant;
    constant.sampleRate = kRate;
    constant.channels.assign(2, std::vector<float>(2 * kRate, kLevel));
    writeAudio(dir.file("in.wav"), constant);
    std::vector<std::string> settings;
    for (int32_t k = 0; k < kNumKnobParams; ++k)
        settings.insert(settings.end(),
                        {"-c", parameterInfo(k)->symbol, std::to_string(stage.knobs[k])});
    Audio out = lv2apply(dir.file("in.wav"), dir.file("out.wav"), settings);
    ASSERT_EQ(out.frames(), constant.frames());

    const std::vector<float>& x = out.channels[stage.channel];
    const float half = kLevel / 2;
    double first = -1, last = -1;
    int falls = 0;
    for (size_t i = 1; i < x.size(); ++i) {
        if (x[i - 1] >= half && x[i] < half) {
            double at = (i - 1) + (x[i - 1] - half) / (x[i - 1] - x[i]);
            if (first < 0) first = at;
            last = at;
            ++falls;
        }
    }
    ASSERT_GE(falls, 10);
    double measured = kRate * (falls - 1) / (last - first);
    double nominal = stage.knobs[stage.speedParameter] * 10.0 * 44100.0 / stage.tableSize;
    // The float steps of the phase move it by the increment rounded to the
    // phase's last place: a few parts in 10,000 at most.
    EXPECT_NEAR(measured / nominal, 1.0, 1e-3) << measured << " Hz, nominal " << nominal << " Hz";
}

INSTANTIATE_TEST_SUITE_P(
    Stages, Lv2ApplyRate,
    ::testing::Values(Stage{"tremolo", {1.0f, 1.0f, 0.0f, 0.0f, 1.0f}, kTremoloSpeed, 0,
                            TremoloPanner::kTremoloTableSize},
                      Stage{"panner", {0.0f, 0.0f, 1.0f, 0.75f, 1.0f}, kPannerSpeed, 1,
                            TremoloPanner::kPannerTableSize}));

}  // namespace
