// What the tool tells the user besides the render: the progress bar, only
// on a terminal and only for a long file, and the --info report.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "AudioFixtures.h"
#include "ReferenceHost.h"
#include "ToolProcess.h"

namespace {

// The first row meets both conditions for a bar, a terminal and a long file, and each of the other
// rows takes away one of them. The lengths of 6 and 2 seconds only lie on either side of the
// tool's limit, so the test does not pin the limit itself.
struct ProgressCase {
    const char* what;
    double seconds;
    StderrTo stderrTo;
    bool shown;
};

void PrintTo(const ProgressCase& test, std::ostream* out) { *out << test.what; }

const ProgressCase kProgressCases[] = {
    {"long file on a terminal", 6.0, StderrTo::Terminal, true},
    {"long file into a pipe", 6.0, StderrTo::Pipe, false},
    {"short file on a terminal", 2.0, StderrTo::Terminal, false},
};

class RenderProgress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(RenderProgress, ShowsOnlyOnTerminalForLongFiles) {
    const ProgressCase& test = GetParam();
    TempDir dir;
    // The length becomes whole frames: 6.0 s gives 264600 frames and 2.0 s gives 88200.
    writeAudio(dir.file("in.wav"), noise(2, 44100, size_t(test.seconds * 44100)));

    ToolResult result = runTool({dir.file("in.wav"), dir.file("out.wav")}, test.stderrTo);
    ASSERT_EQ(result.exitCode, 0) << result.err;

    if (test.shown) {
        // Redrawn in place, ending at the whole file and on a new line.
        EXPECT_EQ(result.err.front(), '\r');
        // The closing figures come from the length of the input, so a change to the long row's
        // seconds must be made here too.
        EXPECT_NE(result.err.find("100%  6.0 s of 6.0 s"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("x real time"), std::string::npos) << result.err;
        EXPECT_EQ(result.err.back(), '\n');
    } else {
        // All of stderr is compared, so a stray warning fails these rows just as a bar would.
        EXPECT_EQ(result.err, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RenderProgress, ::testing::ValuesIn(kProgressCases),
                         [](const auto& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c) {
                                 // GoogleTest accepts only letters, digits and underscores in a
                                 // case name, so "long file into a pipe" becomes
                                 // long_file_into_a_pipe. Two descriptions must not map to the
                                 // same name.
                                 name += std::isalnum(*c) ? *c : '_';
                             }
                             return name;
                         });

std::string hostText(ReferenceHost& host, int32_t opcode, int32_t index = 0) {
    // The plug-in writes its answer through the pointer. The zeroed buffer makes an opcode that
    // writes nothing come back as an empty string.
    char text[256] = {};
    host.dispatch(opcode, index, 0, text);
    return text;
}

TEST(RenderInfo, ReportsWhatTheHostSeesAfterTheSettings) {
    ToolResult result = runTool({"--info", "--program", "Rotary", "--set", "Mix=0.25"});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    // The same questions asked directly, the same set-up made.
    ReferenceHost plugin;
    // The program goes first and the setting second, because choosing a program afterwards could
    // replace the Mix value.
    plugin.setProgram(9);
    plugin.setParameter(4, 0.25f);
    AEffect* effect = plugin.effect();
    // The ID is four characters packed with the first in the top byte: 0x41424344 would read
    // "ABCD". The fifth element ends the string.
    char id[5] = {char(effect->uniqueID >> 24), char(effect->uniqueID >> 16),
                  char(effect->uniqueID >> 8), char(effect->uniqueID), 0};
    std::vector<std::string> lines = {
        "Name: " + hostText(plugin, effGetEffectName),
        "Vendor: " + hostText(plugin, effGetVendorString),
        "Product: " + hostText(plugin, effGetProductString),
        "Vendor version: " + std::to_string(plugin.dispatch(effGetVendorVersion, 0, 0, nullptr)),
        std::string("Unique ID: ") + id,
        "Inputs: " + std::to_string(effect->numInputs),
        "Outputs: " + std::to_string(effect->numOutputs),
        "Parameters: " + std::to_string(effect->numParams),
        "Programs: " + std::to_string(effect->numPrograms) + " (current 9)",
    };
    for (int32_t pin = 0; pin < effect->numOutputs; ++pin) {
        VstPinProperties properties{};
        plugin.dispatch(effGetOutputProperties, pin, 0, &properties);
        lines.push_back("Output " + std::to_string(pin) + ": " + properties.label);
    }
    for (int32_t i = 0; i < effect->numParams; ++i) {
        char value[32];
        // %g drops trailing zeros, so 0.25f prints as 0.25, the form the report must use.
        std::snprintf(value, sizeof value, "%g", double(plugin.parameter(i)));
        lines.push_back("Parameter " + std::to_string(i) + ": " +
                        hostText(plugin, effGetParamName, i) + " | value " + value +
                        " | display " + hostText(plugin, effGetParamDisplay, i) + " | label " +
                        hostText(plugin, effGetParamLabel, i));
    }
    for (int32_t i = 0; i < effect->numPrograms; ++i) {
        lines.push_back("Program " + std::to_string(i) + ": " +
                        hostText(plugin, effGetProgramNameIndexed, i));
    }
    for (const auto& line : lines) {
        // The leading newline ties each match to the start of a line, so "Name: " cannot be found
        // inside another line. The end is left open, and text after the expected part is accepted.
        EXPECT_NE(result.out.find("\n" + line), std::string::npos) << line << "\n" << result.out;
    }
    // This line is written out by hand, so it still fails if the tool and the reference host agree
    // on a wrong value.
    EXPECT_NE(result.out.find("Parameter 4: Mix | value 0.25 |"), std::string::npos) << result.out;
}

}  // namespace
